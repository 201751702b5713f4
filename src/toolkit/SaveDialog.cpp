#include "toolkit/SaveDialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace toolkit {

std::optional<std::wstring> ChooseFileToSave(HWND owner, const SaveDialog& dialog)
{
    // The filter: pairs of texts, each ended by a null, the list by a second one.
    const std::wstring filter = dialog.filterName + L'\0' + dialog.pattern + L'\0' + L'\0';
    std::vector<wchar_t> path(32768, L'\0');
    std::copy_n(dialog.fileName.begin(), std::min(dialog.fileName.size(), path.size() - 1), path.begin());
    OPENFILENAMEW asked{};
    asked.lStructSize = sizeof asked;
    asked.hwndOwner = owner;
    asked.lpstrFilter = filter.c_str();
    asked.lpstrFile = path.data();
    asked.nMaxFile = static_cast<DWORD>(path.size());
    asked.lpstrInitialDir = dialog.folder.empty() ? nullptr : dialog.folder.c_str();
    asked.lpstrDefExt = dialog.extension.empty() ? nullptr : dialog.extension.c_str();
    asked.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!GetSaveFileNameW(&asked))
        return std::nullopt;
    return std::wstring(path.data());
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t last = path.find_last_of(L"\\/");
    return last == std::wstring::npos ? std::wstring() : path.substr(0, last);
}

} // namespace toolkit
