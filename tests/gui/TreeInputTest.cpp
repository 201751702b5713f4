// What the tree does with the user's own clicks and keys, end to end: the
// real program and the fixture program, each a process of its own; real
// clicks and key presses through the X server.

#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/FixtureWindows.h"
#include "support/RemoteControls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fixture::Data;
using namespace endtoend;

POINT Middle(const RECT& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class TreeInput : public Programs {
protected:
    TreeInput() : Programs(L"PickFixture", L"") {}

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
