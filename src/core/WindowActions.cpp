#include "core/WindowActions.h"

#include "base/Error.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "core/FactTable.h"
#include "core/StyleNames.h"
#include "core/Texts.h"
#include "core/HandleNumber.h"
#include "core/WindowTree.h"

#include <cwctype>
#include <memory>
#include <thread>

namespace WindowActions {

namespace {

// What a send may wait for the window's program: as long as a text.
constexpr DWORD kBoundMs = 200;
constexpr const char* kNotAnswered =
    "sent, but its program did not answer within 200 ms: the change may still land when it does";
constexpr const char* kNotTaken =
    "posted, but its program has not taken it within 1.5 s: it may still land when it does";
constexpr const char* kNotClosed =
    "asked to close, but the window is still there after 1.5 s: its program decides (it may be asking its "
    "user), and may still close it";
constexpr const char* kNoAnswerNothingSent = "its program does not answer: nothing was sent";

struct VerbName {
    Verb verb;
    const char* word;
    const char* value = nullptr; // what follows "=", as --help says it; null: no value
};

// In the order --help names them.
constexpr VerbName kVerbs[] = {
    {Verb::Front, "front"},
    {Verb::Show, "show"},
    {Verb::Hide, "hide"},
    {Verb::Minimize, "minimize"},
    {Verb::Maximize, "maximize"},
    {Verb::Restore, "restore"},
    {Verb::Enable, "enable"},
    {Verb::Disable, "disable"},
    {Verb::Topmost, "topmost"},
    {Verb::NoTopmost, "notopmost"},
    {Verb::Close, "close"},
    {Verb::Text, "text", "TEXT"},
    {Verb::Move, "move", "X,Y[,W,H]"},
    {Verb::Style, "style", "+NAME,-NAME,... or VALUE"},
    {Verb::ExStyle, "exstyle", "+NAME,-NAME,... or VALUE"},
    {Verb::Behind, "behind", "HWND"},
};

std::string Lower(std::wstring_view text)
{
    std::string lower;
    for (const wchar_t c : text)
        lower += static_cast<char>(c < 128 ? std::towlower(c) : L'?');
    return lower;
}

// A coordinate or a size: decimal, within 32 bits.
std::optional<long> ParseCoordinate(std::wstring_view text)
{
    const auto value = HandleNumber::ParseDecimal(text, 0x7FFFFFFF);
    if (!value)
        return std::nullopt;
    return static_cast<long>(*value);
}

// A style value or bits in the forms the facts write them: "$50200004",
// "0x50200004" or decimal, within 32 bits; empty for anything else.
std::optional<DWORD> ParseStyleValue(std::wstring_view text)
{
    const bool hex = text.starts_with(L"$") || text.starts_with(L"0x") || text.starts_with(L"0X");
    if (hex) {
        const std::wstring_view digits = text.substr(text[0] == L'$' ? 1 : 2);
        if (digits.empty() || digits.size() > 8)
            return std::nullopt;
        const auto value = HandleNumber::ParseHandle(L"0x" + std::wstring(digits));
        if (!value)
            return std::nullopt;
        return static_cast<DWORD>(*value);
    }
    if (text.starts_with(L"-"))
        return std::nullopt;
    const auto value = HandleNumber::ParseDecimal(text, 0xFFFFFFFF);
    if (!value)
        return std::nullopt;
    return static_cast<DWORD>(*value);
}

// Whether a part of a style edit is meant as a number, not a name: names
// begin with a letter or "_".
bool LooksLikeNumber(std::wstring_view text)
{
    return !text.empty() && (text[0] == L'$' || (text[0] >= L'0' && text[0] <= L'9'));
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
    FactTable::Value value;
    value.yes = exists;
    return FactTable::Written(FactTable::Kind::YesNo, value);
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
        const FactTable::Fact* fact = FactTable::FindFact(key);
        if (!fact || !FactTable::Applies(*fact, before))
            continue;
        changes.push_back(
            {key, FactTable::Written(*fact, before), after.exists ? FactTable::Written(*fact, after) : gone});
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
        if (!OwnedBy(above, wnd) &&
            ((exStyle & WS_EX_TOPMOST) || !(GetWindowLongW(above, GWL_EXSTYLE) & WS_EX_TOPMOST)))
            return false;
    return true;
}

// A message-only window (or a child of one) has no place on the screen:
// nothing shows it.
bool MessageOnly(HWND wnd)
{
    return GetAncestor(GetAncestor(wnd, GA_ROOT), GA_PARENT) != GetDesktopWindow();
}

// What the posted changes change, read from the window manager alone
// (nothing asks the window): whether a change has landed is judged on it.
struct State {
    bool exists = false;
    HWND previous = nullptr;
    // Bringing to the front may leave the window just above unchanged (its
    // owned windows stay above it): whether it is at the front is kept.
    bool atFront = false;
    // Showing and hiding change WS_VISIBLE (a child of a hidden window stays
    // unseen, shown or not); minimizing, maximizing and restoring change
    // WS_MINIMIZE and WS_MAXIMIZE.
    DWORD style = 0;
    DWORD exStyle = 0;
    // Where a move puts it: a child's in its parent's client area.
    RECT place{};

    static State Of(HWND wnd)
    {
        State state;
        state.exists = IsWindow(wnd) != FALSE;
        state.previous = GetWindow(wnd, GW_HWNDPREV);
        state.style = static_cast<DWORD>(GetWindowLongW(wnd, GWL_STYLE));
        state.exStyle = static_cast<DWORD>(GetWindowLongW(wnd, GWL_EXSTYLE));
        state.atFront = AtFront(wnd, state.exStyle);
        GetWindowRect(wnd, &state.place);
        if (state.style & WS_CHILD)
            MapWindowPoints(nullptr, GetAncestor(wnd, GA_PARENT), reinterpret_cast<POINT*>(&state.place), 2);
        return state;
    }
};

bool AtPlace(const RECT& place, const Action& action)
{
    return place.left == action.place.x && place.top == action.place.y &&
           (!action.size ||
            (place.right - place.left == action.size->cx && place.bottom - place.top == action.size->cy));
}

// Whether the window, as `state` has it, is as `action` makes it, from
// what it was (`before`).
bool Reached(const Action& action, const State& state, const State& before)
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
        // Restored from minimized, a window that was maximized before it was
        // minimized is maximized again: the system's restore.
        if (before.style & WS_MINIMIZE)
            return (state.style & WS_MINIMIZE) == 0;
        return (state.style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0;
    case Verb::Topmost:
    case Verb::NoTopmost:
        return ((state.exStyle & WS_EX_TOPMOST) != 0) == (action.verb == Verb::Topmost);
    case Verb::Close:
        return !state.exists;
    case Verb::Move:
        return AtPlace(state.place, action);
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

// What a posted change came to, watched in the window manager.
enum class Landing {
    Reached, // as asked
    Other,   // taken, otherwise than asked (a move the window limits)
    NotYet,  // not taken within the wait
    Gone,    // the window went meanwhile (not by a close)
};

// `now` ends as the window was at the last look.
Landing WatchLanding(HWND wnd, const Action& action, const State& before, DWORD waitMs, State& now)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        now = State::Of(wnd);
        if (Reached(action, now, before))
            return Landing::Reached;
        if (!now.exists)
            return Landing::Gone;
        // A move is taken at once and whole: a place other than before is
        // the place the window took.
        if (action.verb == Verb::Move && !EqualRect(&now.place, &before.place))
            return Landing::Other;
        if (GetTickCount64() - start >= waitMs)
            return Landing::NotYet;
        Sleep(5);
    }
}

// What puts back what landed, from the facts before and after it.
std::optional<Action> UndoOf(Verb verb, const WindowFacts::Facts& before, const WindowFacts::Facts& after)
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
        // The window's own bit, as showing and hiding set it: a child of a
        // hidden window is not seen either way.
        undo.verb = (before.style & WS_VISIBLE) ? Verb::Show : Verb::Hide;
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
    case Verb::ExStyle: {
        // Only the bits the change changed go back: a bit its program
        // changed since (a window disabled by a modal dialog) stays.
        const bool extended = verb == Verb::ExStyle;
        const DWORD was = extended ? before.exStyle : before.style;
        const DWORD is = extended ? after.exStyle : after.style;
        undo.verb = verb;
        if (const DWORD set = was & ~is)
            undo.style.names.push_back({true, {}, set});
        if (const DWORD cleared = ~was & is)
            undo.style.names.push_back({false, {}, cleared});
        if (undo.style.names.empty())
            return std::nullopt;
        break;
    }
    }
    return undo;
}

// --- Sending within the bound ---

// Work that sends to the window's thread, run on a thread of its own: done
// within the bound, its result; else it finishes there, whenever the
// program answers, and the action says it is under way. The work owns
// whatever it sends (a text is a copy of its own), so that nothing it hands
// the program is freed while the program may still read it.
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

std::string Refused(DWORD error)
{
    return error == ERROR_ACCESS_DENIED ? "refused: " + SystemWords(error) + " (its program may run with higher rights)"
                                        : SystemWords(error);
}

} // namespace

const RECT& PlaceOf(const WindowFacts::Facts& facts)
{
    return facts.child ? facts.rectInParent : facts.rect;
}

const char* ResultWord(Result result)
{
    switch (result) {
    case Result::Done:
        return "done";
    case Result::Pending:
        return "pending";
    case Result::Failed:
        break;
    }
    return "failed";
}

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
        if (named.bits) {
            style = named.add ? style | *named.bits : style & ~*named.bits;
            continue;
        }
        const StyleNames::Entry* entry = find(named.name);
        if (!entry)
            return "no style is named " + named.name + (extended ? "" : " for this window's class");
        if (named.add) {
            const DWORD mask = entry->mask ? entry->mask : entry->value;
            style = (style & ~mask) | entry->value;
        } else if (entry->mask) {
            // A field holds one of its values: removing a name empties the
            // field only when the field holds that one.
            if ((style & entry->mask) != entry->value) {
                const std::vector<std::string> held = StyleNames::Name(
                    style & entry->mask,
                    extended ? std::vector<StyleNames::Entry>{} : StyleNames::ClassTable(className), style);
                return named.name + " is not set: its field holds " +
                       (held.empty() ? base::StyleBits(style & entry->mask) : held.front());
            }
            if (entry->value == 0)
                return named.name + " is the absence of other bits: it cannot be removed, only replaced";
            style &= ~entry->mask;
        } else {
            if (entry->value == 0)
                return named.name + " is the absence of other bits: it cannot be removed, only replaced";
            style &= ~entry->value;
        }
    }
    return style;
}

std::vector<std::string> ActionForms()
{
    std::vector<std::string> forms;
    for (const VerbName& name : kVerbs)
        forms.push_back(name.value ? std::string(name.word) + "=" + name.value : std::string(name.word));
    return forms;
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
        if (word == name.word)
            found = &name;
    if (!found)
        return "no action is called " + base::Utf8(asked.substr(0, equals));
    const bool takesValue = found->value != nullptr;
    if (takesValue != (equals != std::wstring_view::npos))
        return takesValue ? std::string(found->word) + " needs a value (" + found->word + "=...)"
                          : std::string(found->word) + " takes no value";
    Action action;
    action.verb = found->verb;
    if (!takesValue)
        return action;
    const std::wstring_view value = asked.substr(equals + 1);
    const std::string named = std::string(found->word) + "=" + base::Utf8(value);
    switch (action.verb) {
    case Verb::Text:
        action.text = value;
        return action;
    case Verb::Behind: {
        const auto handle = HandleNumber::ParseHandle(value);
        if (!handle || !*handle)
            return named + ": not a window handle";
        action.behind = reinterpret_cast<HWND>(*handle);
        return action;
    }
    case Verb::Move: {
        const auto parts = Split(value, L',');
        if (parts.size() != 2 && parts.size() != 4)
            return named + ": not X,Y or X,Y,W,H";
        std::vector<long> numbers;
        for (const std::wstring_view part : parts) {
            const auto number = ParseCoordinate(part);
            if (!number)
                return named + ": " + base::Utf8(part) + " is not a whole number within 32 bits";
            numbers.push_back(*number);
        }
        action.place = {numbers[0], numbers[1]};
        if (numbers.size() == 4) {
            if (numbers[2] < 0 || numbers[3] < 0)
                return named + ": a width and a height are not negative";
            action.size = SIZE{numbers[2], numbers[3]};
        }
        return action;
    }
    case Verb::Style:
    case Verb::ExStyle: {
        if (LooksLikeNumber(value)) {
            action.style.value = ParseStyleValue(value);
            if (!action.style.value)
                return named + ": not a style value ($50200004, 0x50200004 or decimal, within 32 bits)";
            return action;
        }
        for (std::wstring_view part : Split(value, L',')) {
            const bool remove = !part.empty() && part[0] == L'-';
            if (!part.empty() && (part[0] == L'-' || part[0] == L'+'))
                part.remove_prefix(1);
            if (part.empty())
                return named + ": a name is missing";
            if (LooksLikeNumber(part)) {
                const auto bits = ParseStyleValue(part);
                if (!bits)
                    return named + ": " + base::Utf8(part) + " is not a style value within 32 bits";
                action.style.names.push_back({!remove, {}, bits});
            } else {
                action.style.names.push_back({!remove, base::Utf8(part), std::nullopt});
            }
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
            const StyleEdit::Named& named = action.style.names[i];
            asked += i ? "," : "";
            asked += named.add ? "+" : "-";
            asked += named.bits ? base::StyleBits(*named.bits) : named.name;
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

bool AlreadySo(HWND wnd, const Action& action)
{
    const State state = State::Of(wnd);
    return Asynchronous(action.verb) && action.verb != Verb::Close && Reached(action, state, state);
}

Outcome Apply(HWND wnd, const Action& action)
{
    Outcome outcome;
    if (!wnd || !IsWindow(wnd)) {
        outcome.error = "the window no longer exists";
        return outcome;
    }
    // One step waits on a program once at most: a program that let a bound
    // run out earlier in the step is sent nothing and waited for no more.
    WindowText::WaitScope scope;
    WindowText::WaitScope& step = *WindowText::WaitScope::Current();
    const DWORD thread = GetWindowThreadProcessId(wnd, nullptr);
    const bool hung = IsHungAppWindow(wnd) != FALSE;
    const bool posted = Asynchronous(action.verb);

    if (posted && MessageOnly(wnd) && action.verb != Verb::Close && action.verb != Verb::Move &&
        action.verb != Verb::Behind && action.verb != Verb::Hide && action.verb != Verb::NoTopmost) {
        outcome.error = "a message-only window has no place on the screen: nothing shows it";
        return outcome;
    }
    // What is posted needs nothing of the window's program: the facts
    // before and after are read from the window manager alone. A text is
    // read from the window (it is what the undo puts back), and a program
    // that does not answer for it is sent nothing.
    const bool asksText = action.verb == Verb::Text;
    const auto gather = [&] { return asksText ? WindowFacts::Gather(wnd) : WindowFacts::GatherUnasked(wnd); };
    const WindowFacts::Facts before = gather();
    if (!posted && (hung || step.HasFailedToAnswer(thread))) {
        outcome.error = kNoAnswerNothingSent;
        return outcome;
    }
    const State stateBefore = State::Of(wnd);

    bool answered = true;
    DWORD error = 0;
    const auto failed = [&](BOOL result) {
        if (!result)
            error = GetLastError() ? GetLastError() : ERROR_ACCESS_DENIED;
    };
    const UINT async = SWP_ASYNCWINDOWPOS | SWP_NOACTIVATE;
    switch (action.verb) {
    case Verb::Front:
        failed(SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_ASYNCWINDOWPOS));
        if (!error && !(stateBefore.style & WS_CHILD))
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
        struct Reply {
            bool refused = false;
        };
        auto reply = std::make_shared<Reply>();
        const Sent sent = SendWithinBound(wnd, [wnd, text = action.text, reply] {
            // Unbounded here, on the sending thread alone: the text it hands
            // the window lives until the window has taken it.
            reply->refused = SendMessageW(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) == FALSE;
            return true;
        });
        answered = sent.done;
        if (sent.done && reply->refused) {
            outcome.error = "the window refused the text";
            return outcome;
        }
        break;
    }
    case Verb::Enable:
    case Verb::Disable: {
        const bool enable = action.verb == Verb::Enable;
        answered = SendWithinBound(wnd, [wnd, enable] {
                       EnableWindow(wnd, enable);
                       return true;
                   }).done;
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
        answered = sent.done;
        if (sent.done && !sent.ok)
            error = sent.error ? sent.error : ERROR_ACCESS_DENIED;
        break;
    }
    }
    if (error) {
        outcome.error = Refused(error);
        return outcome;
    }
    if (!answered) {
        step.FailedToAnswer(thread);
        outcome.result = Result::Pending;
        outcome.error = kNotAnswered;
        return outcome;
    }

    // A posted change lands when the program takes it: watched in the
    // window manager for as long as a busy program may take, and not at all
    // for a hung one or one that let a bound run out in this step.
    const bool alreadySo = posted && Reached(action, stateBefore, stateBefore);
    if (posted && !alreadySo) {
        const bool waits = !hung && !step.HasFailedToAnswer(thread);
        State landed;
        const Landing landing = WatchLanding(wnd, action, stateBefore, waits ? kLandingMs : 0, landed);
        if (landing == Landing::Gone) {
            outcome.error = "the window was destroyed meanwhile";
            return outcome;
        }
        if (landing == Landing::NotYet) {
            step.FailedToAnswer(thread);
            outcome.result = Result::Pending;
            outcome.error = action.verb == Verb::Close ? kNotClosed : kNotTaken;
            return outcome;
        }
        if (landing == Landing::Other) {
            const RECT& place = landed.place;
            outcome.error = "the window took (" + std::to_string(place.left) + "," + std::to_string(place.top) + ") " +
                            std::to_string(place.right - place.left) + "x" + std::to_string(place.bottom - place.top) +
                            ", not the place asked: it limits its place or size";
        }
    }
    const WindowFacts::Facts after = gather();
    outcome.result = outcome.error.empty() ? Result::Done : Result::Failed;
    outcome.changes = Changes(action.verb, before, after);
    // A window that already was as asked was not changed: nothing to undo.
    if (!alreadySo)
        outcome.undo = UndoOf(action.verb, before, after);
    return outcome;
}

Identity Identity::Of(HWND wnd)
{
    Identity identity;
    identity.thread = GetWindowThreadProcessId(wnd, &identity.process);
    identity.className = WindowTree::GetWndClassName(wnd);
    return identity;
}

bool Identity::Names(HWND wnd) const
{
    if (!thread || !IsWindow(wnd))
        return false;
    DWORD processNow = 0;
    const DWORD threadNow = GetWindowThreadProcessId(wnd, &processNow);
    return threadNow == thread && processNow == process && WindowTree::GetWndClassName(wnd) == className;
}

void History::Add(HWND window, const Action& done, const Outcome& outcome)
{
    if (outcome.undo && !outcome.changes.empty())
        entries_.push_back({++made_, window, Identity::Of(window), Asked(done), *outcome.undo});
}

const History::Entry* History::Last() const
{
    return entries_.empty() ? nullptr : &entries_.back();
}

Outcome History::UndoLast()
{
    Outcome outcome;
    if (entries_.empty()) {
        outcome.error = "nothing to undo";
        return outcome;
    }
    const Entry entry = entries_.back();
    if (!entry.identity.Names(entry.window)) {
        entries_.pop_back();
        outcome.error = kWindowGone;
        return outcome;
    }
    outcome = Apply(entry.window, entry.undo);
    if (outcome.result != Result::Failed || !outcome.changes.empty())
        entries_.pop_back();
    return outcome;
}

std::vector<History::Entry> History::Recent(size_t count)
{
    std::erase_if(entries_, [](const Entry& entry) { return !entry.identity.Names(entry.window); });
    std::vector<Entry> recent;
    for (auto entry = entries_.rbegin(); entry != entries_.rend() && recent.size() < count; ++entry)
        recent.push_back(*entry);
    return recent;
}

} // namespace WindowActions
