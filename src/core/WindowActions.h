#pragma once
// Acting on a window: bring it to the front, show, hide, minimize, maximize,
// restore, enable, disable, make it topmost or not, close it, set its text,
// move and size it, edit its style or extended style. One place for every
// action, whichever front end asks; each says what it changed (the facts it
// touched, before and after) or why it could not, in the system's words.
//
// No action waits on the window's program beyond the bound that texts use
// (200 ms), and none at all on a program that does not answer: state
// changes go through the asynchronous forms (ShowWindowAsync, SetWindowPos
// with SWP_ASYNCWINDOWPOS, PostMessageW); what must be sent (a text, a
// style, enabling) is sent from a thread of its own, waited for within the
// bound, and left to finish there when the program is slow.

#include "core/WindowFacts.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace WindowActions {

enum class Verb {
    Front,
    Show, // without activating it
    Hide,
    Minimize,
    Maximize,
    Restore,
    Enable,
    Disable,
    Topmost,
    NoTopmost,
    Close, // WM_CLOSE posted: the program decides; never destroyed from here
    Text,
    Move,
    Style,
    ExStyle,
    Behind, // placed just behind another window in the Z order: how "front" is undone
};

// A style edit: a value, or names to add and to remove, applied in the
// order asked ("-WS_CAPTION,+WS_BORDER" keeps the border that removing the
// caption's bits would take).
struct StyleEdit {
    struct Named {
        bool add = true;
        std::string name;
    };
    std::optional<DWORD> value;
    std::vector<Named> names;
};

struct Action {
    Verb verb = Verb::Front;
    std::wstring text;      // Text
    POINT place{};          // Move: physical pixels, a child's in its parent's client area
    std::optional<SIZE> size; // Move: when given
    StyleEdit style;        // Style, ExStyle
    HWND behind = nullptr;  // Behind
};

// "front", "hide", "text=Hello", "move=10,20,300,200", "style=+WS_CAPTION,-WS_BORDER",
// "exstyle=0x00080000"...; or why it is no action, in one line.
std::variant<Action, std::string> Parse(std::wstring_view asked);
// The word of a verb as Parse takes it.
const char* VerbWord(Verb verb);
// The action as Parse takes it back: "move=5,6,120,90", "style=+WS_CAPTION".
std::string Asked(const Action& action);

// One fact an action touched, by its JSON key in the facts' table and
// written as the properties window writes it ("exists" for close, which
// is no fact of a window that is there).
struct Change {
    std::string fact; // "visible", "rect", "style"...
    std::wstring before;
    std::wstring after;
};

struct Outcome {
    bool ok = false;
    std::string error; // when not ok, one line
    std::vector<Change> changes;
    // What puts back what the action replaced; none for close, and none
    // when the action was not done.
    std::optional<Action> undo;
};

// The window's rectangle as a move takes it and gives it: a child's in its
// parent's client area, a top-level window's on the screen.
const RECT& PlaceOf(const WindowFacts::Facts& facts);

// The style (or, for ExStyle, the extended style) that a Style action
// makes of `wnd`'s present one; or why it cannot be made (a name that no
// table of the window's class has).
std::variant<DWORD, std::string> StyleAfter(HWND wnd, const Action& action);

// Carries the action out on `wnd` and reports what changed.
Outcome Apply(HWND wnd, const Action& action);

// The changes made in one session, oldest first, each with what undoes it.
// A change is undone at most once, and only while its window exists.
class History {
public:
    struct Entry {
        std::uint64_t number = 0; // in the order made: a newer change has a greater one
        HWND window = nullptr;
        std::string asked; // the action as done: "hide", "text=Hello"
        Action undo;
    };

    // Keeps a change that was done and can be undone.
    void Add(HWND window, const Action& done, const Outcome& outcome);
    // The newest entry whose window still exists (entries of windows that
    // are gone are let go); null when there is none.
    const Entry* Last();
    // Undoes Last() and lets it go; an outcome with an error when there
    // is nothing to undo.
    Outcome UndoLast();
    // The entries that can still be undone, newest first, at most `count`.
    std::vector<Entry> Recent(size_t count);

private:
    void DropGone();
    std::vector<Entry> entries_;
    std::uint64_t made_ = 0;
};

} // namespace WindowActions
