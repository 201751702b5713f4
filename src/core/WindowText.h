#pragma once
// Reading a window's text: the window's own answer, asked with a bounded
// wait, or the window manager's copy when the window does not answer; and
// the action that a hung program may cost one wait at most (ActionScope).
//
// Nothing here keeps state but the threads that one action found not
// answering, and a count of unanswered requests. Texts are UTF-16, as the
// windows hold them.

#include <windows.h>

#include <string>
#include <unordered_set>

namespace WindowTree {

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

} // namespace WindowTree
