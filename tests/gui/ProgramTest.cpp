// The real program, started as a process of its own and driven from outside
// with real mouse input, as a user would.

#include "support/Desktop.h"
#include "support/FormFixture.h"
#include "support/RemoteControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

namespace {

// The static controls of a window, top to bottom.
std::vector<HWND> LabelsTopDown(HWND form)
{
    std::vector<HWND> labels = remote::ChildrenOfClass(form, L"Static");
    std::sort(labels.begin(), labels.end(), [](HWND a, HWND b) {
        RECT ra{}, rb{};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.top < rb.top;
    });
    return labels;
}

} // namespace

// The program's own texts are code page 932 bytes shown through the wide
// API: they read the same under another ANSI code page. The tests run under
// code page 932, where a conversion from the ANSI code page would pass too;
// this starts the program under code page 1252 (LANG=C.UTF-8 for Wine).
TEST(ProgramOnWine, OwnTextsReadRightUnderCodePage1252)
{
    const std::vector<std::string> western = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    {
        desktop::Program probe(L"wintree_fixture.exe", L"CodePageFixture", L"codepage", western);
        const HWND shown = GetWindow(probe.MainWindow(), GW_CHILD);
        ASSERT_EQ(remote::WindowText(shown), L"1252"); // the environment does choose the code page
    }
    desktop::Program program(L"wintree.exe", L"Form1", L"", western);
    const remote::MainWindow controls(program.MainWindow());

    const std::vector<HWND> labels = LabelsTopDown(controls.form);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(remote::WindowText(labels[0]), L"\u30AF\u30E9\u30B9\u60C5\u5831");             // クラス情報
    EXPECT_EQ(remote::WindowText(labels[1]), L"\u30A6\u30A3\u30F3\u30C9\u30A6\u60C5\u5831"); // ウィンドウ情報
    for (HWND list : {controls.classList, controls.windowList}) {
        const std::vector<remote::Column> columns = remote::ReadColumns(list);
        ASSERT_EQ(columns.size(), 2u);
        EXPECT_EQ(columns[0].text, L" \u9805   \u76EE"); //  項   目
        EXPECT_EQ(columns[1].text, L" \u5185   \u5BB9"); //  内   容
    }
    // "Sorry, not Found!" cannot be brought up under Wine (see PickTest.cpp);
    // its text is plain ASCII in any case.
    PostMessageW(controls.form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(10000), 0u);
}
