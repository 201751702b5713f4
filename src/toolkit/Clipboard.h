#pragma once
// The clipboard: a text put on it for every other program to paste.

#include <windows.h>

#include <string_view>

namespace toolkit {

// Replaces what the clipboard holds with `text` as CF_UNICODETEXT, which
// every program pastes in its own code page. Raises Error when the clipboard
// cannot be had (another program keeps it open) or refuses the text.
void CopyToClipboard(HWND owner, std::wstring_view text);

} // namespace toolkit
