// wintree-dump --act on the windows of the fixture program (another
// process): each action's effect as the window manager reports it and the
// line that says it, style edits by name and by value, the frame redrawn,
// a hung program, a window that is gone, and --find with several matches.

#include "base/Numbers.h"
#include "base/Text.h"
#include "core/WindowActions.h"
#include "core/WindowTree.h"
#include "dump/CommandLine.h"
#include "dump/Dump.h"
#include "support/ConsoleRun.h"
#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/FixtureWindows.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using nlohmann::json;

std::wstring Handle(HWND wnd)
{
    return std::to_wstring(static_cast<long long>(fixture::Data(wnd)));
}

Dump::Outcome Act(HWND wnd, std::initializer_list<std::wstring> actions, bool asJson = false)
{
    std::vector<std::wstring> args{L"--window", Handle(wnd)};
    for (const std::wstring& action : actions) {
        args.push_back(L"--act");
        args.push_back(action);
    }
    if (asJson)
        args.push_back(L"--json");
    return Dump::Run(args);
}

RECT PlaceInParent(HWND wnd)
{
    RECT rect{};
    GetWindowRect(wnd, &rect);
    MapWindowPoints(nullptr, GetAncestor(wnd, GA_PARENT), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

struct ActOnWindow : ::testing::Test {
    desktop::Program program{L"wintree_fixture.exe", L"PickFixture", L""};
    HWND root = program.MainWindow();
    HWND child = FindWindowExW(root, nullptr, nullptr, L"child");
    HWND hidden = FindWindowExW(root, nullptr, nullptr, L"hidden");
};

// Each action: the line that says what changed, and the window manager's
// word on it. (Topmost is not among them: Wine's window manager does not
// make another program's window topmost, whoever asks.)
TEST_F(ActOnWindow, EachActionChangesWhatItSaysOnWine)
{
    struct Case {
        const char* what;
        HWND ActOnWindow::*window;
        const wchar_t* action;
        const char* line; // what the line says changed
        std::function<bool(HWND)> done;
    } cases[] = {
        {"hide", &ActOnWindow::child, L"hide", "visible: yes -> no", [](HWND w) { return !IsWindowVisible(w); }},
        {"show", &ActOnWindow::child, L"show", "visible: no -> yes",
         [](HWND w) { return IsWindowVisible(w) != FALSE; }},
        {"disable", &ActOnWindow::child, L"disable", "enabled: yes -> no", [](HWND w) { return !IsWindowEnabled(w); }},
        {"enable", &ActOnWindow::child, L"enable", "enabled: no -> yes",
         [](HWND w) { return IsWindowEnabled(w) != FALSE; }},
        {"minimize", &ActOnWindow::root, L"minimize", "minimized: no -> yes",
         [](HWND w) { return IsIconic(w) != FALSE; }},
        {"restore", &ActOnWindow::root, L"restore", "minimized: yes -> no", [](HWND w) { return !IsIconic(w); }},
        {"maximize", &ActOnWindow::root, L"maximize", "maximized: no -> yes",
         [](HWND w) { return IsZoomed(w) != FALSE; }},
        {"restore again", &ActOnWindow::root, L"restore", "maximized: yes -> no", [](HWND w) { return !IsZoomed(w); }},
        // Restored from minimized, a window maximized before is maximized again.
        {"maximize once more", &ActOnWindow::root, L"maximize", "maximized: no -> yes",
         [](HWND w) { return IsZoomed(w) != FALSE; }},
        {"minimize it maximized", &ActOnWindow::root, L"minimize", "minimized: no -> yes",
         [](HWND w) { return IsIconic(w) != FALSE; }},
        {"restore it to maximized", &ActOnWindow::root, L"restore", "minimized: yes -> no",
         [](HWND w) { return !IsIconic(w) && IsZoomed(w); }},
        {"restore it to its size", &ActOnWindow::root, L"restore", "maximized: yes -> no",
         [](HWND w) { return !IsZoomed(w); }},
        {"text", &ActOnWindow::child, L"text=Hello \u2713", "windowText: child -> Hello \xE2\x9C\x93",
         [](HWND w) {
             wchar_t text[32] = L"";
             InternalGetWindowText(w, text, 32);
             return std::wstring(text) == L"Hello \u2713";
         }},
        {"move a child in its parent", &ActOnWindow::child, L"move=5,6,120,90",
         "rectInParent: (10,10)-(310,210) 300\xC3\x97"
         "200 -> (5,6)-(125,96) 120\xC3\x97"
         "90",
         [](HWND w) {
             const RECT r = PlaceInParent(w);
             return r.left == 5 && r.top == 6 && r.right == 125 && r.bottom == 96;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND wnd = this->*c.window;
        const Dump::Outcome outcome = Act(wnd, {c.action});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        EXPECT_NE(outcome.out.find(c.line), std::string::npos) << outcome.out;
        EXPECT_TRUE(desktop::WaitUntil([&] { return c.done(wnd); }, 2000)) << "the window manager says otherwise";
    }
}

// A posted change is done once the window manager has it, also where
// nothing moves on the screen: showing a child of a hidden window sets its
// WS_VISIBLE though it stays unseen. Bringing a window with an owned window
// to the front, over another window and below a topmost one, leaves its
// owned window just above it, as before: done all the same; and again, it
// is at the front already.
TEST_F(ActOnWindow, APostedChangeIsDoneOnceTheWindowManagerHasItOnWine)
{
    ASSERT_EQ(Act(root, {L"hide"}).exitCode, 0);
    ASSERT_EQ(Act(child, {L"hide"}).exitCode, 0);
    const Dump::Outcome shown = Act(child, {L"show"});
    EXPECT_EQ(shown.exitCode, 0) << shown.errors;
    EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(IsWindowVisible(child));
    ASSERT_EQ(Act(root, {L"show"}).exitCode, 0);

    base::UniqueWindow over = fixture::TopLevel(true, nullptr, "over");
    SetWindowPos(over.Get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    base::UniqueWindow topmost = fixture::TopLevel(true, nullptr, "topmost");
    SetWindowPos(topmost.Get(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(GetWindowLongW(topmost.Get(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    const HWND owned = FindWindowW(L"PickFixture", L"owned");
    ASSERT_TRUE(owned && GetWindow(owned, GW_OWNER) == root);
    for (const char* time : {"first", "again"}) {
        SCOPED_TRACE(time);
        const Dump::Outcome front = Act(root, {L"front"});
        EXPECT_EQ(front.exitCode, 0) << front.errors;
        std::vector<HWND> above;
        for (HWND wnd = GetWindow(root, GW_HWNDPREV); wnd; wnd = GetWindow(wnd, GW_HWNDPREV))
            if (IsWindowVisible(wnd))
                above.push_back(wnd);
        for (HWND wnd : above)
            EXPECT_TRUE(wnd == owned || (GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST)) << wnd;
    }
}

// Every change kept in a session is undone, newest first, back to what
// the window was before it: as the window manager reports it, not as the
// change said. Close is not kept; nothing is left to undo at the end.
TEST_F(ActOnWindow, UndoPutsBackWhatEachChangeReplacedOnWine)
{
    struct Case {
        const char* what;
        HWND ActOnWindow::*window;
        const wchar_t* action;
        std::function<std::wstring(HWND)> state; // what the action changes, as the window manager has it
    } cases[] = {
        {"hide", &ActOnWindow::child, L"hide", [](HWND w) { return std::to_wstring(IsWindowVisible(w)); }},
        {"show", &ActOnWindow::hidden, L"show", [](HWND w) { return std::to_wstring(IsWindowVisible(w)); }},
        {"disable", &ActOnWindow::child, L"disable", [](HWND w) { return std::to_wstring(IsWindowEnabled(w)); }},
        {"minimize", &ActOnWindow::root, L"minimize", [](HWND w) { return std::to_wstring(IsIconic(w)); }},
        {"maximize", &ActOnWindow::root, L"maximize", [](HWND w) { return std::to_wstring(IsZoomed(w)); }},
        {"text", &ActOnWindow::child, L"text=changed",
         [](HWND w) {
             wchar_t text[32] = L"";
             InternalGetWindowText(w, text, 32);
             return std::wstring(text);
         }},
        {"move", &ActOnWindow::child, L"move=5,6,120,90",
         [](HWND w) {
             const RECT r = PlaceInParent(w);
             return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L"," +
                    std::to_wstring(r.bottom);
         }},
        {"style", &ActOnWindow::root, L"style=-WS_CAPTION",
         [](HWND w) { return std::to_wstring(GetWindowLongW(w, GWL_STYLE)); }},
        {"exstyle", &ActOnWindow::root, L"exstyle=+WS_EX_LAYERED",
         [](HWND w) { return std::to_wstring(GetWindowLongW(w, GWL_EXSTYLE)); }},
        {"front", &ActOnWindow::hidden, L"front",
         [](HWND w) { return std::to_wstring(reinterpret_cast<std::uintptr_t>(GetWindow(w, GW_HWNDPREV))); }},
    };
    WindowActions::History history;
    std::vector<std::wstring> before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND wnd = this->*c.window;
        before.push_back(c.state(wnd));
        const auto parsed = WindowActions::Parse(c.action);
        ASSERT_TRUE(std::holds_alternative<WindowActions::Action>(parsed));
        const WindowActions::Action& action = std::get<WindowActions::Action>(parsed);
        const WindowActions::Outcome outcome = WindowActions::Apply(wnd, action);
        ASSERT_TRUE(outcome.Done()) << outcome.error;
        history.Add(wnd, action, outcome);
        EXPECT_TRUE(desktop::WaitUntil([&] { return c.state(wnd) != before.back(); }, 2000)) << "not done";
    }
    const auto close = WindowActions::Parse(L"close");
    const HWND owned = FindWindowW(L"PickFixture", L"owned");
    ASSERT_TRUE(owned);
    history.Add(owned, std::get<WindowActions::Action>(close),
                WindowActions::Apply(owned, std::get<WindowActions::Action>(close)));

    for (size_t i = std::size(cases); i-- > 0;) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(history.Last());
        EXPECT_EQ(history.Last()->asked, base::Utf8(c.action));
        const WindowActions::Outcome undone = history.UndoLast();
        EXPECT_TRUE(undone.Done()) << undone.error;
        const HWND wnd = this->*c.window;
        EXPECT_TRUE(desktop::WaitUntil([&] { return c.state(wnd) == before[i]; }, 2000))
            << "now " << base::Utf8(c.state(wnd)) << ", before " << base::Utf8(before[i]);
    }
    EXPECT_FALSE(history.Last());
    EXPECT_FALSE(history.UndoLast().Done());
}

// Styles by name (the class's own and WS_), by value with bits no name
// covers, and the frame drawn anew: without a caption, the client area grows.
TEST_F(ActOnWindow, StyleEditsByNameAndByValueOnWine)
{
    RECT client{};
    GetClientRect(root, &client);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(root, GWL_STYLE));
    ASSERT_TRUE(style & WS_CAPTION);

    Dump::Outcome outcome = Act(root, {L"style=-WS_CAPTION"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_EQ(GetWindowLongW(root, GWL_STYLE) & WS_CAPTION, 0);
    EXPECT_TRUE(desktop::WaitUntil([&] {
        RECT now{};
        GetClientRect(root, &now);
        return now.bottom > client.bottom;
    })) << "the frame was not drawn anew";

    outcome = Act(root, {L"style=+WS_CAPTION", L"exstyle=+WS_EX_LAYERED"}, true);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(root, GWL_STYLE)), style);
    EXPECT_TRUE(GetWindowLongW(root, GWL_EXSTYLE) & WS_EX_LAYERED);
    const size_t lineEnd = outcome.out.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    const json first = json::parse(outcome.out.substr(0, lineEnd));
    EXPECT_EQ(first["action"], "style=+WS_CAPTION");
    EXPECT_EQ(first["ok"], true);
    EXPECT_EQ(first["outcome"], "done");
    EXPECT_EQ(first["after"]["style"].get<std::string>().find("$14CF0000"), 0u) << first.dump();
    EXPECT_TRUE(first["error"].is_null());

    // Names apply in the order asked: the border added after the caption's
    // bits went stays, and the line says the action as it was asked.
    outcome = Act(root, {L"style=-WS_CAPTION,+WS_BORDER"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(root, GWL_STYLE)) & WS_CAPTION, static_cast<DWORD>(WS_BORDER));
    EXPECT_NE(outcome.out.find("style=-WS_CAPTION,+WS_BORDER"), std::string::npos) << outcome.out;

    // A bit that no name covers is set and shown, not dropped.
    outcome = Act(child, {L"style=0x50800001"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)), 0x50800001u);
    EXPECT_NE(outcome.out.find("-> $50800001 "), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("0x00000001"), std::string::npos) << outcome.out;
}

// What cannot be done says why and ends with 1; a bad action is a bad
// command line (2).
TEST_F(ActOnWindow, RefusalsAndBadActionsOnWine)
{
    const HWND gone = [] {
        base::UniqueWindow wnd = fixture::TopLevel(false);
        return wnd.Get();
    }();
    struct Case {
        std::vector<std::wstring> args;
        int exitCode;
        const char* error;
    } cases[] = {
        {{L"--window", Handle(gone), L"--act", L"hide"}, 1, "is not a window"},
        {{L"--window", Handle(root), L"--act", L"style=+WS_NOSUCH"}, 1, "no style is named WS_NOSUCH"},
        {{L"--window", Handle(root), L"--act", L"jump"}, 2, "--act jump: no action is called jump"},
        {{L"--window", Handle(root), L"--act", L"move=1"}, 2, "not X,Y or X,Y,W,H"},
        {{L"--window", Handle(root), L"--act", L"text"}, 2, "text needs a value"},
        {{L"--act", L"hide"}, 2, "--act needs --window HWND or --find TEXT"},
        {{L"--window", Handle(root), L"--act", L"hide", L"--details"}, 2, "--details cannot be used with --act"},
        {{L"--all", L"--find", L"x"}, 2, "--all goes only with --act"},
        // A report that cannot be written is refused before anything is done.
        {{L"--window", Handle(root), L"--act", L"hide", L"--output", L"."}, 1, "cannot write ."},
    };
    for (const Case& c : cases) {
        const Dump::Outcome outcome = Dump::Run(c.args);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.error;
        EXPECT_NE(outcome.errors.find(c.error), std::string::npos) << outcome.errors;
    }
    EXPECT_TRUE(IsWindowVisible(root)) << "nothing was done";
}

// --find that matches several windows acts on none without --all, on every
// one with it; the real program, as a script runs it.
TEST_F(ActOnWindow, FindActsOnOneOrWithAllOnEveryMatchOnWine)
{
    const std::wstring find = L"--find owned --act hide";
    const desktop::ConsoleResult refused = desktop::RunConsole(L"wintree-dump.exe", find);
    EXPECT_EQ(refused.exitCode, 2u);
    EXPECT_NE(refused.errors.find("matches 2 windows: add --all"), std::string::npos) << refused.errors;
    const HWND owned = FindWindowW(L"PickFixture", L"owned");
    ASSERT_TRUE(owned);
    EXPECT_TRUE(IsWindowVisible(owned));

    const desktop::ConsoleResult all = desktop::RunConsole(L"wintree-dump.exe", L"--find \"owned hidden\" --act show");
    EXPECT_EQ(all.exitCode, 0u) << all.errors;
    EXPECT_NE(all.out.find("visible: no -> yes"), std::string::npos) << all.out;
    const desktop::ConsoleResult close = desktop::RunConsole(L"wintree-dump.exe", L"--find owned --all --act close");
    EXPECT_EQ(close.exitCode, 0u) << close.errors;
    EXPECT_TRUE(desktop::WaitUntil([&] { return !IsWindow(owned); })) << "closed, the program destroys it";
}

// A program that does not answer: what must be sent is not, and is said
// at once; what is posted is posted and said to be pending, without a
// wait for a program the system takes for hung; a close is pending too
// (its program decides). Had one of these waited on the program, the test
// would not end.
TEST(ActOnHung, NothingWaitsOnAProgramThatDoesNotAnswerOnWine)
{
    endtoend::HungProgram hung;
    ASSERT_TRUE(hung.Hung());
    // The first send of a step waits its bound and is pending; the program
    // is sent nothing more in the step. A text is read before it is sent,
    // and a program silent for the read is sent nothing.
    const Dump::Outcome sent = Act(hung.child, {L"disable", L"text=x", L"style=+WS_BORDER"});
    EXPECT_EQ(sent.exitCode, 1) << sent.out;
    EXPECT_NE(sent.out.find("disable\tpending: sent"), std::string::npos) << sent.out;
    EXPECT_NE(sent.out.find("text=x\tfailed: its program does not answer: nothing was sent"), std::string::npos)
        << sent.out;
    EXPECT_NE(sent.out.find("style=+WS_BORDER\tfailed: its program does not answer: nothing was sent"),
              std::string::npos)
        << sent.out;
    const Dump::Outcome read = Act(hung.child, {L"text=x"});
    EXPECT_NE(read.out.find("text=x\tfailed: its program does not answer: nothing was sent"), std::string::npos)
        << read.out;
    const Dump::Outcome posted = Act(hung.root, {L"hide", L"minimize", L"close"}, true);
    EXPECT_EQ(posted.exitCode, 1) << posted.out;
    size_t lines = 0;
    for (size_t at = 0; at < posted.out.size(); at = posted.out.find('\n', at) + 1, ++lines) {
        const json line = json::parse(posted.out.substr(at, posted.out.find('\n', at) - at));
        EXPECT_EQ(line["outcome"], "pending") << line.dump();
        EXPECT_EQ(line["ok"], false) << line.dump();
        EXPECT_TRUE(line["undo"].is_null()) << line.dump();
    }
    EXPECT_EQ(lines, 3u) << posted.out;
    hung.program.Kill();
}

} // namespace

namespace {

// The "acting" fixture: a program whose thread is busy for a second after
// any of its windows is hidden, and windows that take a change otherwise
// than asked.
struct ActOnBusy : ::testing::Test {
    desktop::Program program{L"wintree_fixture.exe", L"Twin 1", L"acting"};
    HWND twin1 = program.MainWindow();
    HWND twin2 = FindWindowW(L"ActFixture", L"Twin 2");
    HWND slow = [] {
        HWND found = nullptr;
        desktop::WaitUntil([&] { return (found = FindWindowW(L"ActFixture", L"Slow")) != nullptr; });
        return found;
    }();

    HWND Named(const wchar_t* text) const { return FindWindowW(L"ActFixture", text); }
};

// The real program, as a script runs it: two windows of one program hidden
// in one command while the program is busy after the first; both found
// again hidden and shown; hidden and shown again in one command. Each
// change lands within the wait that a busy program is given.
TEST_F(ActOnBusy, ABusyProgramTakesEveryChangeOfOneCommandOnWine)
{
    const desktop::ConsoleResult hidden = desktop::RunConsole(L"wintree-dump.exe", L"--find Twin --all --act hide");
    EXPECT_EQ(hidden.exitCode, 0u) << hidden.out << hidden.errors;
    EXPECT_EQ(std::count(hidden.out.begin(), hidden.out.end(), '\n'), 2) << hidden.out;
    EXPECT_EQ(hidden.out.find("pending"), std::string::npos) << hidden.out;
    EXPECT_FALSE(IsWindowVisible(twin1));
    EXPECT_FALSE(IsWindowVisible(twin2));
    // Once the program is idle again: a program found busy by the search of
    // a command is waited for once, by the search.
    ASSERT_TRUE(desktop::WaitUntil([&] {
        DWORD_PTR answer = 0;
        return SendMessageTimeoutW(twin1, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 100, &answer) != 0;
    }));

    // Hidden top-level windows are found, marked as hidden.
    const desktop::ConsoleResult found = desktop::RunConsole(L"wintree-dump.exe", L"--find Twin");
    EXPECT_EQ(found.exitCode, 0u) << found.errors;
    EXPECT_NE(found.out.find("ActFixture$"), std::string::npos) << found.out;
    const desktop::ConsoleResult shown = desktop::RunConsole(L"wintree-dump.exe", L"--find Twin --all --act show");
    EXPECT_EQ(shown.exitCode, 0u) << shown.out << shown.errors;
    EXPECT_TRUE(IsWindowVisible(twin1));
    EXPECT_TRUE(IsWindowVisible(twin2));

    const Dump::Outcome twice = Act(twin1, {L"hide", L"show"});
    EXPECT_EQ(twice.exitCode, 0) << twice.out << twice.errors;
    EXPECT_NE(twice.out.find("visible: yes -> no"), std::string::npos) << twice.out;
    EXPECT_NE(twice.out.find("visible: no -> yes"), std::string::npos) << twice.out;
    EXPECT_TRUE(IsWindowVisible(twin1));
}

// Done means the state asked for was reached: a close waits for the window
// to go, and is pending while its program keeps it; a window that cannot
// be shown, or that limits its size, says so.
TEST_F(ActOnBusy, EachOutcomeIsToldAsItLandsOnWine)
{
    const struct Case {
        const char* what;
        const wchar_t* window;
        const wchar_t* action;
        const char* outcome;
        const char* says; // in the line
        bool undo;        // an undo is kept
    } cases[] = {
        {"a close that lands", L"Closes", L"close", "done", "\"after\":{\"exists\":\"no\"}", false},
        {"a close its program declines", L"Asks", L"close", "pending", "its program decides", false},
        {"a message-only window shown", L"act worker", L"show", "failed", "message-only", false},
        {"a move below the least size", L"Least", L"move=10,10,10,10", "failed", "200x150", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND wnd = nullptr;
        if (std::wstring(c.window) == L"act worker")
            wnd = FindWindowExW(HWND_MESSAGE, nullptr, L"ActFixture", c.window);
        else
            wnd = Named(c.window);
        ASSERT_TRUE(wnd);
        const Dump::Outcome outcome = Act(wnd, {c.action}, true);
        EXPECT_EQ(outcome.exitCode, std::string(c.outcome) == "done" ? 0 : 1) << outcome.out;
        const json line = json::parse(outcome.out);
        EXPECT_EQ(line["outcome"], c.outcome) << line.dump();
        EXPECT_NE(line.dump().find(c.says), std::string::npos) << line.dump();
        EXPECT_EQ(!line["undo"].is_null(), c.undo) << line.dump();
    }
    EXPECT_FALSE(Named(L"Closes"));
    EXPECT_TRUE(Named(L"Asks"));
    RECT least{};
    GetWindowRect(Named(L"Least"), &least);
    EXPECT_EQ(least.right - least.left, 200);
}

// What must be sent waits the bound, judged from outside: a window that
// takes three seconds to take a text costs the command well under that,
// and is said to be pending.
TEST_F(ActOnBusy, ASendWaitsOnlyItsBoundOnWine)
{
    ASSERT_TRUE(slow);
    const ULONGLONG start = GetTickCount64();
    const desktop::ConsoleResult sent =
        desktop::RunConsole(L"wintree-dump.exe", L"--window " + Handle(slow) + L" --act text=later");
    const ULONGLONG took = GetTickCount64() - start;
    EXPECT_EQ(sent.exitCode, 1u) << sent.out;
    EXPECT_NE(sent.out.find("pending: sent"), std::string::npos) << sent.out;
    EXPECT_LT(took, 2500u) << "the send was waited for beyond its bound";
    // The text lands when the program takes it.
    EXPECT_TRUE(desktop::WaitUntil([&] {
        wchar_t text[16] = L"";
        InternalGetWindowText(slow, text, 16);
        return std::wstring(text) == L"later";
    }));
}

} // namespace

// Values are taken strictly, and the forms the tool writes are taken back:
// a `before` style value or an `undo` value fed back as it was written.
TEST_F(ActOnWindow, ValuesAreTakenStrictlyAndTheirWrittenFormsBackOnWine)
{
    const struct {
        std::vector<std::wstring> args;
        const char* named;
    } refused[] = {
        {{L"--window", Handle(root), L"--act", L"move=99999999999,0"}, "99999999999"},
        {{L"--window", Handle(root), L"--act", L"move=0,0,10,-1"}, "not negative"},
        {{L"--by-program", L"--pid", L"-1"}, "--pid -1"},
        {{L"--by-program", L"--pid", L"0"}, "--pid 0"},
        {{L"--window", Handle(root), L"--act", L"style=0x"}, "style=0x"},
        {{L"--window", Handle(root), L"--act", L"style=0xZZ"}, "style=0xZZ"},
        {{L"--window", Handle(root), L"--act", L"style=0x100000000"}, "style=0x100000000"},
        {{L"--window", Handle(root), L"--act", L"exstyle=0xG"}, "exstyle=0xG"},
        {{L"--window", Handle(root), L"--act", L"style=+0xZZ"}, "0xZZ"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.named);
        const Dump::Outcome outcome = Dump::Run(c.args);
        EXPECT_EQ(outcome.exitCode, 2) << outcome.out;
        EXPECT_NE(outcome.errors.find(c.named), std::string::npos) << outcome.errors;
        EXPECT_NE(outcome.errors.find("Try 'wintree-dump --help'."), std::string::npos) << outcome.errors;
    }
    EXPECT_TRUE(IsWindowVisible(root)) << "nothing was done";

    const auto style = [&] { return static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)); };
    const DWORD was = style();
    for (const std::wstring& form :
         {L"$" + std::wstring(base::WidenAscii(base::StyleBits(was)).substr(2)), std::to_wstring(was)}) {
        SCOPED_TRACE(base::Utf8(form));
        ASSERT_EQ(Act(child, {L"style=-WS_BORDER"}).exitCode, 0);
        ASSERT_NE(style(), was);
        const Dump::Outcome back = Act(child, {L"style=" + form});
        EXPECT_EQ(back.exitCode, 0) << back.errors;
        EXPECT_EQ(style(), was);
    }
    // Each line's undo, fed back, puts back what it changed.
    const Dump::Outcome moved = Act(child, {L"move=5,6,120,90", L"hide"}, true);
    ASSERT_EQ(moved.exitCode, 0) << moved.errors;
    std::vector<std::wstring> undos;
    for (size_t at = 0; at < moved.out.size(); at = moved.out.find('\n', at) + 1)
        undos.insert(
            undos.begin(),
            base::ToWide(base::Text(
                json::parse(moved.out.substr(at, moved.out.find('\n', at) - at))["undo"].get<std::string>(), CP_UTF8)));
    ASSERT_EQ(undos.size(), 2u);
    const Dump::Outcome undone = Act(child, {undos[0], undos[1]});
    EXPECT_EQ(undone.exitCode, 0) << undone.errors;
    EXPECT_TRUE(IsWindowVisible(child));
    const RECT place = PlaceInParent(child);
    EXPECT_EQ(place.left, 10);
    EXPECT_EQ(place.right, 310);
}

// The text form keeps each action on its line: a text's line breaks and
// tabs escaped as the tree's texts are. Several matches without --all name
// the first of them and point at --help.
TEST_F(ActOnWindow, TheTextFormStaysOnOneLineAndSeveralMatchesAreNamedOnWine)
{
    const Dump::Outcome text = Act(child, {L"text=one\r\ntwo\tthree\\"});
    ASSERT_EQ(text.exitCode, 0) << text.errors;
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 1) << text.out;
    EXPECT_EQ(text.out.find('\r'), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("-> one\\r\\ntwo\\tthree\\\\"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("undo: text=child"), std::string::npos) << text.out;

    const HWND owned = FindWindowW(L"PickFixture", L"owned");
    const HWND ownedHidden = FindWindowW(L"PickFixture", L"owned hidden");
    const Dump::Outcome several = Dump::Run({L"--find", L"owned", L"--act", L"hide"});
    EXPECT_EQ(several.exitCode, 2);
    for (const HWND wnd : {owned, ownedHidden})
        EXPECT_NE(several.errors.find(WindowTree::HandleText(wnd) + "  PickFixture"), std::string::npos)
            << several.errors;
    EXPECT_NE(several.errors.find("Try 'wintree-dump --help'."), std::string::npos) << several.errors;
}

// Undo restores only what the change changed: a child hidden under a
// hidden parent is given its own bit back; a style bit its program changed
// since stays as the program set it.
TEST_F(ActOnWindow, UndoPutsBackOnlyWhatTheChangeChangedOnWine)
{
    WindowActions::History history;
    const auto act = [&](HWND wnd, const wchar_t* asked) {
        const WindowActions::Action action = std::get<WindowActions::Action>(WindowActions::Parse(asked));
        const WindowActions::Outcome outcome = WindowActions::Apply(wnd, action);
        EXPECT_TRUE(outcome.Done()) << outcome.error;
        history.Add(wnd, action, outcome);
    };
    act(root, L"hide");
    act(child, L"hide");
    ASSERT_FALSE(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(history.UndoLast().Done());
    EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) << "the child's own bit is back";
    EXPECT_TRUE(history.UndoLast().Done());
    EXPECT_TRUE(IsWindowVisible(child));

    act(root, L"style=-WS_CAPTION");
    EnableWindow(root, FALSE); // its program disables it meanwhile
    ASSERT_TRUE(GetWindowLongW(root, GWL_STYLE) & WS_DISABLED);
    EXPECT_TRUE(history.UndoLast().Done());
    EXPECT_EQ(GetWindowLongW(root, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(GetWindowLongW(root, GWL_STYLE) & WS_DISABLED) << "the program's change stays";
    EnableWindow(root, TRUE);
}

// --help names every action of the actions' own table, each as Parse takes it.
TEST(DumpCommandLine, HelpNamesEveryActionOfItsTable)
{
    std::string help;
    for (const char c : Dump::Usage())
        if (!(c == ' ' && !help.empty() && (help.back() == ' ' || help.back() == '\n')))
            help += c == '\n' ? ' ' : c;
    for (const std::string& form : WindowActions::ActionForms()) {
        SCOPED_TRACE(form);
        EXPECT_TRUE(help.find(" " + form + ",") != std::string::npos ||
                    help.find(" " + form + ";") != std::string::npos);
    }
}
