// wintree-dump --act on the windows of the fixture program (another
// process): each action's effect as the window manager reports it and the
// line that says it, style edits by name and by value, the frame redrawn,
// a hung program, a window that is gone, and --find with several matches.

#include "base/Text.h"
#include "core/WindowActions.h"
#include "dump/Dump.h"
#include "support/ConsoleRun.h"
#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/FixtureWindows.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
        {"show", &ActOnWindow::child, L"show", "visible: no -> yes", [](HWND w) { return IsWindowVisible(w) != FALSE; }},
        {"disable", &ActOnWindow::child, L"disable", "enabled: yes -> no", [](HWND w) { return !IsWindowEnabled(w); }},
        {"enable", &ActOnWindow::child, L"enable", "enabled: no -> yes", [](HWND w) { return IsWindowEnabled(w) != FALSE; }},
        {"minimize", &ActOnWindow::root, L"minimize", "minimized: no -> yes", [](HWND w) { return IsIconic(w) != FALSE; }},
        {"restore", &ActOnWindow::root, L"restore", "minimized: yes -> no", [](HWND w) { return !IsIconic(w); }},
        {"maximize", &ActOnWindow::root, L"maximize", "maximized: no -> yes", [](HWND w) { return IsZoomed(w) != FALSE; }},
        {"restore again", &ActOnWindow::root, L"restore", "maximized: yes -> no", [](HWND w) { return !IsZoomed(w); }},
        {"text", &ActOnWindow::child, L"text=Hello \u2713", "windowText: child -> Hello \xE2\x9C\x93",
         [](HWND w) {
             wchar_t text[32] = L"";
             InternalGetWindowText(w, text, 32);
             return std::wstring(text) == L"Hello \u2713";
         }},
        {"move a child in its parent", &ActOnWindow::child, L"move=5,6,120,90", "rectInParent: (10,10)-(310,210) 300\xC3\x97" "200 -> (5,6)-(125,96) 120\xC3\x97" "90",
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
        {"text", &ActOnWindow::child, L"text=changed", [](HWND w) {
             wchar_t text[32] = L"";
             InternalGetWindowText(w, text, 32);
             return std::wstring(text);
         }},
        {"move", &ActOnWindow::child, L"move=5,6,120,90", [](HWND w) {
             const RECT r = PlaceInParent(w);
             return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) +
                    L"," + std::to_wstring(r.bottom);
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
        ASSERT_TRUE(outcome.ok) << outcome.error;
        history.Add(wnd, action, outcome);
        EXPECT_TRUE(desktop::WaitUntil([&] { return c.state(wnd) != before.back(); }, 2000)) << "not done";
    }
    const auto close = WindowActions::Parse(L"close");
    const HWND owned = FindWindowW(L"PickFixture", L"owned");
    ASSERT_TRUE(owned);
    history.Add(owned, std::get<WindowActions::Action>(close), WindowActions::Apply(owned, std::get<WindowActions::Action>(close)));

    for (size_t i = std::size(cases); i-- > 0;) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(history.Last());
        EXPECT_EQ(history.Last()->asked, base::Utf8(c.action));
        const WindowActions::Outcome undone = history.UndoLast();
        EXPECT_TRUE(undone.ok) << undone.error;
        const HWND wnd = this->*c.window;
        EXPECT_TRUE(desktop::WaitUntil([&] { return c.state(wnd) == before[i]; }, 2000))
            << "now " << base::Utf8(c.state(wnd)) << ", before " << base::Utf8(before[i]);
    }
    EXPECT_FALSE(history.Last());
    EXPECT_FALSE(history.UndoLast().ok);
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
    const desktop::ConsoleResult close =
        desktop::RunConsole(L"wintree-dump.exe", L"--find owned --all --act close");
    EXPECT_EQ(close.exitCode, 0u) << close.errors;
    EXPECT_TRUE(desktop::WaitUntil([&] { return !IsWindow(owned); })) << "closed, the program destroys it";
}

// A program that does not answer: what must be sent is not, and is said
// at once, also before the system counts the program as hung (the text
// read for the facts before is the action's one wait); what is posted and
// does not land within the bound is not done either; a close is asked
// (its program decides). Had one of these waited on the program, the test
// would not end.
TEST(ActOnHung, NothingWaitsOnAProgramThatDoesNotAnswerOnWine)
{
    endtoend::HungProgram hung;
    ASSERT_TRUE(hung.Hung());
    for (const wchar_t* sent : {L"text=x", L"disable", L"style=+WS_BORDER"}) {
        const Dump::Outcome outcome = Act(hung.child, {sent});
        EXPECT_EQ(outcome.exitCode, 1) << outcome.out;
        EXPECT_NE(outcome.errors.find("its program does not answer: nothing was sent"), std::string::npos)
            << outcome.errors;
    }
    const Dump::Outcome posted = Act(hung.root, {L"hide", L"minimize"});
    EXPECT_EQ(posted.exitCode, 1) << posted.out;
    EXPECT_NE(posted.errors.find("hide: its program did not answer within 200 ms"), std::string::npos)
        << posted.errors;
    EXPECT_NE(posted.errors.find("minimize: its program did not answer within 200 ms"), std::string::npos)
        << posted.errors;
    EXPECT_EQ(Act(hung.root, {L"close"}).exitCode, 0);
    hung.program.Kill();
}

} // namespace
