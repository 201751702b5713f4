#pragma once
// A window's picture: what it shows, whole (frame included) or its client
// area alone, in physical pixels at its own size, whatever the DPI.
//
// The window draws itself (PrintWindow, with the full content where the
// system composes windows), so that a covered window or one partly off the
// screen is whole; where the system's print leaves out the child windows,
// each is drawn in at its place. It is asked from a thread of its own (a
// window of the calling thread directly) and waited for within the bound
// that texts use (200 ms), and not at all when its program is hung or has
// already failed to answer during the step (WaitScope): then, as for a
// window that prints nothing, the picture is the screen's, as the screen
// shows it, and the answer says so.

#include "base/Pixels.h"

#include <windows.h>

#include <string>
#include <variant>

namespace WindowPicture {

enum class Part {
    Whole,  // the window's rectangle, frame included
    Client, // its client area
};

enum class Source {
    Window, // the window drew itself
    Screen, // copied from the screen: what covers it shows, what is off the screen is black
};

struct Picture {
    HWND window = nullptr;
    Part part = Part::Whole;
    RECT place{}; // what was taken, on the screen, in physical pixels
    Source source = Source::Window;
    base::Pixels pixels; // the place's size, every pixel opaque
};

// The picture of `wnd`, or why there is none, in one line: a window that is
// gone, hidden, minimized or of no size has nothing to show.
std::variant<Picture, std::string> Take(HWND wnd, Part part);

// "window" or "screen", as the command line's JSON says it.
const char* SourceName(Source source);

// How long a window is waited for to draw itself.
inline constexpr DWORD kDrawWaitMs = 200;

} // namespace WindowPicture
