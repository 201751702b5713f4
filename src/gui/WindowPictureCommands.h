#pragma once
// A window's picture from the "Window" submenu: "Copy picture" puts the
// whole window on the clipboard (as a bitmap and as PNG); "Save picture..."
// writes it as a PNG file, whole or not at all, where the user chooses, the
// dialog opening in the folder of the last picture saved. The picture is
// taken when the command is chosen, before the dialog shows.

#include <windows.h>

namespace WindowPictureCommands {

// For the user of the form `owner`; says what failed.
void CopyPicture(HWND owner, HWND target);
void SavePicture(HWND owner, HWND target);

} // namespace WindowPictureCommands
