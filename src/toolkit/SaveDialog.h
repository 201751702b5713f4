#pragma once
// The system's dialog that asks where a file is to be saved.

#include <windows.h>

#include <optional>
#include <string>

namespace toolkit {

struct SaveDialog {
    std::wstring filterName; // what the file type list shows: "Text (*.txt)"
    std::wstring pattern;    // the files it lists: "*.txt"
    std::wstring extension;  // added to a name typed without one: "txt"
    std::wstring folder;     // where it opens; empty: where the system chooses
    std::wstring fileName;   // the name it proposes
};

// Asks the user, in a dialog owned by `owner`, which asks before a file is
// replaced. The path chosen; nothing when the user cancels.
std::optional<std::wstring> ChooseFileToSave(HWND owner, const SaveDialog& dialog);

// The folder of a path: all before its last backslash or slash.
std::wstring FolderOf(const std::wstring& path);

} // namespace toolkit
