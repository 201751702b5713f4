#pragma once
// How the toolkit dispatches (written once, here):
//
// - Each form registers one static window procedure. It binds the C++ form
//   at WM_NCCREATE (from lpCreateParams) and forwards every message to it.
// - That forwarding point is the exception boundary: nothing thrown by a
//   handler crosses the system's stack frames. It is caught there and shown
//   in the application's error box, and the message loop goes on.
// - Children report to their parent (WM_NOTIFY, WM_COMMAND); the form routes
//   each report to the wrapper of the child that sent it, which raises its
//   typed event (Button::OnClick, TreeView::OnChange).
// - A form's handlers are bound by name in its layout table, with
//   member-function pointers; window messages by number the same way.

#include <windows.h>

namespace toolkit {

// What raises an event: the sender argument of the handlers.
class Object {
public:
    virtual ~Object() = default;
};

// A window message as a message handler of a form sees it.
struct Message {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
};

} // namespace toolkit
