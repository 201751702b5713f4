#pragma once
// Acting on a window: bring it to the front, show, hide, minimize, maximize,
// restore, enable, disable, make it topmost or not, close it, set its text,
// move and size it, edit its style or extended style. One place for every
// action, whichever front end asks; each ends in one of three outcomes, told
// as they are: done (the state asked for is reached, as the window manager
// reports it: the facts it touched, before and after), pending (sent, not
// taken yet: it may still land) or failed (nothing sent, or the system
// refused, in the system's words).
//
// No action waits on the window's program beyond a bound, and none at all
// on a program that the system takes for hung. The changes that the window
// manager carries out when the program takes them (show, hide, front, a
// move, close...) are always posted (ShowWindowAsync, SetWindowPos with
// SWP_ASYNCWINDOWPOS, PostMessageW): posting never waits; their landing is
// then watched in the window manager alone for as long as a busy program may
// take (kLandingMs). What must be sent (a text, a style, enabling) is sent
// from a thread of its own, waited for within the bound that texts use
// (200 ms), and left to finish there when the program is slow. Within one
// step of the user (WindowText::WaitScope) a program that let a bound run out
// is waited for no more.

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

// How long a posted change is watched for: a program busy for a moment (a
// thread that has just hidden a window, a program doing work) takes it
// within this; one that takes longer gets "pending".
inline constexpr DWORD kLandingMs = 1500;

// A style edit: a value, or names (or bits, "0x00C00000") to add and to
// remove, applied in the order asked ("-WS_CAPTION,+WS_BORDER" keeps the
// border that removing the caption's bits would take).
struct StyleEdit {
    struct Named {
        bool add = true;
        std::string name;          // empty for bits
        std::optional<DWORD> bits; // bits, not a name: set or cleared as they are
    };
    std::optional<DWORD> value;
    std::vector<Named> names;
};

struct Action {
    Verb verb = Verb::Front;
    std::wstring text;        // Text
    POINT place{};            // Move: physical pixels, a child's in its parent's client area
    std::optional<SIZE> size; // Move: when given
    StyleEdit style;          // Style, ExStyle
    HWND behind = nullptr;    // Behind
};

// "front", "hide", "text=Hello", "move=10,20,300,200", "style=+WS_CAPTION,-WS_BORDER",
// "exstyle=0x00080000", "behind=$0001002A"...; or why it is no action, in
// one line. Numbers are taken strictly: a style value in the forms the
// facts write it ($50200004, 0x50200004, decimal) and within 32 bits,
// coordinates and sizes within 32 bits.
std::variant<Action, std::string> Parse(std::wstring_view asked);
// The word of a verb as Parse takes it.
const char* VerbWord(Verb verb);
// Every action as --help names it: "front", ..., "text=TEXT", "move=X,Y[,W,H]".
std::vector<std::string> ActionForms();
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

enum class Result { Done, Pending, Failed };
// "done", "pending", "failed".
const char* ResultWord(Result result);

struct Outcome {
    Result result = Result::Failed;
    bool Done() const { return result == Result::Done; }
    std::string error; // pending or failed: why, in one line
    // What landed, before and after: for done, and for a change the window
    // took otherwise than asked (a move it limits: failed, with the place it took).
    std::vector<Change> changes;
    // What puts back what landed; none for close, and none when nothing landed.
    std::optional<Action> undo;
};

// The window's rectangle as a move takes it and gives it: a child's in its
// parent's client area, a top-level window's on the screen.
const RECT& PlaceOf(const WindowFacts::Facts& facts);

// The style (or, for ExStyle, the extended style) that a Style action
// makes of `wnd`'s present one; or why it cannot be made (a name that no
// table of the window's class has).
std::variant<DWORD, std::string> StyleAfter(HWND wnd, const Action& action);

// Whether `wnd` already is as `action` would make it (front, shown,
// minimized, at the place asked...): nothing would land. False for the
// actions that are always carried out (text, styles, close).
bool AlreadySo(HWND wnd, const Action& action);

// Carries the action out on `wnd` and reports what landed.
Outcome Apply(HWND wnd, const Action& action);

// What tells a window from a window made later under the same handle number
// after it went: its thread, its process and its class.
struct Identity {
    DWORD thread = 0;
    DWORD process = 0;
    std::wstring className;

    static Identity Of(HWND wnd);
    // Whether `wnd` is still the window this identity was taken of.
    bool Names(HWND wnd) const;
};

inline constexpr const char* kWindowGone = "the window of this change is gone";

// The changes made in one session, oldest first, each with what undoes it.
// A change is undone at most once, and only on the window it changed.
class History {
public:
    struct Entry {
        std::uint64_t number = 0; // in the order made: a newer change has a greater one
        HWND window = nullptr;
        Identity identity;
        std::string asked; // the action as done: "hide", "text=Hello"
        Action undo;
    };

    // Keeps a change that landed and can be undone.
    void Add(HWND window, const Action& done, const Outcome& outcome);
    // The newest entry; null when there is none.
    const Entry* Last() const;
    // Undoes Last(): refused (kWindowGone) when its window is gone or is
    // another window now, and let go then; kept when the undo fails; let go
    // once sent (done or pending). An outcome with an error when there is
    // nothing to undo.
    Outcome UndoLast();
    // The entries whose windows are still there, newest first, at most
    // `count`; the others are let go.
    std::vector<Entry> Recent(size_t count);

private:
    std::vector<Entry> entries_;
    std::uint64_t made_ = 0;
};

} // namespace WindowActions
