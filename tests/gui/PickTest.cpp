// Pick at cursor, end to end: the real program and a fixture program, each a
// process of its own; real clicks, mouse moves and F11 presses.

#include "dump/Dump.h"
#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/FixtureWindows.h"
#include "support/RemoteControls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using endtoend::ChildByText;
using fixture::Data;

BOOL CALLBACK CollectOwned(HWND wnd, LPARAM param)
{
    auto* pair = reinterpret_cast<std::pair<HWND, std::vector<std::uintptr_t>>*>(param);
    if (GetWindow(wnd, GW_OWNER) == pair->first)
        pair->second.push_back(Data(wnd));
    return TRUE;
}

void PointAt(HWND wnd)
{
    const POINT center = desktop::CenterOf(wnd);
    desktop::MoveMouse(center.x, center.y);
}

bool Shown(HWND form)
{
    return IsWindowVisible(form) && !IsIconic(form);
}

class Pick : public endtoend::Programs {
protected:
    Pick() : Programs(L"PickFixture", L"") { }

    void SetUp() override
    {
        child = ChildByText(root, L"child");
        grandchild = ChildByText(child, L"grandchild");
        hidden = ChildByText(root, L"hidden");
        ASSERT_TRUE(child && grandchild && hidden);
    }
    void AtCursor()
    {
        desktop::ClickCenter(controls.atCursor);
        ASSERT_TRUE(desktop::WaitUntil([&] { return !Shown(controls.form); }));
    }
    void PressF11() { desktop::PressKey("F11", VK_F11); }

    HWND child = nullptr;
    HWND grandchild = nullptr;
    HWND hidden = nullptr;
};

} // namespace

TEST_F(Pick, F11OverAGrandchildShowsItsRootsTreeOnWine)
{
    RECT before{};
    GetWindowRect(controls.form, &before);
    AtCursor();
    // The main window is off the screen: the window below shows through.
    const POINT formCenter{(before.left + before.right) / 2, (before.top + before.bottom) / 2};
    HWND below = WindowFromPoint(formCenter);
    EXPECT_NE(GetAncestor(below, GA_ROOT), controls.form);

    PointAt(grandchild);
    PressF11();
    ASSERT_TRUE(desktop::WaitUntil([&] { return Shown(controls.form); }));
    ASSERT_TRUE(desktop::WaitUntil([&] { return !remote::ReadRows(controls.windowList).empty(); }));

    // Exactly the fixture root's subtree: children depth first, then owned.
    std::pair<HWND, std::vector<std::uintptr_t>> owned{root, {}};
    EnumThreadWindows(GetWindowThreadProcessId(root, nullptr), CollectOwned, reinterpret_cast<LPARAM>(&owned));
    std::vector<std::uintptr_t> expected = {Data(root), Data(child), Data(grandchild), Data(hidden)};
    expected.insert(expected.end(), owned.second.begin(), owned.second.end());
    const std::vector<remote::Node> tree = remote::ReadTree(controls.tree);
    EXPECT_EQ(remote::DataOf(tree), expected);
    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(tree[0].text, L"PickFixture ...... PickFixture");

    // The grandchild is selected, the lists show it, the tree has the focus.
    const remote::Node* selected = remote::SelectedNode(tree);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->data, Data(grandchild));
    EXPECT_EQ(remote::ReadRows(controls.windowList).at(0).at(1), L"grandchild");
    EXPECT_EQ(remote::ReadRows(controls.classList).at(0).at(1), L"PickFixture");
    RECT after{};
    GetWindowRect(controls.form, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(controls.form, nullptr), &gui);
    EXPECT_EQ(gui.hwndFocus, controls.tree);

    // F11 is no longer a hot key: a second press changes nothing.
    PointAt(child);
    PressF11();
    Sleep(500);
    EXPECT_EQ(remote::DataOf(remote::ReadTree(controls.tree)), expected);
    EXPECT_EQ(remote::ReadRows(controls.windowList).at(0).at(1), L"grandchild");
}

TEST_F(Pick, F11OverTheProgramItselfShowsItsOwnTreeOnWine)
{
    AtCursor();
    // Restored by hand, as from the taskbar: the pick is still pending.
    PostMessageW(GetWindow(controls.form, GW_OWNER), WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(desktop::WaitUntil([&] { return Shown(controls.form); }));

    PointAt(controls.tree);
    PressF11();
    ASSERT_TRUE(desktop::WaitUntil([&] {
        const std::vector<remote::Node> tree = remote::ReadTree(controls.tree);
        return !tree.empty() && tree[0].data == Data(GetWindow(controls.form, GW_OWNER));
    }));
    const std::vector<remote::Node> tree = remote::ReadTree(controls.tree);
    const remote::Node* selected = remote::SelectedNode(tree);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->data, Data(controls.tree));
    EXPECT_EQ(selected->text, L"SysTreeView32");
}

TEST_F(Pick, ClosingWhilePendingFreesF11OnWine)
{
    AtCursor();
    PostMessageW(GetWindow(controls.form, GW_OWNER), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(10000), 0u);
    HWND mine = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(RegisterHotKey(mine, 1, 0, VK_F11));
    UnregisterHotKey(mine, 1);
    DestroyWindow(mine);
}

TEST_F(Pick, F11PressedTwiceQuicklyMakesOneFinishedPickOnWine)
{
    AtCursor();
    PointAt(grandchild);
    desktop::RunUnix("/usr/bin/xdotool key F11 key F11");
    ASSERT_TRUE(desktop::WaitUntil([&] { return Shown(controls.form); }));
    ASSERT_TRUE(desktop::WaitUntil([&] { return !remote::ReadRows(controls.windowList).empty(); }));
    Sleep(300); // a second, queued pick would have run by now
    const std::vector<remote::Node> tree = remote::ReadTree(controls.tree);
    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(tree[0].data, Data(root));
    const remote::Node* selected = remote::SelectedNode(tree);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->data, Data(grandchild));
    // Still answering.
    EXPECT_NE(SendMessageTimeoutW(controls.form, WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr), 0);
}

// Another program holds F11: the registration is refused unnoticed, the
// program stays minimized until restored by hand, and F11 never picks.
TEST_F(Pick, F11HeldByAnotherProgramOnWine)
{
    HWND holder = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(RegisterHotKey(holder, 7, 0, VK_F11));
    AtCursor();
    PointAt(grandchild);
    PressF11();
    MSG msg{};
    EXPECT_TRUE(desktop::WaitUntil([&] { return PeekMessageW(&msg, holder, WM_HOTKEY, WM_HOTKEY, PM_REMOVE) != 0; }));
    EXPECT_FALSE(Shown(controls.form));

    PostMessageW(GetWindow(controls.form, GW_OWNER), WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(desktop::WaitUntil([&] { return Shown(controls.form); }));
    UnregisterHotKey(holder, 7);
    DestroyWindow(holder);
    PressF11();
    Sleep(300);
    EXPECT_TRUE(remote::ReadTree(controls.tree).empty());
}

namespace {

HWND FocusOf(HWND form)
{
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &gui);
    return gui.hwndFocus;
}

// F11 is free again: this process can take it.
bool F11Free()
{
    HWND mine = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    const bool free = RegisterHotKey(mine, 1, 0, VK_F11) != FALSE;
    UnregisterHotKey(mine, 1);
    DestroyWindow(mine);
    return free;
}

} // namespace

// "Sorry, not Found!" (no window under the cursor) is not tested: under Wine
// WindowFromPoint gives the desktop window for every point of the screen,
// even where the only window answers WM_NCHITTEST with HTTRANSPARENT, and
// the desktop window is its own root. Bringing the box up would take a way
// to replace the window-manager query inside the hot-key handler, which the
// program does not have and which these tests do not add to it.

// The target is a top-level window itself: the root node is selected.
TEST_F(Pick, F11OverARootItselfSelectsNodeZeroOnWine)
{
    // A place of the root's client area that no visible child covers.
    RECT client{};
    GetClientRect(root, &client);
    POINT spot{client.right - 30, client.bottom - 30};
    ClientToScreen(root, &spot);
    ASSERT_EQ(WindowFromPoint(spot), root);

    AtCursor();
    desktop::MoveMouse(spot.x, spot.y);
    PressF11();
    ASSERT_TRUE(desktop::WaitUntil([&] { return Shown(controls.form); }));
    ASSERT_TRUE(desktop::WaitUntil([&] { return !remote::ReadRows(controls.windowList).empty(); }));

    const std::vector<remote::Node> tree = remote::ReadTree(controls.tree);
    ASSERT_GT(tree.size(), 1u);
    EXPECT_EQ(tree[0].data, Data(root));
    EXPECT_EQ(remote::SelectedNode(tree), &tree[0]);
    EXPECT_EQ(remote::ReadRows(controls.windowList).at(0).at(1), L"PickFixture");
    EXPECT_EQ(FocusOf(controls.form), controls.tree);
    EXPECT_TRUE(F11Free());
}

// The target is not in the tree built from its root: a window owned by the
// root but made by another thread (owned windows are looked for among the
// owner thread's windows only). Nothing is selected, the focus stays where
// it was, the lists show the root; the program comes back and F11 is freed.
TEST_F(Pick, F11OverAWindowOutsideItsRootsTreeSelectsNothingOnWine)
{
    base::UniqueWindow owner = fixture::TopLevel(true, nullptr, "owner");
    fixture::WindowThread other;
    const HWND outside = other.TopLevel(owner.Get(), "outside");
    SetWindowPos(outside, HWND_TOP, 40, 560, 200, 150, SWP_NOACTIVATE);
    ASSERT_EQ(WindowFromPoint(desktop::CenterOf(outside)), outside);

    AtCursor(); // the click gives the button the focus
    PointAt(outside);
    PressF11();
    ASSERT_TRUE(desktop::WaitUntil([&] { return Shown(controls.form); }));
    ASSERT_TRUE(desktop::WaitUntil([&] { return !remote::ReadRows(controls.windowList).empty(); }));

    const std::vector<remote::Node> tree = remote::ReadTree(controls.tree);
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].data, Data(owner.Get()));
    EXPECT_FALSE(remote::FindNode(tree, Data(outside)));
    EXPECT_EQ(remote::SelectedNode(tree), nullptr);
    EXPECT_EQ(remote::ReadRows(controls.windowList).at(0).at(1), L"owner");
    EXPECT_EQ(FocusOf(controls.form), controls.atCursor);
    EXPECT_TRUE(F11Free());
}

namespace {

// The fixture's group box lies over its list box: the window manager gives
// the group box for a point on the list box.
class GroupPick : public endtoend::Programs {
protected:
    GroupPick() : Programs(L"GroupFixture", L"group") { }

    void SetUp() override
    {
        group = FindWindowExW(root, nullptr, L"Button", L"group");
        list = FindWindowExW(root, nullptr, L"ListBox", nullptr);
        ASSERT_TRUE(group && list);
        ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == controls.form; }));
    }

    HWND group = nullptr;
    HWND list = nullptr;
};

} // namespace

// F11, the crosshair and wintree-dump --at over the list box all take the
// list box, the control the user points at, not the group box around it;
// on the group box's own frame they take the group box.
TEST_F(GroupPick, F11TheCrosshairAndTheDumpTakeTheControlInsideAGroupBoxOnWine)
{
    const POINT onList = desktop::CenterOf(list);
    RECT groupPlace{};
    GetWindowRect(group, &groupPlace);
    const POINT onFrame{(groupPlace.left + groupPlace.right) / 2, groupPlace.bottom - 3};
    ASSERT_EQ(WindowFromPoint(onList), group);

    // The crosshair dragged from "At Cursor" onto the list box, then onto
    // the group box's frame.
    for (const auto& [at, expected] : {std::pair{onList, list}, std::pair{onFrame, group}}) {
        SCOPED_TRACE(expected == group ? "the crosshair on the frame" : "the crosshair on the list box");
        // Each press on its own, not the second of a double click.
        Sleep(GetDoubleClickTime() + 100);
        const POINT button = desktop::CenterOf(controls.atCursor);
        desktop::RunUnix("/usr/bin/xdotool mousemove " + std::to_string(button.x) + " " + std::to_string(button.y) +
                         " mousedown 1 mousemove " + std::to_string(button.x + 20) + " " +
                         std::to_string(button.y + 20) + " mousemove " + std::to_string(at.x) + " " +
                         std::to_string(at.y) + " mousemove " + std::to_string(at.x + 1) + " " + std::to_string(at.y) +
                         " sleep 0.3 mouseup 1");
        EXPECT_TRUE(desktop::WaitUntil([&] { return Selected() == Data(expected); }));
    }

    // F11 with the pointer on the list box.
    PickOver(list, 0, 0);
    EXPECT_TRUE(desktop::WaitUntil([&] { return Selected() == Data(list); }));

    // wintree-dump --at, over each.
    for (const auto& [at, expected] : {std::pair{onFrame, group}, std::pair{onList, list}}) {
        SCOPED_TRACE(expected == group ? "--at on the frame" : "--at on the list box");
        const Dump::Outcome dump = Dump::Run({L"--at", std::to_wstring(at.x) + L"," + std::to_wstring(at.y)});
        ASSERT_EQ(dump.exitCode, 0) << dump.errors;
        EXPECT_NE(dump.out.find(fixture::HandleRow(expected) + "\t<- target"), std::string::npos) << dump.out;
    }
}
