// Actions on a window of the calling thread, as the window program acts on
// its own windows: what must be sent is done at once and kept for undo,
// not waited for until the bound runs out (the thread that would answer is
// the one that waits).

#include "core/WindowActions.h"
#include "support/Desktop.h"
#include "support/FixtureWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <variant>
#include <vector>

TEST(WindowActionsOnWine, AWindowOfTheCallingThreadIsChangedAtOnceAndKeptForUndo)
{
    base::UniqueWindow own = fixture::TopLevel(true, nullptr, "own");
    const HWND wnd = own.Get();
    for (const wchar_t* asked : {L"style=-WS_CAPTION", L"exstyle=+WS_EX_TOOLWINDOW", L"disable"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(asked)));
        const auto parsed = WindowActions::Parse(asked);
        ASSERT_TRUE(std::holds_alternative<WindowActions::Action>(parsed));
        const WindowActions::Outcome outcome = WindowActions::Apply(wnd, std::get<WindowActions::Action>(parsed));
        EXPECT_TRUE(outcome.Done()) << outcome.error;
        EXPECT_TRUE(outcome.undo);
    }
    EXPECT_EQ(GetWindowLongW(wnd, GWL_STYLE) & WS_CAPTION, 0);
    EXPECT_TRUE(GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(IsWindowEnabled(wnd));
}

namespace {

WindowActions::Action Parsed(const std::wstring& asked)
{
    auto parsed = WindowActions::Parse(asked);
    EXPECT_TRUE(std::holds_alternative<WindowActions::Action>(parsed)) << std::get<std::string>(parsed);
    return std::get<WindowActions::Action>(parsed);
}

// An outcome as a done change reports it, for a history made by hand.
WindowActions::Outcome DoneWithUndo(const std::wstring& undo)
{
    WindowActions::Outcome outcome;
    outcome.result = WindowActions::Result::Done;
    outcome.changes.push_back({"visible", L"yes", L"no"});
    outcome.undo = Parsed(undo);
    return outcome;
}

WNDPROC slowTextProc = nullptr;
LRESULT CALLBACK SlowText(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SETTEXT)
        Sleep(600); // slower than an action waits
    return CallWindowProcW(slowTextProc, wnd, msg, wParam, lParam);
}

} // namespace

// A posted change is done when the state asked for is reached, not when
// anything else about the window changes: another window comes above it
// while its busy thread has not hidden it yet.
TEST(WindowActionsOnWine, APostedChangeIsDoneWhenTheStateAskedIsReached)
{
    fixture::WindowThread others;
    fixture::WindowThread busy;
    const HWND over = others.TopLevel(nullptr, "over");
    const HWND target = busy.TopLevel(nullptr, "target");
    ASSERT_TRUE(IsWindowVisible(target));
    std::thread sleeper([&] { busy.Run([] { Sleep(700); }); });
    Sleep(50);
    std::thread mover([&] {
        Sleep(100);
        SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    });
    const WindowActions::Outcome outcome = WindowActions::Apply(target, Parsed(L"hide"));
    mover.join();
    sleeper.join();
    EXPECT_TRUE(outcome.Done()) << outcome.error;
    ASSERT_EQ(outcome.changes.size(), 1u);
    EXPECT_EQ(outcome.changes[0].after, L"no");
    EXPECT_FALSE(IsWindowVisible(target));
}

// A text sent to a window of another thread of this process is handed a
// copy that lives until the window takes it: the window takes it after
// the action has given up waiting and its own string is gone.
TEST(WindowActionsOnWine, ATextOutlivesTheWaitForIt)
{
    fixture::WindowThread other;
    const HWND target = other.TopLevel(nullptr, "before");
    other.Run([&] {
        slowTextProc =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrW(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SlowText)));
    });
    const std::wstring asked = std::wstring(300, L'q') + L"end";
    {
        const WindowActions::Outcome outcome = WindowActions::Apply(target, Parsed(L"text=" + asked));
        EXPECT_EQ(outcome.result, WindowActions::Result::Pending) << outcome.error;
    }
    // The memory the action's own string had is used again meanwhile.
    std::vector<std::wstring> meanwhile(200, std::wstring(300, L'z'));
    EXPECT_TRUE(desktop::WaitUntil(
        [&] {
            wchar_t text[400] = L"";
            InternalGetWindowText(target, text, 400);
            return std::wstring(text) == asked;
        },
        3000));
}

// Removing a field's name empties the field only when it holds that value.
TEST(WindowActionsOnWine, AFieldsNameIsRemovedOnlyWhenTheFieldHoldsIt)
{
    base::UniqueWindow parent = fixture::TopLevel(true);
    base::UniqueWindow radio = fixture::Make(WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, parent.Get(), "r", "Button");
    const auto style = [&] { return static_cast<DWORD>(GetWindowLongW(radio.Get(), GWL_STYLE)); };
    const WindowActions::Outcome other = WindowActions::Apply(radio.Get(), Parsed(L"style=-BS_AUTOCHECKBOX"));
    EXPECT_FALSE(other.Done());
    EXPECT_NE(other.error.find("BS_AUTORADIOBUTTON"), std::string::npos) << other.error;
    EXPECT_EQ(style() & BS_TYPEMASK, static_cast<DWORD>(BS_AUTORADIOBUTTON));
    const WindowActions::Outcome held = WindowActions::Apply(radio.Get(), Parsed(L"style=-BS_AUTORADIOBUTTON"));
    EXPECT_TRUE(held.Done()) << held.error;
    EXPECT_EQ(style() & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
}

// Undo acts only on the window its change changed: a window made later in
// the slot of a window that went is not given its undo (the window manager
// takes a handle's slot alone, so the slot's number names the new window);
// an undo that fails is kept.
TEST(WindowActionsOnWine, UndoActsOnlyOnTheWindowItChangedAndKeepsWhatFailed)
{
    WindowActions::History history;
    base::UniqueWindow first = fixture::TopLevel(true, nullptr, "first");
    const auto slot = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(first.Get()));
    const HWND number = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(slot));
    ASSERT_TRUE(IsWindow(number));
    history.Add(number, Parsed(L"show"), DoneWithUndo(L"hide"));
    first.Reset();
    std::vector<base::UniqueWindow> later;
    HWND reused = nullptr;
    for (int i = 0; i < 256 && !reused; ++i) {
        later.push_back(fixture::Make(WS_POPUP | WS_VISIBLE, nullptr, "later", "Static"));
        if (static_cast<WORD>(reinterpret_cast<std::uintptr_t>(later.back().Get())) == slot)
            reused = later.back().Get();
    }
    ASSERT_TRUE(reused) << "no window was made in the slot";
    ASSERT_TRUE(IsWindow(number));
    const WindowActions::Outcome refused = history.UndoLast();
    EXPECT_EQ(refused.error, WindowActions::kWindowGone);
    EXPECT_TRUE(IsWindowVisible(reused)) << "another window's undo was applied to it";
    EXPECT_FALSE(history.Last()) << "a change whose window is gone is let go";

    base::UniqueWindow kept = fixture::TopLevel(true, nullptr, "kept");
    history.Add(kept.Get(), Parsed(L"style=+WS_BORDER"), DoneWithUndo(L"style=-WS_NOSUCH"));
    EXPECT_FALSE(history.UndoLast().Done());
    EXPECT_TRUE(history.Last()) << "an undo that failed is kept";
}
