#pragma once
// The work area of a screen: the part of a monitor that windows may cover
// (the taskbar and docked bars left out). A form opens inside it and is
// never made larger than it, so that its caption, its close box and its
// controls can all be reached.

#include <windows.h>

namespace toolkit {

// The work area of the monitor that the place is mostly on (the nearest
// one when it is on none).
RECT WorkAreaOf(const RECT& place);

// The place no larger than that work area, then moved the least that puts
// it inside.
RECT FitIntoWorkArea(const RECT& place);

} // namespace toolkit
