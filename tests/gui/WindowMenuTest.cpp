// The "Window" submenu and Ctrl+Z, end to end: the real program acting on
// the fixture program's windows, each a process of its own, by real clicks
// in the tree's and the properties window's context menus and real keys.

#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/FixtureWindows.h"
#include "support/RemoteControls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace endtoend;

// The context menu of the properties window's list: Copy, Refresh, Window.
constexpr int kPropertiesMenuEntries = 3;

class WindowMenu : public Programs {
protected:
    WindowMenu() : Programs(L"PickFixture", L"") { }

    void SetUp() override
    {
        child = ChildByText(root, L"child");
        owned = OwnedWindow(root, L"owned");
        ASSERT_TRUE(child && owned);
        PickOver(child, -100, -60);
    }

    // The program's first shown window of a class, once there is one.
    HWND WaitForShown(const wchar_t* className) const
    {
        std::vector<HWND> shown;
        desktop::WaitUntil([&] { return !(shown = ShownWindowsOfClass(program.Id(), className)).empty(); });
        return shown.empty() ? nullptr : shown.front();
    }
    HWND WaitForBox() const { return WaitForShown(L"#32770"); }

    static std::wstring BoxText(HWND box)
    {
        for (HWND label : remote::ChildrenOfClass(box, L"Static"))
            if (!remote::WindowText(label).empty())
                return remote::WindowText(label);
        return L"";
    }

    // The properties window of `wnd`, opened from its node.
    HWND OpenProperties(HWND wnd)
    {
        SendMessageW(controls.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(NodeOf(wnd).item));
        Keys("alt+Return");
        const HWND form = WaitForShown(L"TPropertiesForm");
        desktop::WaitUntil([&] { return GetForegroundWindow() == form; });
        return form;
    }

    HWND child = nullptr;
    HWND owned = nullptr;
};

} // namespace

// Each entry as the window manager then reports the window, with the tree's
// node read again; Ctrl+Z in the same window puts back what it replaced.
TEST_F(WindowMenu, EntriesActAndCtrlZUndoesFromTheTreeAndThePropertiesWindowOnWine)
{
    const struct {
        const char* what;
        HWND window;
        bool fromProperties; // else from the tree's node
        WindowMenuEntry entry;
        std::function<bool(HWND)> done;
    } cases[] = {
        {"hide a child", child, false, WindowMenuEntry::Hide, [](HWND w) { return !IsWindowVisible(w); }},
        {"minimize a top-level window", root, false, WindowMenuEntry::Minimize,
         [](HWND w) { return IsIconic(w) != FALSE; }},
        {"disable, from the properties window", child, true, WindowMenuEntry::Disable,
         [](HWND w) { return !IsWindowEnabled(w); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND wnd = c.window;
        const std::wstring nodeBefore = NodeOf(wnd).text;
        if (c.fromProperties) {
            const HWND form = OpenProperties(wnd);
            ASSERT_TRUE(form);
            RECT list{};
            GetWindowRect(remote::ChildrenOfClass(form, L"SysListView32").front(), &list);
            ASSERT_TRUE(ChooseWindowMenuEntry(program.Id(), {(list.left + list.right) / 2, list.top + 40},
                                              kPropertiesMenuEntries, c.entry));
        } else {
            ASSERT_TRUE(
                ChooseWindowMenuEntry(program.Id(), NodePoint(wnd), static_cast<int>(TreeMenuEntry::Count), c.entry));
        }
        ASSERT_TRUE(desktop::WaitUntil([&] { return c.done(wnd); })) << "not done";
        if (c.entry == WindowMenuEntry::Hide) {
            EXPECT_TRUE(desktop::WaitUntil([&] { return NodeOf(wnd).text == nodeBefore + L"$"; }))
                << "the node still says " << testing::PrintToString(NodeOf(wnd).text);
        }
        Keys("ctrl+z");
        EXPECT_TRUE(desktop::WaitUntil([&] { return !c.done(wnd); })) << "not undone";
        EXPECT_TRUE(desktop::WaitUntil([&] { return NodeOf(wnd).text == nodeBefore; }));
        if (c.fromProperties)
            Keys("Escape");
        desktop::ClickCenter(controls.countLabel);
        ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == controls.form; }));
    }
}

// Close asks first, naming the window (its text on one line) and its
// program, in a box of the window that asks; Escape keeps the window.
// Hiding another program's top-level window asks too.
TEST_F(WindowMenu, CloseAndHidingAnotherProgramsWindowAskFirstOnWine)
{
    SetWindowTextW(owned, L"owned\r\nsecond");
    ASSERT_TRUE(ChooseWindowMenuEntry(program.Id(), NodePoint(owned), static_cast<int>(TreeMenuEntry::Count),
                                      WindowMenuEntry::Close));
    HWND box = WaitForBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(BoxText(box), L"Close 'owned\\r\\nsecond' (wintree_fixture.exe)?");
    EXPECT_EQ(GetWindow(box, GW_OWNER), controls.form) << "the box belongs to the window that asks";
    Keys("Escape");
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindow(box); }));
    Sleep(300);
    EXPECT_TRUE(IsWindow(owned)) << "Escape closed it";

    ASSERT_TRUE(ChooseWindowMenuEntry(program.Id(), NodePoint(root), static_cast<int>(TreeMenuEntry::Count),
                                      WindowMenuEntry::Hide));
    box = WaitForBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(BoxText(box).find(L"Hide '"), 0u) << testing::PrintToString(BoxText(box));
    Keys("Escape");
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindow(box); }));
    Sleep(300);
    EXPECT_TRUE(IsWindowVisible(root)) << "Escape hid it";

    // Confirmed, the close is posted and the program closes its window.
    ASSERT_TRUE(ChooseWindowMenuEntry(program.Id(), NodePoint(owned), static_cast<int>(TreeMenuEntry::Count),
                                      WindowMenuEntry::Close));
    box = WaitForBox();
    ASSERT_TRUE(box);
    Keys("shift+Tab space");
    EXPECT_TRUE(desktop::WaitUntil([&] { return !IsWindow(owned); })) << "not closed when confirmed";
}

// The edit window: a bit unchecked changes the value shown, a text typed;
// "Apply" makes both changes, and only those (a bit that changed meanwhile
// from elsewhere stays as it now is), "Undo" takes them back one at a time.
TEST_F(WindowMenu, TheEditWindowAppliesWhatWasTypedAndCheckedAndUndoesItOnWine)
{
    ASSERT_TRUE(ChooseWindowMenuEntry(program.Id(), NodePoint(child), static_cast<int>(TreeMenuEntry::Count),
                                      WindowMenuEntry::Edit));
    const HWND form = WaitForShown(L"TWindowEditForm");
    ASSERT_TRUE(form);
    // Asked of the boxes themselves: the window manager's copy of another
    // program's edit box text is not what it shows.
    const auto Asked = [](HWND box) { return TipText(box); };
    const std::vector<HWND> edits = remote::ChildrenOfClass(form, L"Edit");
    const std::vector<HWND> buttons = remote::ChildrenOfClass(form, L"Button");
    ASSERT_EQ(edits.size(), 4u);
    ASSERT_EQ(buttons.size(), 2u);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
    ASSERT_TRUE(style & WS_BORDER);
    ASSERT_TRUE(desktop::WaitUntil([&] { return Asked(edits[2]) == L"0x50800000"; }))
        << testing::PrintToString(Asked(edits[2]));
    EXPECT_EQ(Asked(edits[0]), L"child");

    SendMessageW(edits[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"edited"));
    desktop::ClickCenter(remote::ChildrenOfClass(form, L"SysListView32").at(0));
    Keys("W S underscore B O R D E R space");
    EXPECT_TRUE(desktop::WaitUntil([&] { return Asked(edits[2]) == L"0x50000000"; }))
        << testing::PrintToString(Asked(edits[2]));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)), style) << "changed before Apply";
    ASSERT_FALSE(style & WS_TABSTOP);
    SetWindowLongW(child, GWL_STYLE, static_cast<LONG>(style | WS_TABSTOP));
    const DWORD meanwhile = style | WS_TABSTOP;

    desktop::ClickCenter(buttons[0]);
    EXPECT_TRUE(desktop::WaitUntil([&] { return !(GetWindowLongW(child, GWL_STYLE) & WS_BORDER); }));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)), meanwhile & ~WS_BORDER);
    EXPECT_TRUE(desktop::WaitUntil([&] { return remote::WindowText(child) == L"edited"; }));

    desktop::ClickCenter(buttons[1]);
    EXPECT_TRUE(desktop::WaitUntil([&] { return static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)) == meanwhile; }));
    EXPECT_EQ(remote::WindowText(child), L"edited") << "one change undone at a time";
    desktop::ClickCenter(buttons[1]);
    EXPECT_TRUE(desktop::WaitUntil([&] { return remote::WindowText(child) == L"child"; }));
}

// A double click on a fact of the properties window, and Enter on one,
// open the edit window of the window it shows.
TEST_F(WindowMenu, ADoubleClickOrEnterOnAFactOpensTheEditWindowOnWine)
{
    const HWND properties = OpenProperties(child);
    ASSERT_TRUE(properties);
    const HWND list = remote::ChildrenOfClass(properties, L"SysListView32").at(0);
    int styleRow = -1;
    ASSERT_TRUE(desktop::WaitUntil([&] {
        const auto rows = remote::ReadRows(list);
        for (size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].empty() && rows[i][0] == L"  Style")
                styleRow = static_cast<int>(i);
        return styleRow >= 0;
    }));
    const RECT cell = remote::RowRect(list, styleRow);
    for (const char* way : {"a double click", "Enter"}) {
        SCOPED_TRACE(way);
        if (way[0] == 'E')
            Keys("Return"); // on the row the double click selected
        else
            DoubleClickAt({(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
        const HWND form = WaitForShown(L"TWindowEditForm");
        ASSERT_TRUE(form);
        const std::vector<HWND> edits = remote::ChildrenOfClass(form, L"Edit");
        ASSERT_EQ(edits.size(), 4u);
        EXPECT_TRUE(desktop::WaitUntil([&] { return TipText(edits[2]) == L"0x50800000"; }))
            << testing::PrintToString(TipText(edits[2]));
        PostMessageW(form, WM_CLOSE, 0, 0);
        ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindow(form); }));
        SetForegroundWindow(properties);
        ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == properties; }));
    }
}

// "Changes..." undoes the change chosen and every newer one, newest first,
// and nothing older: also when a window of a newer change goes while the
// list is open (its change is let go, and no older one is undone for it).
TEST_F(WindowMenu, ChangesUndoesDownToTheOneChosenOnWine)
{
    const HWND grandchild = ChildByText(child, L"grandchild");
    ASSERT_TRUE(grandchild);
    const auto Choose = [&](HWND wnd, WindowMenuEntry entry) {
        return ChooseWindowMenuEntry(program.Id(), NodePoint(wnd), static_cast<int>(TreeMenuEntry::Count), entry);
    };
    // Newest first, the list will read: enable child, disable owned,
    // disable child, hide grandchild.
    ASSERT_TRUE(Choose(grandchild, WindowMenuEntry::Hide));
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindowVisible(grandchild); }));
    ASSERT_TRUE(Choose(child, WindowMenuEntry::Disable));
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindowEnabled(child); }));
    ASSERT_TRUE(Choose(owned, WindowMenuEntry::Disable));
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindowEnabled(owned); }));
    ASSERT_TRUE(Choose(child, WindowMenuEntry::Enable));
    ASSERT_TRUE(desktop::WaitUntil([&] { return IsWindowEnabled(child) != FALSE; }));

    ASSERT_TRUE(Choose(child, WindowMenuEntry::Changes));
    ASSERT_TRUE(desktop::WaitUntil([&] { return !ShownWindowsOfClass(program.Id(), L"#32768").empty(); }));
    PostMessageW(owned, WM_CLOSE, 0, 0);
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindow(owned); }));
    Keys("Down Down Down Return"); // the third: "disable child"
    // "enable child" undone (disabled again), then "disable child" (enabled).
    EXPECT_TRUE(desktop::WaitUntil([&] { return ShownWindowsOfClass(program.Id(), L"#32768").empty(); }));
    EXPECT_TRUE(desktop::WaitUntil([&] { return IsWindowEnabled(child) != FALSE; }));
    // Answered once the menu's command is over, every undo of it made.
    SendMessageTimeoutW(controls.form, WM_NULL, 0, 0, SMTO_NORMAL, 10000, nullptr);
    EXPECT_FALSE(IsWindowVisible(grandchild)) << "an older change was undone too";
}

// What shows a window follows each change made to it from anywhere in the
// program: hidden from the tree, the window's node and the nodes below it
// are marked "$" and the open edit window shows the style it has now; the
// change undone from "Changes...", the marks go and the edit window shows
// the style it has again.
TEST_F(WindowMenu, MarksAndTheEditWindowFollowEveryChangeOnWine)
{
    const HWND grandchild = ChildByText(child, L"grandchild");
    ASSERT_TRUE(grandchild);
    const std::wstring childNode = NodeOf(child).text;
    const std::wstring grandchildNode = NodeOf(grandchild).text;
    ASSERT_TRUE(ChooseWindowMenuEntry(program.Id(), NodePoint(child), static_cast<int>(TreeMenuEntry::Count),
                                      WindowMenuEntry::Edit));
    const HWND form = WaitForShown(L"TWindowEditForm");
    ASSERT_TRUE(form);
    const std::vector<HWND> edits = remote::ChildrenOfClass(form, L"Edit");
    ASSERT_EQ(edits.size(), 4u);
    const auto styleShown = [&] { return TipText(edits[2]); };
    ASSERT_TRUE(desktop::WaitUntil([&] { return styleShown() == L"0x50800000"; }));
    // Out of the tree's way, the main window active again.
    SetWindowPos(form, nullptr, 820, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    desktop::ClickCenter(controls.countLabel);
    ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == controls.form; }));

    ASSERT_TRUE(ChooseWindowMenuEntry(program.Id(), NodePoint(child), static_cast<int>(TreeMenuEntry::Count),
                                      WindowMenuEntry::Hide));
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindowVisible(child); }));
    EXPECT_TRUE(desktop::WaitUntil([&] { return NodeOf(grandchild).text == grandchildNode + L"$"; }))
        << testing::PrintToString(NodeOf(grandchild).text);
    EXPECT_EQ(NodeOf(child).text, childNode + L"$");
    EXPECT_TRUE(desktop::WaitUntil([&] { return styleShown() == L"0x40800000"; }))
        << testing::PrintToString(styleShown());

    ASSERT_TRUE(ChooseWindowMenuEntry(program.Id(), NodePoint(root), static_cast<int>(TreeMenuEntry::Count),
                                      WindowMenuEntry::Changes));
    ASSERT_TRUE(desktop::WaitUntil([&] { return !ShownWindowsOfClass(program.Id(), L"#32768").empty(); }));
    Keys("Down Return");
    EXPECT_TRUE(desktop::WaitUntil([&] { return IsWindowVisible(child) != FALSE; })) << "not undone";
    EXPECT_TRUE(desktop::WaitUntil([&] { return NodeOf(grandchild).text == grandchildNode; }))
        << testing::PrintToString(NodeOf(grandchild).text);
    EXPECT_EQ(NodeOf(child).text, childNode);
    EXPECT_TRUE(desktop::WaitUntil([&] { return styleShown() == L"0x50800000"; }))
        << testing::PrintToString(styleShown());
}
