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
    WindowMenu() : Programs(L"PickFixture", L"") {}

    void SetUp() override
    {
        child = ChildByText(root, L"child");
        owned = OwnedWindow(root, L"owned");
        ASSERT_TRUE(child && owned);
        PickOver(child, -100, -60);
    }

    // The program's shown message box, once there is one.
    HWND WaitForBox() const
    {
        std::vector<HWND> boxes;
        desktop::WaitUntil([&] { return !(boxes = ShownWindowsOfClass(program.Id(), L"#32770")).empty(); });
        return boxes.empty() ? nullptr : boxes.front();
    }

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
        HWND form = nullptr;
        desktop::WaitUntil([&] {
            for (HWND top : remote::TopWindowsOf(program.Id()))
                if (remote::ClassOf(top) == L"TPropertiesForm" && IsWindowVisible(top))
                    form = top;
            return form && GetForegroundWindow() == form;
        });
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
        {"hide a child", child, false, WindowMenuEntry::Hide,
         [](HWND w) { return !IsWindowVisible(w); }},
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
            ASSERT_TRUE(ChooseWindowMenuEntry(program.Id(), NodePoint(wnd),
                                              static_cast<int>(TreeMenuEntry::Count), c.entry));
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

// Close asks first, naming the window and its program; Escape keeps the
// window. Hiding another program's top-level window asks too.
TEST_F(WindowMenu, CloseAndHidingAnotherProgramsWindowAskFirstOnWine)
{
    ASSERT_TRUE(ChooseWindowMenuEntry(program.Id(), NodePoint(owned), static_cast<int>(TreeMenuEntry::Count),
                                      WindowMenuEntry::Close));
    HWND box = WaitForBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(BoxText(box), L"Close 'owned' (wintree_fixture.exe)?");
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
