#pragma once
// Questions to the window manager about other windows, and the property rows
// that give the answers as label/value pairs.
//
// Every answer is used as returned: a query that fails reads as 0 or as an
// empty string, and no routine here raises an error of its own. Nothing here
// keeps state, except the index of owned windows that one build keeps and
// the threads that one action found not answering (ActionScope).
//
// Class names and texts are UTF-16, as the window manager and the windows
// hold them.

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace WindowTree {

inline constexpr int MaxWindows = 500;

// A list of windows, kept by its caller as a local: slot 0 holds the count n,
// slots 1..n the handles in the order found. A slot is pointer-sized, so it
// holds a whole window handle in the 32-bit and the 64-bit build alike.
using TWindowList = std::array<std::uintptr_t, MaxWindows + 1>;

inline HWND WindowAt(const TWindowList& list, int index)
{
    return reinterpret_cast<HWND>(list[static_cast<size_t>(index)]);
}

// The whole class name (the window manager allows up to 256 characters);
// empty for a window that no longer exists.
std::wstring GetWndClassName(HWND wnd);

// Where a window's text came from.
enum class TextFrom {
    Window, // the window's answer to WM_GETTEXT: what a control shows
    Title,  // the copy the window manager keeps (what the window was created
            // or last titled with), for a window that did not answer
};

struct WndText {
    std::wstring text;
    TextFrom from = TextFrom::Window;
};

// A window's text as the window itself answers WM_GETTEXT, whole: one
// request for a text that fits a few hundred characters, and only for one
// that fills them its length (WM_GETTEXTLENGTH), then the whole text. A
// window of another process is asked with a wait of at most
// TextAnswerWaitMs, and not at all when it is hung or when its thread has
// already failed to answer during the current action; then the window
// manager's copy is taken, which asks the window nothing. A window of this
// process is asked directly.
WndText ReadWndText(HWND wnd);
std::wstring GetWndText(HWND wnd);

inline constexpr UINT TextAnswerWaitMs = 200;

// One action of the user (one "EnumMostTop", one build, one pick, one dump,
// one tip): while a scope lives on a thread, a thread whose window failed to
// answer for its text is not asked again, so that a hung program costs the
// action one wait at most, however many windows it has. A scope opened while
// another is open on the same thread belongs to that outer action. Without
// any scope, each text read is an action of its own.
class ActionScope {
public:
    ActionScope();
    ~ActionScope();
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

    // The scope of the action under way on this thread (null when none).
    static ActionScope* Current();
    bool HasFailedToAnswer(DWORD thread) const;
    void FailedToAnswer(DWORD thread);

private:
    ActionScope* outer_;
    std::unordered_set<DWORD> silent_;
};

// How many times, in this process, a window of another process was asked
// for its text and did not answer (each time may have cost one wait).
long UnansweredTextRequests();

// The "HANDLE" row's value for a window: "$%.8x (%d)" of the handle itself.
std::string HandleText(HWND wnd);

// "%s ...... %s": the class name and the window text, as a root node shows them.
std::wstring RootText(HWND wnd);

// Receives a window's property rows one at a time: a label and the whole
// value, in the order the lists show them. Each value is read just before
// its row is handed on.
using RowSink = std::function<void(std::string_view label, std::wstring_view value)>;
// The 9 class rows and the 8 window rows of a window. `textFrom`, when given,
// is where the "TEXT" row's value came from.
void ClassRows(HWND wnd, const RowSink& row);
void WindowRows(HWND wnd, const RowSink& row, TextFrom* textFrom = nullptr);

bool HasOwner(HWND wnd);

// The fill routines store at most MaxWindows handles, end the enumeration
// once the list is full, and return the number stored.
BOOL CALLBACK TopWindowProc(HWND wnd, LPARAM list);
// Visible top-level windows without an owner, in enumeration order.
int EnumTopWindows(TWindowList& list);
BOOL CALLBACK ThreadWindowProc(HWND wnd, LPARAM list);
// Top-level windows of the thread that created `wnd`.
int EnumThreadWnds(TWindowList& list, HWND wnd);
// Direct children of `wnd`, from the top of the Z order down.
int EnumChildWnds(TWindowList& list, HWND wnd);
// Windows that `wnd` owns among the top-level windows of its own thread.
int EnumOwnedWnds(TWindowList& list, HWND wnd);

// EnumOwnedWnds for many windows, as one build asks it of every node: each
// thread's top-level windows are listed, and asked for their owners, once,
// when the thread is first met; later answers come from that listing.
// Without it, a build of n nodes would list the thread n times and ask each
// of its windows for its owner n times (the bulk of a big build's time).
// Keep one only as long as one build: it does not see later changes.
class OwnedWindowIndex {
public:
    // As EnumOwnedWnds.
    int EnumOwnedWnds(TWindowList& list, HWND wnd);

private:
    struct Listed {
        HWND window;
        HWND owner;
    };
    std::unordered_map<DWORD, std::vector<Listed>> threads_;
};

// The topmost ancestor: parents first, then owners (never parents again).
HWND GetRootWindow(HWND wnd);

} // namespace WindowTree
