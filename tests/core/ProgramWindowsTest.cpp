// The listing by program, of this process's own windows: the message-only
// windows apart under their thread, and what one of them that goes while the
// listing runs leaves of the others.

#include "core/ProgramWindows.h"
#include "support/FixtureWindows.h"
#include "support/ImportHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The message-only windows of this thread, as the listing finds them.
std::vector<HWND> ListedMessageOnly()
{
    std::vector<HWND> listed;
    for (const ProgramWindows::Program& program : ProgramWindows::ListPrograms(GetCurrentProcessId()))
        for (const ProgramWindows::Thread& thread : program.threads)
            if (thread.threadId == GetCurrentThreadId())
                for (const SubTreeWalk::WalkNode& window : thread.messageOnly)
                    listed.push_back(window.window);
    return listed;
}

// This thread's message-only windows in the order FindWindowExW meets them.
std::vector<HWND> MetByFindWindowEx()
{
    std::vector<HWND> met;
    for (HWND wnd = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); wnd;
         wnd = FindWindowExW(HWND_MESSAGE, wnd, nullptr, nullptr))
        if (GetWindowThreadProcessId(wnd, nullptr) == GetCurrentThreadId())
            met.push_back(wnd);
    return met;
}

bool Holds(const std::vector<HWND>& windows, HWND wnd)
{
    return std::find(windows.begin(), windows.end(), wnd) != windows.end();
}

// The class name asked of a window is the listing's step for each window:
// the first of `going` that it is asked of goes as soon as it has answered.
struct GoingWindow {
    testhook::ImportHook* hook = nullptr;
    std::vector<HWND> going;
    HWND gone = nullptr;
};
GoingWindow* goingWindow = nullptr;

int WINAPI AnswerThenGo(HWND wnd, LPWSTR name, int size)
{
    const int copied = goingWindow->hook->Original<decltype(&GetClassNameW)>()(wnd, name, size);
    if (!goingWindow->gone && Holds(goingWindow->going, wnd)) {
        goingWindow->gone = wnd;
        DestroyWindow(wnd);
    }
    return copied;
}

} // namespace

TEST(ProgramWindows, ListsEachMessageOnlyWindowOnceInTheOrderFindWindowExMeetsThemOnWine)
{
    base::UniqueWindow first = fixture::Make(0, HWND_MESSAGE, "first");
    base::UniqueWindow second = fixture::Make(0, HWND_MESSAGE, "second");
    // A child of a message-only window is in its subtree, not listed.
    base::UniqueWindow child = fixture::Child(second.Get(), "child");
    const std::vector<HWND> listed = ListedMessageOnly();
    EXPECT_EQ(listed, MetByFindWindowEx());
    EXPECT_TRUE(Holds(listed, first.Get()));
    EXPECT_TRUE(Holds(listed, second.Get()));
    EXPECT_FALSE(Holds(listed, child.Get()));
}

TEST(ProgramWindows, AMessageOnlyWindowThatGoesWhileListedLeavesTheOthersListedOnWine)
{
    std::vector<base::UniqueWindow> windows;
    for (const char* text : {"first", "second", "third"})
        windows.push_back(fixture::Make(0, HWND_MESSAGE, text));
    GoingWindow going;
    for (const base::UniqueWindow& window : windows)
        going.going.push_back(window.Get());
    std::vector<HWND> listed;
    {
        testhook::ImportHook hook("user32.dll", "GetClassNameW", reinterpret_cast<void*>(&AnswerThenGo));
        going.hook = &hook;
        goingWindow = &going;
        listed = ListedMessageOnly();
        goingWindow = nullptr;
    }
    ASSERT_TRUE(going.gone) << "the listing asked none of them";
    EXPECT_FALSE(IsWindow(going.gone));
    for (HWND wnd : going.going) {
        if (wnd != going.gone) {
            EXPECT_TRUE(Holds(listed, wnd)) << "a window after the one gone is missing";
        }
    }
}
