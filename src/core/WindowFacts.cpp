#include "core/WindowFacts.h"

#include "base/Text.h"
#include "core/Outline.h"
#include "core/Texts.h"
#include "core/WindowTree.h"

#include <cstdint>
#include <vector>

namespace WindowFacts {

namespace {

constexpr size_t kTipTextChars = 100;

std::wstring Number(long long value)
{
    return std::to_wstring(value);
}

// The "HANDLE" row's hexadecimal part.
std::wstring HandleHex(HWND wnd)
{
    const std::string text = WindowTree::HandleText(wnd);
    return base::ToWide(base::Text(std::string_view(text).substr(0, text.find(' '))));
}

} // namespace

bool ShownPlace(HWND wnd, RECT& place)
{
    RECT window{};
    if (!wnd || !IsWindow(wnd) || !IsWindowVisible(wnd) || !GetWindowRect(wnd, &window))
        return false;
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const RECT screen{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    RECT shown{};
    if (IsRectEmpty(&window) || !IntersectRect(&shown, &window, &screen))
        return false;
    place = shown;
    return true;
}

std::wstring ProcessImageName(DWORD processId)
{
    // Limited information: granted for most processes, and answered by the
    // system without a word from the process itself.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return {};
    std::vector<wchar_t> path(MAX_PATH);
    std::wstring name;
    for (;;) {
        DWORD size = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(process, 0, path.data(), &size)) {
            name.assign(path.data(), size);
            break;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768)
            break;
        path.resize(path.size() * 2);
    }
    CloseHandle(process);
    const size_t slash = name.find_last_of(L"\\/");
    return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

std::wstring Tip(HWND wnd)
{
    const std::wstring handle = L"HANDLE " + HandleHex(wnd);
    if (!IsWindow(wnd))
        return handle + L"\r\n" + base::ToWide(base::OwnText(texts::TipWindowGone));

    // One tip is one action: its one text read waits once at most.
    WindowTree::ActionScope action;
    std::wstring text = Outline::Escape(WindowTree::GetWndText(wnd));
    if (text.size() > kTipTextChars) {
        // Not between the two halves of a character.
        const bool pairCut = text[kTipTextChars - 1] >= 0xD800 && text[kTipTextChars - 1] <= 0xDBFF;
        text.resize(pairCut ? kTipTextChars - 1 : kTipTextChars);
        text += base::ToWide(base::OwnText(texts::TipEllipsis));
    }
    RECT r{};
    GetWindowRect(wnd, &r);
    DWORD processId = 0;
    const DWORD threadId = GetWindowThreadProcessId(wnd, &processId);
    std::wstring process = L"process " + Number(processId);
    const std::wstring image = ProcessImageName(processId);
    if (!image.empty())
        process += L" " + image;

    return L"\"" + text + L"\"\r\n" + handle + L"\r\n" + L"(" + Number(r.left) + L"," + Number(r.top) + L")-(" +
           Number(r.right) + L"," + Number(r.bottom) + L") " + Number(r.right - r.left) +
           base::ToWide(base::OwnText(texts::TipTimes)) + Number(r.bottom - r.top) + L"\r\n" + process +
           L"\r\nthread " + Number(threadId);
}

HWND WindowHandle(HWND typed)
{
    if (!IsWindow(typed))
        return nullptr;
    // A handle that the window manager hands out is the one it gives; the
    // window's siblings are all handed out, and the window is the one among
    // them that holds the same slot (the low 16 bits, which every accepted
    // form keeps).
    const auto slot = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(typed));
    for (HWND sibling = GetWindow(typed, GW_HWNDFIRST); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT))
        if (static_cast<WORD>(reinterpret_cast<std::uintptr_t>(sibling)) == slot && IsWindow(sibling))
            return sibling;
    return typed;
}

} // namespace WindowFacts

namespace WindowFacts {

std::wstring Brief(HWND wnd)
{
    const std::wstring tip = Tip(wnd);
    size_t end = 0;
    for (int line = 0; line < 3 && end != std::wstring::npos; ++line)
        end = tip.find(L"\r\n", end == 0 ? 0 : end + 2);
    return base::ToWide(base::Text(WindowTree::GetWndClassName(wnd))) + L"\r\n" + tip.substr(0, end);
}

} // namespace WindowFacts
