#pragma once
// The window a pick takes at a point of the screen (F11, the crosshair,
// wintree-dump --at).

#include <windows.h>

namespace WindowAtPoint {

// The window under a screen point, as WindowFromPoint gives it, except for a
// group box (a Button with BS_GROUPBOX): a group box frames other controls
// and lies over them, and the window manager can give it for a point on one
// of them. Then the pick is the smallest visible window under the point
// among the group box's siblings and their children, at every depth, that is
// not a group box; the group box itself when there is none. 0 when there is
// no window at the point.
HWND Picked(POINT screen);

// Whether a window is a group box.
bool IsGroupBox(HWND wnd);

} // namespace WindowAtPoint
