#include "core/WindowActions.h"

#include "base/Error.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "core/StyleNames.h"
#include "core/WindowTree.h"

#include <atomic>
#include <cwctype>
#include <memory>
#include <thread>

namespace WindowActions {

namespace {

// What an action may wait for the window's program: as long as a text.
constexpr DWORD kBoundMs = 200;

struct VerbName {
    Verb verb;
    const char* word;
    bool takesValue;
};

constexpr VerbName kVerbs[] = {
    {Verb::Front, "front", false},     {Verb::Show, "show", false},         {Verb::Hide, "hide", false},
    {Verb::Minimize, "minimize", false}, {Verb::Maximize, "maximize", false}, {Verb::Restore, "restore", false},
    {Verb::Enable, "enable", false},   {Verb::Disable, "disable", false},   {Verb::Topmost, "topmost", false},
    {Verb::NoTopmost, "notopmost", false}, {Verb::Close, "close", false},   {Verb::Text, "text", true},
    {Verb::Move, "move", true},        {Verb::Style, "style", true},        {Verb::ExStyle, "exstyle", true},
};

std::string Lower(std::wstring_view text)
{
    std::string lower;
    for (const wchar_t c : text)
        lower += static_cast<char>(c < 128 ? std::towlower(c) : L'?');
    return lower;
}

std::string Utf8(std::wstring_view text)
{
    return base::Utf8(text);
}

std::optional<long> ParseLong(std::wstring_view text)
{
    if (text.empty() || text.size() > 11)
        return std::nullopt;
    long value = 0;
    size_t at = 0;
    const bool negative = text[0] == L'-';
    if (negative)
        ++at;
    if (at == text.size())
        return std::nullopt;
    for (; at < text.size(); ++at) {
        if (text[at] < L'0' || text[at] > L'9')
            return std::nullopt;
        value = value * 10 + (text[at] - L'0');
    }
    return negative ? -value : value;
}

std::optional<DWORD> ParseHex(std::wstring_view text)
{
    if (text.size() < 3 || text.size() > 10 || text[0] != L'0' || (text[1] != L'x' && text[1] != L'X'))
        return std::nullopt;
    DWORD value = 0;
    for (const wchar_t c : text.substr(2)) {
        const int digit = c >= L'0' && c <= L'9'   ? c - L'0'
                          : c >= L'a' && c <= L'f' ? c - L'a' + 10
                          : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                                   : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<DWORD>(digit);
    }
    return value;
}

std::vector<std::wstring_view> Split(std::wstring_view text, wchar_t separator)
{
    std::vector<std::wstring_view> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
        if (end == std::wstring_view::npos)
            return parts;
        start = end + 1;
    }
}

// --- The facts an action touches, as they are written before and after ---

std::wstring YesNo(bool value)
{
    return value ? L"yes" : L"no";
}

std::wstring RectText(const RECT& r)
{
    return L"(" + std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L")-(" + std::to_wstring(r.right) + L"," +
           std::to_wstring(r.bottom) + L")";
}

// The window's rectangle where a move puts it: a child's in its parent's
// client area, a top-level window's on the screen.
RECT PlaceOf(HWND wnd)
{
    RECT rect{};
    GetWindowRect(wnd, &rect);
    if (GetWindowLongW(wnd, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(nullptr, GetAncestor(wnd, GA_PARENT), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::wstring StyleText(DWORD value, const std::vector<std::string>& names)
{
    std::string text = base::DollarHex(value);
    if (!names.empty()) {
        text += ' ';
        text += StyleNames::Join(names);
    }
    return base::WidenAscii(text);
}

std::wstring ClassName(HWND wnd)
{
    return WindowTree::GetWndClassName(wnd);
}

// Each fact an action may touch: its name and how it is read now.
struct FactReader {
    const char* name;
    std::wstring (*read)(HWND wnd);
};

const FactReader kExists{"exists", [](HWND wnd) { return YesNo(IsWindow(wnd) != FALSE); }};
const FactReader kVisible{"visible", [](HWND wnd) { return YesNo(IsWindowVisible(wnd) != FALSE); }};
const FactReader kMinimized{"minimized", [](HWND wnd) { return YesNo(IsIconic(wnd) != FALSE); }};
const FactReader kMaximized{"maximized", [](HWND wnd) { return YesNo(IsZoomed(wnd) != FALSE); }};
const FactReader kEnabled{"enabled", [](HWND wnd) { return YesNo(IsWindowEnabled(wnd) != FALSE); }};
const FactReader kTopmost{"topmost",
                          [](HWND wnd) { return YesNo((GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0); }};
const FactReader kFirst{"first", [](HWND wnd) { return YesNo(GetWindow(wnd, GW_HWNDPREV) == nullptr); }};
const FactReader kText{"text", [](HWND wnd) { return WindowTree::GetWndText(wnd); }};
const FactReader kRect{"rect", [](HWND wnd) { return RectText(PlaceOf(wnd)); }};
const FactReader kStyle{"style", [](HWND wnd) {
                            const auto style = static_cast<DWORD>(GetWindowLongW(wnd, GWL_STYLE));
                            return StyleText(style, StyleNames::WindowStyle(style, ClassName(wnd)));
                        }};
const FactReader kExStyle{"exStyle", [](HWND wnd) {
                              const auto style = static_cast<DWORD>(GetWindowLongW(wnd, GWL_EXSTYLE));
                              return StyleText(style, StyleNames::ExStyle(style));
                          }};

std::vector<const FactReader*> Touched(Verb verb)
{
    switch (verb) {
    case Verb::Front:
        return {&kFirst};
    case Verb::Show:
    case Verb::Hide:
        return {&kVisible};
    case Verb::Minimize:
    case Verb::Maximize:
    case Verb::Restore:
        return {&kMinimized, &kMaximized};
    case Verb::Enable:
    case Verb::Disable:
        return {&kEnabled};
    case Verb::Topmost:
    case Verb::NoTopmost:
        return {&kTopmost};
    case Verb::Close:
        return {&kExists};
    case Verb::Text:
        return {&kText};
    case Verb::Move:
        return {&kRect};
    case Verb::Style:
        return {&kStyle, &kRect};
    case Verb::ExStyle:
        return {&kExStyle};
    }
    return {};
}

std::vector<std::wstring> Read(HWND wnd, const std::vector<const FactReader*>& facts)
{
    std::vector<std::wstring> values;
    for (const FactReader* fact : facts)
        values.push_back(IsWindow(wnd) || fact == &kExists ? fact->read(wnd) : std::wstring(L"(gone)"));
    return values;
}

// --- Sending within the bound ---

// Work that sends to the window's thread, run on a thread of its own: done
// within the bound, its result; else it finishes there, whenever the
// program answers, and the action says it is under way.
struct Sent {
    bool done = false;
    bool ok = false;
    DWORD error = 0;
};

template <class Work>
Sent SendWithinBound(Work work)
{
    struct Shared {
        std::atomic<bool> done{false};
        bool ok = false;
        DWORD error = 0;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work] {
        SetLastError(0);
        shared->ok = work();
        shared->error = GetLastError();
        shared->done = true;
    }).detach();
    const ULONGLONG start = GetTickCount64();
    while (!shared->done && GetTickCount64() - start < kBoundMs)
        Sleep(2);
    if (!shared->done)
        return {};
    return {true, shared->ok, shared->error};
}

std::string SystemWords(DWORD error)
{
    return Utf8(base::SystemErrorText(error));
}

// The style that an edit makes of `style`; or why the edit cannot be made.
std::variant<DWORD, std::string> Edited(DWORD style, const StyleEdit& edit, bool extended, HWND wnd)
{
    if (edit.value)
        return *edit.value;
    const std::wstring className = ClassName(wnd);
    const auto find = [&](const std::string& name) {
        return extended ? StyleNames::FindExStyle(name) : StyleNames::FindWindowStyle(name, className);
    };
    for (const std::string& name : edit.add) {
        const StyleNames::Entry* entry = find(name);
        if (!entry)
            return "no style is named " + name + (extended ? "" : " for this window's class");
        const DWORD mask = entry->mask ? entry->mask : entry->value;
        style = (style & ~mask) | entry->value;
    }
    for (const std::string& name : edit.remove) {
        const StyleNames::Entry* entry = find(name);
        if (!entry)
            return "no style is named " + name + (extended ? "" : " for this window's class");
        if (entry->value == 0)
            return name + " is the absence of other bits: it cannot be removed, only replaced";
        style &= ~entry->value;
    }
    return style;
}

} // namespace

const char* VerbWord(Verb verb)
{
    for (const VerbName& name : kVerbs)
        if (name.verb == verb)
            return name.word;
    return "";
}

std::variant<Action, std::string> Parse(std::wstring_view asked)
{
    const size_t equals = asked.find(L'=');
    const std::string word = Lower(asked.substr(0, equals));
    const VerbName* found = nullptr;
    for (const VerbName& name : kVerbs)
        if (word == name.word)
            found = &name;
    if (!found)
        return "no action is called " + Utf8(asked.substr(0, equals));
    if (found->takesValue != (equals != std::wstring_view::npos))
        return found->takesValue ? std::string(found->word) + " needs a value (" + found->word + "=...)"
                                 : std::string(found->word) + " takes no value";
    Action action;
    action.verb = found->verb;
    if (!found->takesValue)
        return action;
    const std::wstring_view value = asked.substr(equals + 1);
    switch (action.verb) {
    case Verb::Text:
        action.text = value;
        return action;
    case Verb::Move: {
        const auto parts = Split(value, L',');
        std::vector<long> numbers;
        for (const std::wstring_view part : parts) {
            const auto number = ParseLong(part);
            if (!number)
                return "move=" + Utf8(value) + ": not X,Y or X,Y,W,H";
            numbers.push_back(*number);
        }
        if (numbers.size() != 2 && numbers.size() != 4)
            return "move=" + Utf8(value) + ": not X,Y or X,Y,W,H";
        action.place = {numbers[0], numbers[1]};
        if (numbers.size() == 4) {
            if (numbers[2] < 0 || numbers[3] < 0)
                return "move=" + Utf8(value) + ": a width and a height are not negative";
            action.size = SIZE{numbers[2], numbers[3]};
        }
        return action;
    }
    case Verb::Style:
    case Verb::ExStyle: {
        if (const auto hex = ParseHex(value)) {
            action.style.value = hex;
            return action;
        }
        for (std::wstring_view part : Split(value, L',')) {
            const bool remove = !part.empty() && part[0] == L'-';
            if (!part.empty() && (part[0] == L'-' || part[0] == L'+'))
                part.remove_prefix(1);
            if (part.empty())
                return std::string(found->word) + "=" + Utf8(value) + ": a name is missing";
            (remove ? action.style.remove : action.style.add).push_back(Utf8(part));
        }
        return action;
    }
    default:
        return action;
    }
}

Outcome Apply(HWND wnd, const Action& action)
{
    Outcome outcome;
    if (!wnd || !IsWindow(wnd)) {
        outcome.error = "the window no longer exists";
        return outcome;
    }
    const std::vector<const FactReader*> facts = Touched(action.verb);
    const std::vector<std::wstring> before = Read(wnd, facts);
    const bool sends = action.verb == Verb::Text || action.verb == Verb::Enable || action.verb == Verb::Disable ||
                       action.verb == Verb::Style || action.verb == Verb::ExStyle;
    if (sends && IsHungAppWindow(wnd)) {
        outcome.error = "its program does not answer: nothing was sent";
        return outcome;
    }

    bool done = true;
    DWORD error = 0;
    const auto failed = [&](BOOL result) {
        if (!result)
            error = GetLastError() ? GetLastError() : ERROR_ACCESS_DENIED;
    };
    const UINT async = SWP_ASYNCWINDOWPOS | SWP_NOACTIVATE;
    switch (action.verb) {
    case Verb::Front:
        failed(SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_ASYNCWINDOWPOS));
        if (!error && !(GetWindowLongW(wnd, GWL_STYLE) & WS_CHILD))
            SetForegroundWindow(wnd);
        break;
    case Verb::Show:
        ShowWindowAsync(wnd, SW_SHOWNA);
        break;
    case Verb::Hide:
        ShowWindowAsync(wnd, SW_HIDE);
        break;
    case Verb::Minimize:
        ShowWindowAsync(wnd, SW_SHOWMINNOACTIVE);
        break;
    case Verb::Maximize:
        ShowWindowAsync(wnd, SW_SHOWMAXIMIZED);
        break;
    case Verb::Restore:
        ShowWindowAsync(wnd, SW_RESTORE);
        break;
    case Verb::Topmost:
    case Verb::NoTopmost:
        failed(SetWindowPos(wnd, action.verb == Verb::Topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                            SWP_NOMOVE | SWP_NOSIZE | async));
        break;
    case Verb::Close:
        failed(PostMessageW(wnd, WM_CLOSE, 0, 0));
        break;
    case Verb::Move: {
        UINT flags = SWP_NOZORDER | async;
        if (!action.size)
            flags |= SWP_NOSIZE;
        failed(SetWindowPos(wnd, nullptr, action.place.x, action.place.y, action.size ? action.size->cx : 0,
                            action.size ? action.size->cy : 0, flags));
        break;
    }
    case Verb::Text: {
        DWORD_PTR answer = 0;
        SetLastError(0);
        if (!SendMessageTimeoutW(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(action.text.c_str()),
                                 SMTO_ABORTIFHUNG | SMTO_BLOCK, kBoundMs, &answer)) {
            if (GetLastError() == ERROR_TIMEOUT || GetLastError() == 0)
                done = false;
            else
                error = GetLastError();
        } else if (!answer) {
            outcome.error = "the window refused the text";
            return outcome;
        }
        break;
    }
    case Verb::Enable:
    case Verb::Disable: {
        const bool enable = action.verb == Verb::Enable;
        const Sent sent = SendWithinBound([wnd, enable] {
            EnableWindow(wnd, enable);
            return true;
        });
        done = sent.done;
        break;
    }
    case Verb::Style:
    case Verb::ExStyle: {
        const bool extended = action.verb == Verb::ExStyle;
        const int index = extended ? GWL_EXSTYLE : GWL_STYLE;
        const auto edited = Edited(static_cast<DWORD>(GetWindowLongW(wnd, index)), action.style, extended, wnd);
        if (const auto* why = std::get_if<std::string>(&edited)) {
            outcome.error = *why;
            return outcome;
        }
        const DWORD style = std::get<DWORD>(edited);
        const Sent sent = SendWithinBound([wnd, index, style] {
            SetLastError(0);
            if (!SetWindowLongPtrW(wnd, index, static_cast<LONG_PTR>(static_cast<LONG>(style))) && GetLastError())
                return false;
            // The frame drawn anew for the new style (a caption gone, a border added).
            SetWindowPos(wnd, nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                             SWP_ASYNCWINDOWPOS);
            return true;
        });
        done = sent.done;
        if (sent.done && !sent.ok)
            error = sent.error ? sent.error : ERROR_ACCESS_DENIED;
        break;
    }
    }
    if (!done) {
        outcome.error = "its program did not answer within 200 ms: the change may still come when it does";
        return outcome;
    }
    if (error) {
        outcome.error = error == ERROR_ACCESS_DENIED
                            ? "refused: " + SystemWords(error) + " (its program may run with higher rights)"
                            : SystemWords(error);
        return outcome;
    }

    // What changed: the asynchronous forms land when the program takes them,
    // which is waited for within the bound.
    std::vector<std::wstring> after = Read(wnd, facts);
    const ULONGLONG start = GetTickCount64();
    while (after == before && GetTickCount64() - start < kBoundMs) {
        Sleep(10);
        after = Read(wnd, facts);
    }
    outcome.ok = true;
    for (size_t i = 0; i < facts.size(); ++i)
        outcome.changes.push_back({facts[i]->name, before[i], after[i]});
    return outcome;
}

} // namespace WindowActions
