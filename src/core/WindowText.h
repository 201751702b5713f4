#pragma once
// Reading a window's text: the window's own answer, asked with a bounded
// wait, or the window manager's copy when the window does not answer; and
// the step of the user that a hung program may cost one wait at most
// (WaitScope).
//
// Nothing here keeps state but the threads that one step found not
// answering, and a count of unanswered requests. Texts are UTF-16, as the
// windows hold them.

#include <windows.h>

#include <string>
#include <unordered_set>

namespace WindowText {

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
// already failed to answer during the current step; then the window
// manager's copy is taken, which asks the window nothing. A window of this
// process is asked directly.
WndText ReadWndText(HWND wnd);
// The same for a caller that has asked the window's thread and process
// already (GetWindowThreadProcessId; a thread of 0: no longer a window).
WndText ReadWndText(HWND wnd, DWORD thread, DWORD process);
std::wstring GetWndText(HWND wnd);
// The window manager's copy of a window's text (TextFrom::Title): asks the
// window nothing, so it never waits.
std::wstring TitleText(HWND wnd);

inline constexpr UINT TextAnswerWaitMs = 200;

// One step of the user (one "EnumMostTop", one build, one pick, one dump,
// one tip, one change made to a window): while a scope lives on a thread, a
// thread whose window failed to answer for its text is not asked again, so
// that a hung program costs the step one wait at most, however many windows
// it has. A scope opened while another is open on the same thread belongs
// to that outer step. Without any scope, each text read is a step of its
// own.
class WaitScope {
public:
    WaitScope();
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

    // The scope of the step under way on this thread (null when none).
    static WaitScope* Current();
    bool HasFailedToAnswer(DWORD thread) const;
    void FailedToAnswer(DWORD thread);

private:
    WaitScope* outer_;
    std::unordered_set<DWORD> silent_;
};

// How many times, in this process, a window of another process was asked
// for its text and did not answer (each time may have cost one wait).
long UnansweredTextRequests();

} // namespace WindowText
