#include "core/WindowActions.h"

#include "base/Error.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "core/FactTable.h"
#include "core/StyleNames.h"
#include "core/Texts.h"
#include "core/WindowTree.h"

#include <cwctype>
#include <memory>
#include <thread>

namespace WindowActions {

namespace {

// What an action may wait for the window's program: as long as a text.
constexpr DWORD kBoundMs = 200;
constexpr const char* kNotTaken =
    "its program did not answer within 200 ms: the change may still come when it does";

struct VerbName {
    Verb verb;
    const char* word;
    bool takesValue;
    bool asked = true; // false: only an undo does it
};

constexpr VerbName kVerbs[] = {
    {Verb::Front, "front", false},     {Verb::Show, "show", false},         {Verb::Hide, "hide", false},
    {Verb::Minimize, "minimize", false}, {Verb::Maximize, "maximize", false}, {Verb::Restore, "restore", false},
    {Verb::Enable, "enable", false},   {Verb::Disable, "disable", false},   {Verb::Topmost, "topmost", false},
    {Verb::NoTopmost, "notopmost", false}, {Verb::Close, "close", false},   {Verb::Text, "text", true},
    {Verb::Move, "move", true},        {Verb::Style, "style", true},        {Verb::ExStyle, "exstyle", true},
    {Verb::Behind, "behind", true, false},
};

std::string Lower(std::wstring_view text)
{
    std::string lower;
    for (const wchar_t c : text)
        lower += static_cast<char>(c < 128 ? std::towlower(c) : L'?');
    return lower;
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

// The facts' JSON keys that each verb touches; "rect" and "rectInParent"
// are kept as the window is top-level or a child.
std::vector<const char*> TouchedKeys(Verb verb)
{
    switch (verb) {
    case Verb::Front:
    case Verb::Behind:
        return {"previous"};
    case Verb::Show:
    case Verb::Hide:
        return {"visible"};
    case Verb::Minimize:
    case Verb::Maximize:
    case Verb::Restore:
        return {"minimized", "maximized"};
    case Verb::Enable:
    case Verb::Disable:
        return {"enabled"};
    case Verb::Topmost:
    case Verb::NoTopmost:
        return {"topmost"};
    case Verb::Close:
        return {};
    case Verb::Text:
        return {"windowText"};
    case Verb::Move:
        return {"rect", "rectInParent"};
    case Verb::Style:
        return {"style", "clientRect"};
    case Verb::ExStyle:
        return {"exStyle"};
    }
    return {};
}

constexpr const char* kExists = "exists";

std::wstring Exists(bool exists)
{
    WindowFacts::Value value;
    value.yes = exists;
    return WindowFacts::Written(WindowFacts::Kind::YesNo, value);
}

std::vector<Change> Changes(Verb verb, const WindowFacts::Facts& before, const WindowFacts::Facts& after)
{
    std::vector<Change> changes;
    if (verb == Verb::Close) {
        changes.push_back({kExists, Exists(before.exists), Exists(after.exists)});
        return changes;
    }
    const std::wstring gone = base::WidenAscii(texts::TipWindowGone);
    for (const char* key : TouchedKeys(verb)) {
        const WindowFacts::Fact* fact = WindowFacts::FindFact(key);
        if (!fact || !WindowFacts::Applies(*fact, before))
            continue;
        changes.push_back({key, WindowFacts::Written(*fact, before),
                           after.exists ? WindowFacts::Written(*fact, after) : gone});
    }
    return changes;
}

bool OwnedBy(HWND wnd, HWND owner)
{
    for (HWND up = GetWindow(wnd, GW_OWNER); up; up = GetWindow(up, GW_OWNER))
        if (up == owner)
            return true;
    return false;
}

// Whether `wnd` is where bringing it to the front puts it: every window
// above it is one it owns (the system keeps those above their owner) or,
// for a window that is not topmost, a topmost one. Asks about the windows
// above it only up to the first that is neither.
bool AtFront(HWND wnd, DWORD exStyle)
{
    for (HWND above = GetWindow(wnd, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV))
        if (!OwnedBy(above, wnd) && ((exStyle & WS_EX_TOPMOST) || !(GetWindowLongW(above, GWL_EXSTYLE) & WS_EX_TOPMOST)))
            return false;
    return true;
}

// What the asynchronous forms change, read without asking the window
// anything: when it differs from before, the change has landed.
struct State {
    bool exists = false;
    HWND previous = nullptr;
    // Bringing to the front may leave the window just above unchanged (its
    // owned windows stay above it): whether it is at the front is kept too.
    bool atFront = false;
    // Showing and hiding change WS_VISIBLE (a child of a hidden window stays
    // unseen, shown or not); minimizing, maximizing and restoring change
    // WS_MINIMIZE and WS_MAXIMIZE.
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};

    static State Of(HWND wnd)
    {
        State state;
        state.exists = IsWindow(wnd) != FALSE;
        state.previous = GetWindow(wnd, GW_HWNDPREV);
        state.style = static_cast<DWORD>(GetWindowLongW(wnd, GWL_STYLE));
        state.exStyle = static_cast<DWORD>(GetWindowLongW(wnd, GWL_EXSTYLE));
        state.atFront = AtFront(wnd, state.exStyle);
        GetWindowRect(wnd, &state.rect);
        return state;
    }

    bool operator==(const State& other) const
    {
        return exists == other.exists && previous == other.previous && atFront == other.atFront &&
               style == other.style &&
               exStyle == other.exStyle && EqualRect(&rect, &other.rect);
    }
};

} // namespace

const RECT& PlaceOf(const WindowFacts::Facts& facts)
{
    return facts.child ? facts.rectInParent : facts.rect;
}

namespace {

// Whether the window already is as `action` would make it: nothing will
// land, and nothing is waited for.
bool AlreadySo(const Action& action, const State& state, const WindowFacts::Facts& before)
{
    switch (action.verb) {
    case Verb::Front:
        return state.atFront;
    case Verb::Behind:
        return state.previous == action.behind;
    case Verb::Show:
        return (state.style & WS_VISIBLE) != 0;
    case Verb::Hide:
        return (state.style & WS_VISIBLE) == 0;
    case Verb::Minimize:
        return (state.style & WS_MINIMIZE) != 0;
    case Verb::Maximize:
        return (state.style & WS_MAXIMIZE) != 0;
    case Verb::Restore:
        return (state.style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0;
    case Verb::Topmost:
    case Verb::NoTopmost:
        return ((state.exStyle & WS_EX_TOPMOST) != 0) == (action.verb == Verb::Topmost);
    case Verb::Move: {
        // Where a move puts it, as read before: a child's in its parent.
        const RECT& place = PlaceOf(before);
        return place.left == action.place.x && place.top == action.place.y &&
               (!action.size ||
                (place.right - place.left == action.size->cx && place.bottom - place.top == action.size->cy));
    }
    default:
        return false;
    }
}

bool Asynchronous(Verb verb)
{
    switch (verb) {
    case Verb::Text:
    case Verb::Enable:
    case Verb::Disable:
    case Verb::Style:
    case Verb::ExStyle:
        return false;
    default:
        return true;
    }
}

// What puts back what `verb` replaced, from the facts before it.
std::optional<Action> UndoOf(Verb verb, const WindowFacts::Facts& before)
{
    Action undo;
    switch (verb) {
    case Verb::Front:
    case Verb::Behind:
        if (!before.previous)
            undo.verb = Verb::Front;
        else {
            undo.verb = Verb::Behind;
            undo.behind = before.previous;
        }
        break;
    case Verb::Show:
    case Verb::Hide:
        undo.verb = before.visible ? Verb::Show : Verb::Hide;
        break;
    case Verb::Minimize:
    case Verb::Maximize:
    case Verb::Restore:
        undo.verb = before.minimized ? Verb::Minimize : before.maximized ? Verb::Maximize : Verb::Restore;
        break;
    case Verb::Enable:
    case Verb::Disable:
        undo.verb = before.enabled ? Verb::Enable : Verb::Disable;
        break;
    case Verb::Topmost:
    case Verb::NoTopmost:
        undo.verb = before.topmost ? Verb::Topmost : Verb::NoTopmost;
        break;
    case Verb::Close:
        return std::nullopt;
    case Verb::Text:
        undo.verb = Verb::Text;
        undo.text = before.text;
        break;
    case Verb::Move: {
        const RECT& r = PlaceOf(before);
        undo.verb = Verb::Move;
        undo.place = {r.left, r.top};
        undo.size = SIZE{r.right - r.left, r.bottom - r.top};
        break;
    }
    case Verb::Style:
        undo.verb = Verb::Style;
        undo.style.value = before.style;
        break;
    case Verb::ExStyle:
        undo.verb = Verb::ExStyle;
        undo.style.value = before.exStyle;
        break;
    }
    return undo;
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
Sent SendWithinBound(HWND wnd, Work work)
{
    // A window of this thread answers only when this thread takes its
    // messages: waiting for it here would wait out the bound for nothing.
    if (GetWindowThreadProcessId(wnd, nullptr) == GetCurrentThreadId()) {
        SetLastError(0);
        const bool ok = work();
        return {true, ok, GetLastError()};
    }
    // Shared with the thread, which may outlive the wait.
    struct Shared {
        HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        bool ok = false;
        DWORD error = 0;
        ~Shared()
        {
            if (done)
                CloseHandle(done);
        }
    };
    auto shared = std::make_shared<Shared>();
    if (!shared->done)
        return {true, false, GetLastError()};
    std::thread([shared, work] {
        SetLastError(0);
        shared->ok = work();
        shared->error = GetLastError();
        SetEvent(shared->done);
    }).detach();
    if (WaitForSingleObject(shared->done, kBoundMs) != WAIT_OBJECT_0)
        return {};
    return {true, shared->ok, shared->error};
}

std::string SystemWords(DWORD error)
{
    return base::Utf8(base::SystemErrorText(error));
}

} // namespace

std::variant<DWORD, std::string> StyleAfter(HWND wnd, const Action& action)
{
    const StyleEdit& edit = action.style;
    if (edit.value)
        return *edit.value;
    const bool extended = action.verb == Verb::ExStyle;
    DWORD style = static_cast<DWORD>(GetWindowLongW(wnd, extended ? GWL_EXSTYLE : GWL_STYLE));
    const std::wstring className = WindowTree::GetWndClassName(wnd);
    const auto find = [&](const std::string& name) {
        return extended ? StyleNames::FindExStyle(name) : StyleNames::FindWindowStyle(name, className);
    };
    for (const StyleEdit::Named& named : edit.names) {
        const StyleNames::Entry* entry = find(named.name);
        if (!entry)
            return "no style is named " + named.name + (extended ? "" : " for this window's class");
        if (named.add) {
            const DWORD mask = entry->mask ? entry->mask : entry->value;
            style = (style & ~mask) | entry->value;
        } else {
            if (entry->value == 0)
                return named.name + " is the absence of other bits: it cannot be removed, only replaced";
            style &= ~entry->value;
        }
    }
    return style;
}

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
        if (name.asked && word == name.word)
            found = &name;
    if (!found)
        return "no action is called " + base::Utf8(asked.substr(0, equals));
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
                return "move=" + base::Utf8(value) + ": not X,Y or X,Y,W,H";
            numbers.push_back(*number);
        }
        if (numbers.size() != 2 && numbers.size() != 4)
            return "move=" + base::Utf8(value) + ": not X,Y or X,Y,W,H";
        action.place = {numbers[0], numbers[1]};
        if (numbers.size() == 4) {
            if (numbers[2] < 0 || numbers[3] < 0)
                return "move=" + base::Utf8(value) + ": a width and a height are not negative";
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
                return std::string(found->word) + "=" + base::Utf8(value) + ": a name is missing";
            action.style.names.push_back({!remove, base::Utf8(part)});
        }
        return action;
    }
    default:
        return action;
    }
}

std::string Asked(const Action& action)
{
    std::string asked = VerbWord(action.verb);
    switch (action.verb) {
    case Verb::Text:
        asked.append("=").append(base::Utf8(action.text));
        break;
    case Verb::Move: {
        std::vector<long> numbers{action.place.x, action.place.y};
        if (action.size)
            numbers.insert(numbers.end(), {action.size->cx, action.size->cy});
        for (size_t i = 0; i < numbers.size(); ++i)
            asked.append(i ? "," : "=").append(std::to_string(numbers[i]));
        break;
    }
    case Verb::Style:
    case Verb::ExStyle: {
        asked += "=";
        if (action.style.value) {
            asked += base::StyleBits(*action.style.value);
            break;
        }
        for (size_t i = 0; i < action.style.names.size(); ++i) {
            asked += i ? "," : "";
            asked += action.style.names[i].add ? "+" : "-";
            asked += action.style.names[i].name;
        }
        break;
    }
    case Verb::Behind:
        asked.append("=").append(base::DollarHex(reinterpret_cast<std::uintptr_t>(action.behind)));
        break;
    default:
        break;
    }
    return asked;
}

Outcome Apply(HWND wnd, const Action& action)
{
    Outcome outcome;
    if (!wnd || !IsWindow(wnd)) {
        outcome.error = "the window no longer exists";
        return outcome;
    }
    // One action waits once at most: a program that did not answer when
    // its window's text was read for the facts before is sent nothing.
    WindowTree::WaitScope scope;
    const WindowFacts::Facts before = WindowFacts::Gather(wnd);
    const bool sends = !Asynchronous(action.verb);
    const DWORD thread = GetWindowThreadProcessId(wnd, nullptr);
    if (sends && (IsHungAppWindow(wnd) || WindowTree::WaitScope::Current()->HasFailedToAnswer(thread))) {
        outcome.error = "its program does not answer: nothing was sent";
        return outcome;
    }
    const State stateBefore = State::Of(wnd);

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
    case Verb::Behind:
        failed(SetWindowPos(wnd, action.behind, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | async));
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
        const Sent sent = SendWithinBound(wnd, [wnd, enable] {
            EnableWindow(wnd, enable);
            return true;
        });
        done = sent.done;
        break;
    }
    case Verb::Style:
    case Verb::ExStyle: {
        const int index = action.verb == Verb::ExStyle ? GWL_EXSTYLE : GWL_STYLE;
        const auto edited = StyleAfter(wnd, action);
        if (const auto* why = std::get_if<std::string>(&edited)) {
            outcome.error = *why;
            return outcome;
        }
        const DWORD style = std::get<DWORD>(edited);
        const Sent sent = SendWithinBound(wnd, [wnd, index, style] {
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
        WindowTree::WaitScope::Current()->FailedToAnswer(thread);
        outcome.error = kNotTaken;
        return outcome;
    }
    if (error) {
        outcome.error = error == ERROR_ACCESS_DENIED
                            ? "refused: " + SystemWords(error) + " (its program may run with higher rights)"
                            : SystemWords(error);
        return outcome;
    }

    // The asynchronous forms land when the program takes them: waited for
    // within the bound, looking only at what the window manager keeps.
    // A change that has not landed by then is not done (close excepted: its
    // program decides, and may ask its user first).
    if (Asynchronous(action.verb) && !AlreadySo(action, stateBefore, before)) {
        const ULONGLONG start = GetTickCount64();
        while (State::Of(wnd) == stateBefore && GetTickCount64() - start < kBoundMs)
            Sleep(5);
        if (action.verb != Verb::Close && State::Of(wnd) == stateBefore) {
            outcome.error = kNotTaken;
            return outcome;
        }
    }
    const WindowFacts::Facts after = WindowFacts::Gather(wnd);
    outcome.ok = true;
    outcome.changes = Changes(action.verb, before, after);
    outcome.undo = UndoOf(action.verb, before);
    return outcome;
}

void History::Add(HWND window, const Action& done, const Outcome& outcome)
{
    if (outcome.ok && outcome.undo)
        entries_.push_back({++made_, window, Asked(done), *outcome.undo});
}

void History::DropGone()
{
    std::erase_if(entries_, [](const Entry& entry) { return !IsWindow(entry.window); });
}

const History::Entry* History::Last()
{
    DropGone();
    return entries_.empty() ? nullptr : &entries_.back();
}

Outcome History::UndoLast()
{
    const Entry* last = Last();
    if (!last) {
        Outcome nothing;
        nothing.error = "nothing to undo";
        return nothing;
    }
    const Entry entry = *last;
    entries_.pop_back();
    return Apply(entry.window, entry.undo);
}

std::vector<History::Entry> History::Recent(size_t count)
{
    DropGone();
    std::vector<Entry> recent;
    for (auto entry = entries_.rbegin(); entry != entries_.rend() && recent.size() < count; ++entry)
        recent.push_back(*entry);
    return recent;
}

} // namespace WindowActions
