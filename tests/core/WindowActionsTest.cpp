// Actions on a window of the calling thread, as the window program acts on
// its own windows: what must be sent is done at once and kept for undo,
// not waited for until the bound runs out (the thread that would answer is
// the one that waits).

#include "core/WindowActions.h"
#include "support/FixtureWindows.h"

#include <gtest/gtest.h>

#include <variant>

TEST(WindowActionsOnWine, AWindowOfTheCallingThreadIsChangedAtOnceAndKeptForUndo)
{
    base::UniqueWindow own = fixture::TopLevel(true, nullptr, "own");
    const HWND wnd = own.Get();
    for (const wchar_t* asked : {L"style=-WS_CAPTION", L"exstyle=+WS_EX_TOOLWINDOW", L"disable"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(asked)));
        const auto parsed = WindowActions::Parse(asked);
        ASSERT_TRUE(std::holds_alternative<WindowActions::Action>(parsed));
        const WindowActions::Outcome outcome = WindowActions::Apply(wnd, std::get<WindowActions::Action>(parsed));
        EXPECT_TRUE(outcome.ok) << outcome.error;
        EXPECT_TRUE(outcome.undo);
    }
    EXPECT_EQ(GetWindowLongW(wnd, GWL_STYLE) & WS_CAPTION, 0);
    EXPECT_TRUE(GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(IsWindowEnabled(wnd));
}
