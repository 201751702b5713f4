#pragma once
// What the user sees of a window on the screen: where it is, and the facts a
// node's tip tells (text, handle, place, process and thread). Plain queries
// over a window handle, answered as the window manager answers at the
// moment; like the other queries, they raise no errors of their own.

#include <windows.h>

#include <string>

namespace WindowFacts {

// The window's rectangle on the screen, cut to the virtual screen (every
// monitor). False, with `place` untouched, for a window that is gone,
// hidden, of no size or wholly off the screen: there is nothing to point at.
bool ShownPlace(HWND wnd, RECT& place);

// The handle that the window manager gives the window that `typed` names.
// The window manager ignores some bits of a handle, so several numbers name
// one window (for $00010062 also $62, $FFFF0062, $100010062); the tree and
// the rows speak of the one it gives. Null when `typed` names no window.
HWND WindowHandle(HWND typed);

// The file name (without its folder) of the program that runs a process;
// empty when the process cannot be asked. Never waits on that program.
std::wstring ProcessImageName(DWORD processId);

// A node's tip, one fact a line (CR LF between lines):
//   "text"  (what the window shows, control characters escaped, cut at 100
//           characters with an ellipsis)
//   HANDLE $xxxxxxxx
//   (left,top)-(right,bottom) width×height
//   process <id> <image file name>
//   thread <id>
// For a window that no longer exists, its handle and a line that says so.
std::wstring Tip(HWND wnd);

// What the tip beside the crosshair tells of the window under it: its class
// name, then the first three lines of Tip (text, handle, rectangle).
std::wstring Brief(HWND wnd);

} // namespace WindowFacts
