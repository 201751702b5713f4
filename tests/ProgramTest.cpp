// The real program, started as a process of its own and driven from outside
// with real mouse input, as a user would.

#include "support/Desktop.h"
#include "support/FormFixture.h"
#include "support/RemoteControls.h"

#include <gtest/gtest.h>

TEST(ProgramOnWine, StartsListsTopWindowsAndEndsCleanly)
{
    desktop::Program program;
    const remote::MainWindow controls(program.MainWindow());

    // First focus in the upper list.
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    ASSERT_TRUE(desktop::WaitUntil([&] {
        GetGUIThreadInfo(GetWindowThreadProcessId(controls.form, nullptr), &gui);
        return gui.hwndFocus != nullptr;
    }));
    EXPECT_EQ(gui.hwndFocus, controls.classList);
    EXPECT_EQ(remote::WindowText(controls.countLabel), L"Label3");

    desktop::ClickCenter(controls.enumMostTop);
    ASSERT_TRUE(desktop::WaitUntil([&] { return remote::WindowText(controls.countLabel) != L"Label3"; }));
    const std::vector<HWND> expected = fixture::VisibleUnownedTopWindows();
    std::vector<remote::Node> tree;
    ASSERT_TRUE(desktop::WaitUntil([&] {
        tree = remote::ReadTree(controls.tree);
        return tree.size() == expected.size();
    }));
    for (size_t i = 0; i < tree.size(); ++i)
        EXPECT_EQ(tree[i].data, fixture::Data(expected[i]));
    EXPECT_EQ(remote::WindowText(controls.countLabel), std::to_wstring(expected.size()));
    // The program's own taskbar window is among them, with the program's title.
    bool ownEntry = false;
    for (const remote::Node& node : tree)
        ownEntry = ownEntry || node.text == L"ToolkitApplication ...... wintree";
    EXPECT_TRUE(ownEntry);

    PostMessageW(controls.form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(10000), 0u);
    EXPECT_EQ(GlobalFindAtomA("MySecretHotkeyF11"), 0);
}
