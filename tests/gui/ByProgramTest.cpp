// "By program", end to end: the real program and the fixture program with two
// threads, each a process of its own; real keys, clicks and picks.

#include "base/Text.h"
#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/FixtureWindows.h"
#include "support/ProgramFixture.h"
#include "support/RemoteControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using fixture::Data;
using namespace endtoend;

class ByProgram : public Programs {
protected:
    ByProgram() : Programs(programs::kCaption, programs::kMode) { }

    void SetUp() override
    {
        ASSERT_TRUE(windows.Complete());
        ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == controls.form; }));
    }

    // The tree as lines, as the dump writes them.
    std::vector<programs::Line> Lines() const
    {
        std::vector<programs::Line> lines;
        for (const remote::Node& node : remote::ReadTree(controls.tree))
            lines.push_back({node.level, base::Utf8(node.text),
                             node.data ? fixture::HandleRow(reinterpret_cast<HWND>(node.data)) : std::string()});
        return lines;
    }
    std::vector<std::wstring> RootTexts() const
    {
        std::vector<std::wstring> texts;
        for (const remote::Node& node : remote::ReadTree(controls.tree))
            if (node.level == 0)
                texts.push_back(node.text);
        return texts;
    }
    std::wstring FixtureProgramText() const { return base::ToWide(base::Text(windows.Expected()[0].text)); }
    // Presses `keys` and waits until the tree shows what `shown` looks for.
    template <class Shown>
    void RefillWith(const std::string& keys, Shown shown)
    {
        Keys(keys);
        ASSERT_TRUE(desktop::WaitUntil(shown)) << keys;
    }
    // Every program, the fixture's among them.
    bool EveryProgram() const
    {
        const std::vector<std::wstring> roots = RootTexts();
        return roots.size() > 1 && std::find(roots.begin(), roots.end(), FixtureProgramText()) != roots.end();
    }
    bool FixtureProgramAlone() const { return RootTexts() == std::vector{FixtureProgramText()}; }
    bool Shows(HWND wnd) const { return NodeOf(wnd).item != nullptr; }
    // The expected lines without the fixture root's subtree, which is built
    // when the root is selected.
    std::vector<programs::Line> ExpectedUnbuilt() const
    {
        std::vector<programs::Line> lines = windows.Expected();
        std::erase_if(lines, [&](const programs::Line& line) {
            return line.depth == 3 && (line.handle == fixture::HandleRow(windows.child) ||
                                       line.handle == fixture::HandleRow(windows.owned));
        });
        return lines;
    }
    // A pick over `wnd`, then "Only this program" from the menu of its node.
    void OnlyThisProgramOf(HWND wnd)
    {
        PickOver(wnd, 0, 0);
        ASSERT_EQ(Selected(), Data(wnd));
        // The fifth entry, after "Highlight", "Copy", "Refresh", "By program".
        Keys("shift+F10 Down Down Down Down Down Return");
        ASSERT_TRUE(desktop::WaitUntil([&] { return FixtureProgramAlone(); }));
    }

    programs::Fixture windows{fixtureProgram};
};

} // namespace

TEST_F(ByProgram, HoldsEveryWindowUnderItsProgramAndThreadOnWine)
{
    RefillWith("ctrl+p", [&] { return EveryProgram(); });
    EXPECT_EQ(programs::Text(windows.OfFixture(Lines())), programs::Text(ExpectedUnbuilt()));
    // The program itself is one of the programs.
    const std::vector<std::wstring> roots = RootTexts();
    EXPECT_NE(std::find(roots.begin(), roots.end(), L"wintree.exe (" + std::to_wstring(program.Id()) + L")"),
              roots.end());

    // A pick selects the window there, its listed window's subtree built.
    ASSERT_NO_FATAL_FAILURE(PickOver(windows.child, 0, 0));
    EXPECT_EQ(Selected(), Data(windows.child));
    EXPECT_EQ(programs::Text(windows.OfFixture(Lines())), programs::Text(windows.Expected()));

    // Up to the thread's node: no window, no rows.
    Keys("Left Left Left");
    ASSERT_TRUE(desktop::WaitUntil([&] { return remote::ReadRows(controls.windowList).empty(); }));
    EXPECT_TRUE(remote::ReadRows(controls.classList).empty());
    const std::vector<remote::Node> tree = remote::ReadTree(controls.tree);
    const remote::Node* selected = remote::SelectedNode(tree);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->text, L"thread " + std::to_wstring(windows.firstThread));
}

TEST_F(ByProgram, OnlyThisProgramAndF5InEachModeOnWine)
{
    RefillWith("ctrl+p", [&] { return EveryProgram(); });
    ASSERT_NO_FATAL_FAILURE(OnlyThisProgramOf(windows.second));
    EXPECT_EQ(programs::Text(windows.OfFixture(Lines())), programs::Text(ExpectedUnbuilt()));

    // An action from the Window submenu, and its undo: the node, read again
    // each time, shows the window's new state in the form of a listed window
    // ("Show" takes the mark of a hidden window away, Ctrl+Z gives it back).
    const HWND hidden = windows.secondHidden;
    const RECT node = remote::NodeRect(controls.tree, NodeOf(hidden).item);
    ASSERT_TRUE(ChooseWindowMenuEntry(program.Id(), {(node.left + node.right) / 2, (node.top + node.bottom) / 2},
                                      static_cast<int>(TreeMenuEntry::Count), WindowMenuEntry::Show));
    ASSERT_TRUE(desktop::WaitUntil([&] { return IsWindowVisible(hidden) != FALSE; }));
    EXPECT_TRUE(desktop::WaitUntil([&] { return NodeOf(hidden).text == L"PickFixture ...... second hidden"; }))
        << testing::PrintToString(NodeOf(hidden).text);
    Keys("ctrl+z");
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindowVisible(hidden); }));
    EXPECT_TRUE(desktop::WaitUntil([&] { return NodeOf(hidden).text == L"PickFixture$ ...... second hidden"; }))
        << testing::PrintToString(NodeOf(hidden).text);

    // F5 keeps the limit; the tree is filled again (the root's subtree,
    // built by the pick, is gone).
    ASSERT_NO_FATAL_FAILURE(PickOver(windows.child, 0, 0));
    ASSERT_TRUE(Shows(windows.child));
    RefillWith("F5", [&] { return !Shows(windows.child); });
    EXPECT_TRUE(FixtureProgramAlone());
    EXPECT_EQ(NodeOf(windows.root).level, 2);

    // "EnumMostTop" ends it; after a pick (the root's tree alone), F5 fills
    // the tree as "EnumMostTop" does.
    desktop::ClickCenter(controls.enumMostTop);
    ASSERT_TRUE(desktop::WaitUntil([&] { return NodeOf(windows.root).level == 0 && Shows(windows.root); }));
    EXPECT_FALSE(Shows(windows.hiddenTop));
    ASSERT_NO_FATAL_FAILURE(PickOver(windows.child, 0, 0));
    RefillWith("F5", [&] { return RootTexts().size() > 1 && !Shows(windows.child); });
    EXPECT_EQ(NodeOf(windows.root).text, L"PickFixture ...... ProgramFixture");
    EXPECT_EQ(NodeOf(windows.root).level, 0);
    EXPECT_FALSE(Shows(windows.hiddenTop));

    // "By program" again: every program, and F5 keeps it so.
    RefillWith("ctrl+p", [&] { return EveryProgram(); });
    ASSERT_NO_FATAL_FAILURE(PickOver(windows.child, 0, 0));
    RefillWith("F5", [&] { return !Shows(windows.child); });
    EXPECT_TRUE(EveryProgram());
    EXPECT_EQ(programs::Text(windows.OfFixture(Lines())), programs::Text(ExpectedUnbuilt()));
}

TEST_F(ByProgram, FindAndPickSelectThereOrShowEveryProgramOnWine)
{
    RefillWith("ctrl+p", [&] { return EveryProgram(); });
    ASSERT_NO_FATAL_FAILURE(OnlyThisProgramOf(windows.second));
    // A match in the program shown is selected there.
    Keys("ctrl+f");
    HWND find = nullptr;
    ASSERT_TRUE(desktop::WaitUntil([&] {
        for (HWND wnd : remote::TopWindowsOf(program.Id()))
            if (remote::ClassOf(wnd) == L"TFindForm" && IsWindowVisible(wnd))
                find = wnd;
        return find != nullptr;
    }));
    const HWND box = remote::ChildrenOfClass(find, L"Edit").at(0);
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"ProgramFixture"));
    Keys("Return");
    ASSERT_TRUE(desktop::WaitUntil([&] { return Selected() == Data(windows.root); }));
    EXPECT_EQ(RootTexts(), std::vector{FixtureProgramText()});
    EXPECT_EQ(NodeOf(windows.root).level, 2);

    // F3 in the main window, for a window of a program not shown: the tree
    // shows every program.
    base::UniqueWindow mine = fixture::TopLevel(false, nullptr, "ByProgram own window");
    // Shown without taking the keys from the program.
    ShowWindow(mine.Get(), SW_SHOWNOACTIVATE);
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"ByProgram own window"));
    Keys("Escape");
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindowVisible(find); }));
    ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == controls.form; }));
    Keys("F3");
    ASSERT_TRUE(desktop::WaitUntil([&] { return Selected() == Data(mine.Get()); }));
    EXPECT_GT(RootTexts().size(), 1u);
    EXPECT_EQ(NodeOf(mine.Get()).level, 2);

    // A pick likewise: in the program shown, selected there...
    ASSERT_NO_FATAL_FAILURE(OnlyThisProgramOf(windows.second));
    ASSERT_NO_FATAL_FAILURE(PickOver(windows.child, 0, 0));
    EXPECT_EQ(Selected(), Data(windows.child));
    EXPECT_EQ(RootTexts(), std::vector{FixtureProgramText()});
    // ...and of a program not shown, the tree by program of every program.
    ASSERT_NO_FATAL_FAILURE(PickOver(mine.Get(), 0, 0));
    EXPECT_EQ(Selected(), Data(mine.Get()));
    EXPECT_GT(RootTexts().size(), 1u);
    EXPECT_EQ(NodeOf(mine.Get()).level, 2);
}
