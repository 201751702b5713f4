#include "core/WindowText.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace WindowText {

namespace {

// A window's claim to a longer text than this is not believed: no buffer
// larger than 128 MB is taken for one text.
constexpr DWORD_PTR kLongestText = DWORD_PTR{1} << 26;

std::atomic<long> unanswered{0};
thread_local WaitScope* current = nullptr;

// What one text request asks of a window: the message, its two parameters,
// and the answer; false when the window did not answer.
using TextRequest = bool (*)(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR& answer);

// Most texts fit this buffer, so that one request (one round trip to the
// window's program) reads them whole.
constexpr DWORD_PTR kFirstBuffer = 512;

// The window's text in one request where one is enough: WM_GETTEXT into a
// buffer of kFirstBuffer characters; only an answer that fills it asks for
// the length (WM_GETTEXTLENGTH), then for the whole text. As the window
// answers: what it says it copied, never more than the buffer holds.
bool RequestedText(HWND wnd, TextRequest ask, std::wstring& text)
{
    std::vector<wchar_t> buffer(static_cast<size_t>(kFirstBuffer));
    DWORD_PTR copied = 0;
    if (!ask(wnd, WM_GETTEXT, static_cast<WPARAM>(kFirstBuffer), reinterpret_cast<LPARAM>(buffer.data()), copied))
        return false;
    if (copied < kFirstBuffer - 1) {
        text.assign(buffer.data(), static_cast<size_t>(copied));
        return true;
    }
    DWORD_PTR length = 0;
    if (!ask(wnd, WM_GETTEXTLENGTH, 0, 0, length))
        return false;
    length = std::min(length, kLongestText);
    buffer.assign(static_cast<size_t>(length) + 1, L'\0');
    copied = 0;
    if (!ask(wnd, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(buffer.data()), copied))
        return false;
    text.assign(buffer.data(), static_cast<size_t>(std::min(copied, length)));
    return true;
}

// A window of this process is asked directly and waited for, as the window
// manager's own GetWindowText asks it.
bool AskDirectly(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR& answer)
{
    answer = static_cast<DWORD_PTR>(SendMessageW(wnd, message, wParam, lParam));
    return true;
}

std::wstring OwnWindowText(HWND wnd)
{
    std::wstring text;
    RequestedText(wnd, AskDirectly, text);
    return text;
}

} // namespace

// The copy has no length of its own to ask for: the buffer grows until the
// copy fits.
std::wstring TitleText(HWND wnd)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        const int copied = InternalGetWindowText(wnd, buffer.data(), static_cast<int>(buffer.size()));
        if (copied <= 0)
            return {};
        if (static_cast<size_t>(copied) + 1 < buffer.size() || buffer.size() >= kLongestText)
            return std::wstring(buffer.data(), static_cast<size_t>(copied));
        buffer.resize(buffer.size() * 4);
    }
}

namespace {

// Sends a message that waits at most TextAnswerWaitMs, and not at all for
// a hung window; false when the window did not answer.
bool Ask(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR& answer)
{
    return SendMessageTimeoutW(wnd, message, wParam, lParam, SMTO_ABORTIFHUNG, TextAnswerWaitMs, &answer) != 0;
}

// The window's own answer; false when it did not give one.
bool AskedText(HWND wnd, std::wstring& text)
{
    return RequestedText(wnd, Ask, text);
}

WndText ReadInScope(HWND wnd, DWORD thread, DWORD process, WaitScope& scope)
{
    if (thread == 0)
        return {{}, TextFrom::Title}; // no longer a window
    if (process == GetCurrentProcessId())
        return {OwnWindowText(wnd), TextFrom::Window};
    if (!scope.HasFailedToAnswer(thread)) {
        std::wstring text;
        if (AskedText(wnd, text))
            return {std::move(text), TextFrom::Window};
        // A window that has gone meanwhile says nothing of its thread.
        if (IsWindow(wnd)) {
            ++unanswered;
            scope.FailedToAnswer(thread);
        }
    }
    return {TitleText(wnd), TextFrom::Title};
}

} // namespace

WaitScope::WaitScope() : outer_(current)
{
    if (!outer_)
        current = this;
}

WaitScope::~WaitScope()
{
    if (current == this)
        current = nullptr;
}

WaitScope* WaitScope::Current()
{
    return current;
}

bool WaitScope::HasFailedToAnswer(DWORD thread) const
{
    if (outer_)
        return outer_->HasFailedToAnswer(thread);
    return silent_.count(thread) != 0;
}

void WaitScope::FailedToAnswer(DWORD thread)
{
    if (outer_)
        outer_->FailedToAnswer(thread);
    else
        silent_.insert(thread);
}

long UnansweredTextRequests()
{
    return unanswered.load();
}

WndText ReadWndText(HWND wnd)
{
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(wnd, &process);
    return ReadWndText(wnd, thread, process);
}

WndText ReadWndText(HWND wnd, DWORD thread, DWORD process)
{
    if (WaitScope* scope = WaitScope::Current())
        return ReadInScope(wnd, thread, process, *scope);
    WaitScope alone;
    return ReadInScope(wnd, thread, process, alone);
}

std::wstring GetWndText(HWND wnd)
{
    return ReadWndText(wnd).text;
}

} // namespace WindowText
