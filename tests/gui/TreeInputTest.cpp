// What the tree and the lists do with the user's own clicks and keys, end
// to end: the real program and the fixture program, each a process of its
// own; real clicks and key presses through the X server.

#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/FixtureWindows.h"
#include "support/RemoteControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fixture::Data;
using namespace endtoend;

POINT Middle(const RECT& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class TreeInput : public Programs {
protected:
    TreeInput() : Programs(L"PickFixture", L"") { }

    // The edit box the control opens over a label it edits; null when none.
    HWND LabelEditor() const
    {
        if (auto editor = reinterpret_cast<HWND>(SendMessageW(controls.tree, TVM_GETEDITCONTROL, 0, 0)))
            return editor;
        return FindWindowExW(controls.tree, nullptr, L"Edit", nullptr);
    }
};

} // namespace

// A label shows what was read of the window: a second click on the selected
// node and F2 open no edit box, and what is typed then renames nothing.
TEST_F(TreeInput, LabelsCannotBeEditedByASecondClickOrF2OnWine)
{
    HWND child = ChildByText(root, L"child");
    HWND grandchild = ChildByText(child, L"grandchild");
    ASSERT_TRUE(grandchild);
    PickOver(grandchild, 0, 0);
    const remote::Node picked = NodeOf(grandchild);
    ASSERT_TRUE(picked.item);
    ASSERT_EQ(Selected(), Data(grandchild));

    const struct {
        const char* what;
        void (*ask)(HWND tree, HTREEITEM item);
    } ways[] = {
        {"a second click on the selected node",
         [](HWND tree, HTREEITEM item) {
             const POINT at = Middle(remote::NodeRect(tree, item));
             desktop::Click(at.x, at.y);
         }},
        {"F2", [](HWND, HTREEITEM) { Keys("F2"); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        way.ask(controls.tree, picked.item);
        // The control opens its editor once a double click can no longer come.
        Sleep(GetDoubleClickTime() * 2);
        EXPECT_FALSE(LabelEditor());
        Keys("x Return");
        const remote::Node after = NodeOf(grandchild);
        EXPECT_EQ(after.text, picked.text);
        EXPECT_EQ(Selected(), Data(grandchild));
    }
}

// A row's caption is the name of what was read: in either list, a second
// click on the selected row and F2 open no edit box, and what is typed then
// renames nothing.
TEST_F(TreeInput, ListRowsCannotBeEditedByASecondClickOrF2OnWine)
{
    HWND child = ChildByText(root, L"child");
    ASSERT_TRUE(child);
    PickOver(child, 0, 0);
    for (HWND list : {controls.classList, controls.windowList}) {
        const auto rows = remote::ReadRows(list);
        ASSERT_FALSE(rows.empty());
        const RECT cell = remote::RowRect(list, 0);
        ASSERT_LT(cell.left, cell.right);
        const POINT at = Middle(cell);
        desktop::Click(at.x, at.y); // selects the row
        Sleep(GetDoubleClickTime() * 2);
        for (const char* way : {"a second click on the selected row", "F2"}) {
            SCOPED_TRACE(way);
            if (way[0] == 'F')
                Keys("F2");
            else
                desktop::Click(at.x, at.y);
            // The control opens its editor once a double click can no longer come.
            Sleep(GetDoubleClickTime() * 2);
            EXPECT_FALSE(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0));
            EXPECT_FALSE(FindWindowExW(list, nullptr, L"Edit", nullptr));
            Keys("x Return");
            EXPECT_EQ(remote::ReadRows(list), rows);
        }
    }
}

// Given the focus with nothing selected (Shift+Tab from "EnumMostTop"), the
// tree selects nothing and builds nothing; a click on a root then builds
// that root alone.
TEST_F(TreeInput, TheFocusAloneSelectsNothingOnWine)
{
    ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == controls.form; }));
    desktop::ClickCenter(controls.enumMostTop);
    ASSERT_TRUE(desktop::WaitUntil([&] { return remote::WindowText(controls.countLabel) != L"Label3"; }));
    const size_t roots = remote::ReadTree(controls.tree).size();
    ASSERT_GT(roots, 1u);

    Keys("shift+Tab");
    ASSERT_TRUE(desktop::WaitUntil([&] { return FocusOf(controls.form) == controls.tree; }));
    EXPECT_EQ(Selected(), 0u);
    EXPECT_EQ(remote::ReadTree(controls.tree).size(), roots) << "no root was built";
    EXPECT_TRUE(remote::ReadRows(controls.windowList).empty());

    // Away and back by a click on the fixture's root, which is not the first.
    Keys("Tab");
    ASSERT_TRUE(desktop::WaitUntil([&] { return FocusOf(controls.form) != controls.tree; }));
    const remote::Node rootNode = NodeOf(root);
    ASSERT_TRUE(rootNode.item);
    const std::vector<remote::Node> before = remote::ReadTree(controls.tree);
    ASSERT_NE(before.front().data, Data(root));
    const POINT at = Middle(remote::NodeRect(controls.tree, rootNode.item));
    desktop::Click(at.x, at.y);
    ASSERT_TRUE(desktop::WaitUntil([&] { return Selected() == Data(root); }));
    const std::vector<remote::Node> after = remote::ReadTree(controls.tree);
    EXPECT_FALSE(after.front().hasChildren) << "the first root was not built";
    EXPECT_TRUE(NodeOf(ChildByText(root, L"child")).item);
}

// A node's tip goes with the node: F5 empties the tree under the mouse, and
// the tip of a node that is no more does not stay up.
TEST_F(TreeInput, ANodesTipGoesWithTheNodeOnF5OnWine)
{
    ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == controls.form; }));
    desktop::ClickCenter(controls.enumMostTop);
    ASSERT_TRUE(desktop::WaitUntil([&] { return NodeOf(root).item != nullptr; }));
    const POINT at = Middle(remote::NodeRect(controls.tree, NodeOf(root).item));
    // Selected, so that the lists show when F5 has emptied them.
    desktop::Click(at.x, at.y);
    ASSERT_TRUE(desktop::WaitUntil([&] { return !remote::ReadRows(controls.windowList).empty(); }));
    desktop::MoveMouse(5, 5);
    ASSERT_TRUE(desktop::WaitUntil([&] { return ShownWindowsOfClass(program.Id(), L"tooltips_class32").empty(); }));
    desktop::MoveMouse(at.x, at.y);
    desktop::MoveMouse(at.x + 1, at.y);
    std::wstring tip;
    ASSERT_TRUE(desktop::WaitUntil([&] {
        for (HWND wnd : ShownWindowsOfClass(program.Id(), L"tooltips_class32"))
            if ((tip = TipText(wnd)).rfind(L"\"PickFixture\"", 0) == 0)
                return true;
        return false;
    })) << testing::PrintToString(tip);

    Keys("F5");
    ASSERT_TRUE(desktop::WaitUntil([&] { return remote::ReadRows(controls.windowList).empty(); }));
    EXPECT_TRUE(ShownWindowsOfClass(program.Id(), L"tooltips_class32").empty());
}
