#include "core/WindowTree.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "core/Texts.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace WindowTree {

namespace {

// Appends a handle; false once the list is full, which ends an enumeration.
bool Append(TWindowList& list, HWND wnd)
{
    if (list[0] >= MaxWindows)
        return false;
    ++list[0];
    list[list[0]] = reinterpret_cast<std::uintptr_t>(wnd);
    return list[0] < MaxWindows;
}

TWindowList& ListOf(LPARAM param)
{
    return *reinterpret_cast<TWindowList*>(param);
}

int Count(const TWindowList& list)
{
    return static_cast<int>(list[0]);
}

// "$%.8x": at least 8 upper-case hex digits. Pointer-sized values of a
// 64-bit build take more digits where they need them.
std::string Hex(std::uint64_t value)
{
    return base::DollarHex(value);
}

// "$%.8x (%d)".
std::string HexAndDecimal(std::uint64_t hexValue, std::int64_t decimalValue)
{
    return base::DollarHex(hexValue) + " (" + std::to_string(decimalValue) + ")";
}

// The top-level windows of a thread, as EnumThreadWnds lists them.
int ListThreadWindows(TWindowList& list, DWORD thread)
{
    list[0] = 0;
    EnumThreadWindows(thread, ThreadWindowProc, reinterpret_cast<LPARAM>(&list));
    return Count(list);
}

std::wstring Wide(const std::string& ascii)
{
    return base::WidenAscii(ascii);
}

// The longest class name the window manager allows, in characters.
constexpr int kLongestClassName = 256;
// A window's claim to a longer text than this is not believed: no buffer
// larger than 128 MB is taken for one text.
constexpr DWORD_PTR kLongestText = DWORD_PTR{1} << 26;

std::atomic<long> unanswered{0};
thread_local ActionScope* current = nullptr;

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

// The window manager's copy of a window's text; asks the window nothing, so
// it cannot wait. The copy has no length of its own to ask for: the buffer
// grows until the copy fits.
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

WndText ReadInAction(HWND wnd, ActionScope& action)
{
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(wnd, &process);
    if (thread == 0)
        return {{}, TextFrom::Title}; // no longer a window
    if (process == GetCurrentProcessId())
        return {OwnWindowText(wnd), TextFrom::Window};
    if (!action.HasFailedToAnswer(thread)) {
        std::wstring text;
        if (AskedText(wnd, text))
            return {std::move(text), TextFrom::Window};
        // A window that has gone meanwhile says nothing of its thread.
        if (IsWindow(wnd)) {
            ++unanswered;
            action.FailedToAnswer(thread);
        }
    }
    return {TitleText(wnd), TextFrom::Title};
}

} // namespace

ActionScope::ActionScope() : outer_(current)
{
    if (!outer_)
        current = this;
}

ActionScope::~ActionScope()
{
    if (current == this)
        current = nullptr;
}

ActionScope* ActionScope::Current()
{
    return current;
}

bool ActionScope::HasFailedToAnswer(DWORD thread) const
{
    if (outer_)
        return outer_->HasFailedToAnswer(thread);
    return silent_.count(thread) != 0;
}

void ActionScope::FailedToAnswer(DWORD thread)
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

std::wstring GetWndClassName(HWND wnd)
{
    std::vector<wchar_t> buffer(kLongestClassName + 1);
    const int copied = GetClassNameW(wnd, buffer.data(), static_cast<int>(buffer.size()));
    return std::wstring(buffer.data(), static_cast<size_t>(copied > 0 ? copied : 0));
}

WndText ReadWndText(HWND wnd)
{
    if (ActionScope* action = ActionScope::Current())
        return ReadInAction(wnd, *action);
    ActionScope alone;
    return ReadInAction(wnd, alone);
}

std::wstring GetWndText(HWND wnd)
{
    return ReadWndText(wnd).text;
}

std::string HandleText(HWND wnd)
{
    const auto handle = reinterpret_cast<std::uintptr_t>(wnd);
    return HexAndDecimal(handle, static_cast<std::intptr_t>(handle));
}

std::wstring RootText(HWND wnd)
{
    std::wstring text = GetWndClassName(wnd);
    text += base::ToWide(base::OwnText(texts::RootSeparator));
    text += GetWndText(wnd);
    return text;
}

void ClassRows(HWND wnd, const RowSink& row)
{
    row("ClassName", GetWndClassName(wnd));
    row("Style", Wide(Hex(GetClassLongA(wnd, GCL_STYLE))));
    row("WndProc", Wide(Hex(GetClassLongPtrA(wnd, GCLP_WNDPROC))));
    row("hModule", Wide(Hex(GetClassLongPtrA(wnd, GCLP_HMODULE))));
    row("ClsExtra", Wide(Hex(GetClassLongA(wnd, GCL_CBCLSEXTRA)) + " bytes"));
    row("WndExtra", Wide(Hex(GetClassLongA(wnd, GCL_CBWNDEXTRA)) + " bytes"));
    row("hIcon", Wide(Hex(GetClassLongPtrA(wnd, GCLP_HICON))));
    row("hBrush", Wide(Hex(GetClassLongPtrA(wnd, GCLP_HBRBACKGROUND))));
    row("hCursor", Wide(Hex(GetClassLongPtrA(wnd, GCLP_HCURSOR))));
}

void WindowRows(HWND wnd, const RowSink& row, TextFrom* textFrom)
{
    WndText text = ReadWndText(wnd);
    if (textFrom)
        *textFrom = text.from;
    row("TEXT", text.text);
    row("HANDLE", Wide(HandleText(wnd)));
    row("EXSTYLE", Wide(Hex(static_cast<std::uint32_t>(GetWindowLongA(wnd, GWL_EXSTYLE)))));
    row("STYLE", Wide(Hex(static_cast<std::uint32_t>(GetWindowLongA(wnd, GWL_STYLE)))));
    row("WNDPROC", Wide(Hex(static_cast<ULONG_PTR>(GetWindowLongPtrA(wnd, GWLP_WNDPROC)))));
    row("HINSTANCE", Wide(Hex(static_cast<ULONG_PTR>(GetWindowLongPtrA(wnd, GWLP_HINSTANCE)))));
    // Two reads each, one for each form: the window may change in between.
    const LONG_PTR parentHex = GetWindowLongPtrA(wnd, GWLP_HWNDPARENT);
    const LONG_PTR parentDecimal = GetWindowLongPtrA(wnd, GWLP_HWNDPARENT);
    row("HWNDPARENT", Wide(HexAndDecimal(static_cast<ULONG_PTR>(parentHex), parentDecimal)));
    const LONG idHex = GetWindowLongA(wnd, GWL_ID);
    const LONG idDecimal = GetWindowLongA(wnd, GWL_ID);
    row("ID", Wide(HexAndDecimal(static_cast<std::uint32_t>(idHex), idDecimal)));
}

bool HasOwner(HWND wnd)
{
    return GetWindow(wnd, GW_OWNER) != nullptr;
}

BOOL CALLBACK TopWindowProc(HWND wnd, LPARAM list)
{
    if (HasOwner(wnd))
        return TRUE;
    if (IsWindowVisible(wnd))
        return Append(ListOf(list), wnd);
    return TRUE;
}

int EnumTopWindows(TWindowList& list)
{
    list[0] = 0;
    EnumWindows(TopWindowProc, reinterpret_cast<LPARAM>(&list));
    return Count(list);
}

BOOL CALLBACK ThreadWindowProc(HWND wnd, LPARAM list)
{
    return Append(ListOf(list), wnd);
}

int EnumThreadWnds(TWindowList& list, HWND wnd)
{
    return ListThreadWindows(list, GetWindowThreadProcessId(wnd, nullptr));
}

int EnumChildWnds(TWindowList& list, HWND wnd)
{
    list[0] = 0;
    for (HWND child = GetWindow(wnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!Append(list, child))
            break;
    }
    return Count(list);
}

int EnumOwnedWnds(TWindowList& list, HWND wnd)
{
    return OwnedWindowIndex().EnumOwnedWnds(list, wnd);
}

int OwnedWindowIndex::EnumOwnedWnds(TWindowList& list, HWND wnd)
{
    const DWORD thread = GetWindowThreadProcessId(wnd, nullptr);
    auto found = threads_.find(thread);
    if (found == threads_.end()) {
        TWindowList threadWindows;
        const int n = ListThreadWindows(threadWindows, thread);
        std::vector<Listed> listed;
        listed.reserve(static_cast<size_t>(n));
        for (int i = 1; i <= n; ++i) {
            const HWND candidate = WindowAt(threadWindows, i);
            listed.push_back({candidate, GetWindow(candidate, GW_OWNER)});
        }
        found = threads_.emplace(thread, std::move(listed)).first;
    }
    int copied = 0;
    for (const Listed& candidate : found->second) {
        if (candidate.owner == wnd) {
            ++copied;
            list[static_cast<size_t>(copied)] = reinterpret_cast<std::uintptr_t>(candidate.window);
        }
    }
    list[0] = static_cast<std::uintptr_t>(copied);
    return copied;
}

HWND GetRootWindow(HWND wnd)
{
    if (!wnd)
        return nullptr;
    for (HWND parent = GetParent(wnd); parent; parent = GetParent(wnd))
        wnd = parent;
    for (HWND owner = GetWindow(wnd, GW_OWNER); owner; owner = GetWindow(wnd, GW_OWNER))
        wnd = owner;
    return wnd;
}

} // namespace WindowTree
