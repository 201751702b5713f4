#pragma once
// The clipboard: a text or a picture put on it for every other program to
// paste.

#include "base/Pixels.h"

#include <windows.h>

#include <string_view>

namespace toolkit {

// Replaces what the clipboard holds with `text` as CF_UNICODETEXT, which
// every program pastes in its own code page. Raises Error when the clipboard
// cannot be had (another program keeps it open) or refuses the text.
void CopyToClipboard(HWND owner, std::wstring_view text);

// Replaces what the clipboard holds with a picture, in two forms at once:
// CF_DIB (a 32-bit bitmap, which every program that pastes pictures takes)
// and the registered format "PNG" with the file's bytes `png` (which
// programs that know it take as it is). Raises Error as CopyToClipboard.
void CopyPictureToClipboard(HWND owner, const base::Pixels& pixels, std::string_view png);

} // namespace toolkit
