#pragma once
// The DPI of the screen a window is on. The program declares itself aware of
// each monitor's DPI (see the manifest), so its windows are drawn in physical
// pixels and it sizes them itself.

#include <windows.h>

namespace toolkit {

// The layout's designs are in pixels at this DPI.
inline constexpr int DesignDpi = USER_DEFAULT_SCREEN_DPI;

// The DPI of the monitor the window is on, as the window sees it (96 for a
// window the system scales). Systems that know one DPI for every screen give
// that one.
int WindowDpi(HWND wnd);

} // namespace toolkit
