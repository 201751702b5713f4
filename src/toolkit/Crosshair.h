#pragma once
// Pointing at a window with the mouse: while the mouse button that started
// it is held, the pointer is a crosshair, the window under it is framed (the
// highlight frame, steady) and a tip beside the pointer describes it.
// Releasing the button over a window chooses it; Escape, the right button or
// a lost capture cancel. Neither the frame nor the tip is ever the window
// under the pointer: the frame lets the mouse through and the tip stays
// clear of the pointer.

#include "toolkit/HighlightFrame.h"
#include "toolkit/Window.h"

#include <windows.h>

#include <functional>
#include <string>

namespace toolkit {

// Runs until the button is released or the pointing is cancelled, handling
// the thread's other messages meanwhile. `capture` (a window of the caller,
// the control pressed) gets the mouse; `windowAt` gives the window pointed
// at for a point of the screen (the caller's choice among the windows
// there), `describe` the tip's text for a window. Returns the window under
// the pointer at the release, or null.
HWND PointAtWindow(HWND capture, HighlightFrame& frame, const std::function<HWND(POINT)>& windowAt,
                   const std::function<std::wstring(HWND)>& describe);

} // namespace toolkit
