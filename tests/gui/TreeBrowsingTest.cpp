// Selecting nodes of the tree: the subtree of a root is built once, depth
// first, children before owned windows; the lists follow every selection.

#include "support/Desktop.h"
#include "support/FixtureWindows.h"
#include "support/FormFixture.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

using fixture::Data;

// Drives the main form in the test's own process against windows the tests make, then reads the
// tree and the two lists back from their controls. Most tests start with OnlyRoot, which leaves a
// single unbuilt root, and then select it, which builds its subtree and fills the lists. Nodes are
// matched to windows by their data value, so a window can be looked up only once its node exists.
// The window holders in a test must outlive its checks, except where a window's end is the point.
class TreeBrowsing : public fixture::MainForm {
protected:
    // The tree holds one root, for `wnd`, as after "EnumMostTop".
    toolkit::TreeNode OnlyRoot(HWND wnd)
    {
        // Emptied first, so that the new root is node 0 of Tree() and a root added later comes
        // after it.
        TheMainForm->Tree->Clear();
        return TheMainForm->AddRoot(wnd);
    }
    // Works only for a window already in the tree, so its root must have been selected before. The
    // ASSERT leaves this helper alone: the test goes on after a missing node, with the failure
    // recorded.
    void Select(HWND wnd)
    {
        const std::vector<remote::Node> tree = Tree();
        const remote::Node* node = remote::FindNode(tree, Data(wnd));
        ASSERT_TRUE(node) << "no node for the window";
        SelectNode(*node);
    }
    void Select(toolkit::TreeNode node) { TheMainForm->Tree->Select(node); }
    std::vector<std::uintptr_t> DataInOrder() { return remote::DataOf(Tree()); }
    // Column 1 holds the value, column 0 the caption. at() throws when the list has fewer rows, so
    // an empty list fails the test instead of being read out of range.
    std::wstring ClassRow(int row) { return remote::ReadRows(controls.classList).at(row).at(1); }
    std::wstring WindowRow(int row) { return remote::ReadRows(controls.windowList).at(row).at(1); }
};

// Widened, so that it compares with the text ReadRows gives.
std::wstring HandleRow(HWND wnd)
{
    return base::ToWide(fixture::HandleRow(wnd));
}

} // namespace

TEST_F(TreeBrowsing, BuildsDepthFirstChildrenBeforeOwnedOnWine)
{
    base::UniqueWindow w = fixture::TopLevel(true, nullptr, "W");
    base::UniqueWindow a = fixture::Child(w.Get(), "A");
    base::UniqueWindow b = fixture::Child(w.Get(), "B", 0); // hidden
    base::UniqueWindow a1 = fixture::Child(a.Get(), "A1");
    base::UniqueWindow o = fixture::TopLevel(true, w.Get(), "O");
    base::UniqueWindow hiddenOwned = fixture::TopLevel(false, w.Get(), "H");
    // A is put in front of its sibling, so that "A before B" does not depend on the order in which
    // the two were made.
    SetWindowPos(a.Get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Owned by W but made by another thread: not in W's subtree.
    fixture::WindowThread otherThread;
    const HWND otherThreads = otherThread.TopLevel(w.Get());
    ASSERT_TRUE(IsWindow(otherThreads));

    Select(OnlyRoot(w.Get()));

    const std::vector<remote::Node> tree = Tree();
    // A1 comes between A and B: a child's own children are listed before its next sibling.
    std::vector<std::uintptr_t> expectedOrder = {Data(w.Get()), Data(a.Get()), Data(a1.Get()), Data(b.Get())};
    // Owned windows come in the thread's enumeration order.
    std::vector<std::uintptr_t> owned;
    // The order of O and H is taken from the tree itself, so the test requires only that both are
    // there, once each, after all the children.
    for (const remote::Node& node : tree)
        if (node.data == Data(o.Get()) || node.data == Data(hiddenOwned.Get()))
            owned.push_back(node.data);
    ASSERT_EQ(owned.size(), 2u);
    expectedOrder.insert(expectedOrder.end(), owned.begin(), owned.end());
    EXPECT_EQ(DataInOrder(), expectedOrder);

    // For W, A, A1, B and the two owned windows: A1 alone is at level 2, and an owned window is at
    // the level of a child.
    const std::vector<int> levels = {0, 1, 2, 1, 1, 1};
    // Bounded by both sizes, since a failed EXPECT above does not stop the test and the tree may
    // be shorter than expected.
    for (size_t i = 0; i < tree.size() && i < levels.size(); ++i) {
        EXPECT_EQ(tree[i].level, levels[i]) << i;
        EXPECT_EQ(tree[i].expanded, tree[i].hasChildren) << i; // opened throughout
    }
    // The text is the class name, with "*" before it for an owned window and "$" after it for a
    // hidden one; H is both.
    const std::vector<std::pair<HWND, std::wstring>> texts = {
        {a.Get(), L"WintreeFixture"},
        {a1.Get(), L"WintreeFixture"},
        {b.Get(), L"WintreeFixture$"},
        {o.Get(), L"*WintreeFixture"},
        {hiddenOwned.Get(), L"*WintreeFixture$"},
    };
    for (const auto& [wnd, text] : texts) {
        for (const remote::Node& node : tree) {
            if (node.data == Data(wnd)) {
                EXPECT_EQ(node.text, text);
            }
        }
    }
    for (const remote::Node& node : tree)
        EXPECT_NE(node.data, Data(otherThreads));
    // The lists show the root.
    EXPECT_EQ(ClassRow(0), L"WintreeFixture");
    EXPECT_EQ(WindowRow(0), L"W");
}

// Opening a subtree opens every node in it that has children, at every depth
// and in every branch, and nothing outside it.
TEST_F(TreeBrowsing, ExpandAllOpensTheWholeSubtreeOnlyOnWine)
{
    toolkit::TreeView& tree = *TheMainForm->Tree;
    tree.Clear();
    // Nodes are put straight into the control, with no windows behind them; an empty parent makes
    // a root.
    const auto add = [&](toolkit::TreeNode parent) {
        return parent ? tree.AddChild(parent, "n", 0) : tree.AddRoot("n", 0);
    };
    // r: a (a1 (a11), a2), b, c (c1 (c11 (c111)), c2); a second root s (s1).
    const toolkit::TreeNode r = add({});
    const toolkit::TreeNode a = add(r);
    const toolkit::TreeNode a1 = add(a);
    const toolkit::TreeNode a11 = add(a1);
    const toolkit::TreeNode a2 = add(a);
    const toolkit::TreeNode b = add(r);
    const toolkit::TreeNode c = add(r);
    const toolkit::TreeNode c1 = add(c);
    const toolkit::TreeNode c11 = add(c1);
    const toolkit::TreeNode c111 = add(c11);
    const toolkit::TreeNode c2 = add(c);
    const toolkit::TreeNode s = add({});
    const toolkit::TreeNode s1 = add(s);

    tree.ExpandAll(r);

    // The answer may carry other state bits than those asked for, so it is masked again.
    const auto expanded = [&](toolkit::TreeNode node) {
        return (SendMessageW(tree.Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node.Item()), TVIS_EXPANDED) &
                TVIS_EXPANDED) != 0;
    };
    // Nodes without children stay closed, and so does s, which has a child but lies outside r. A
    // failure names the index: 11 is s.
    const struct {
        toolkit::TreeNode node;
        bool open;
    } cases[] = {
        {r, true},  {a, true},   {a1, true},    {a11, false}, {a2, false}, {b, false},  {c, true},
        {c1, true}, {c11, true}, {c111, false}, {c2, false},  {s, false},  {s1, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(expanded(cases[i].node), cases[i].open) << "node " << i;
}

TEST_F(TreeBrowsing, EmptyRootStaysUnbuiltUntilItHasWindowsOnWine)
{
    base::UniqueWindow w = fixture::TopLevel(true, nullptr, "W");
    base::UniqueWindow other = fixture::TopLevel(true, nullptr, "other");
    const toolkit::TreeNode root = OnlyRoot(w.Get());
    const toolkit::TreeNode otherRoot = TheMainForm->AddRoot(other.Get());

    Select(root);
    // Only the two roots: selecting a window without children or owned windows adds nothing.
    EXPECT_EQ(Tree().size(), 2u);
    EXPECT_FALSE(Tree()[0].hasChildren);
    EXPECT_EQ(WindowRow(0), L"W");

    base::UniqueWindow later = fixture::Child(w.Get(), "later");
    // Selecting the node already selected reports no change, so the selection has to leave the
    // root before it can come back and try the build again.
    Select(otherRoot);
    EXPECT_EQ(WindowRow(0), L"other");
    Select(root);
    // "later" now stands between the roots: the first, empty attempt did not count as a build.
    EXPECT_EQ(DataInOrder(), (std::vector<std::uintptr_t>{Data(w.Get()), Data(later.Get()), Data(other.Get())}));
}

TEST_F(TreeBrowsing, BuiltTreeIsNeverRebuiltOnWine)
{
    base::UniqueWindow w = fixture::TopLevel(true, nullptr, "W");
    base::UniqueWindow a = fixture::Child(w.Get(), "A");
    base::UniqueWindow a1 = fixture::Child(a.Get(), "A1");
    base::UniqueWindow other = fixture::TopLevel(true, nullptr, "other");
    const toolkit::TreeNode root = OnlyRoot(w.Get());
    const toolkit::TreeNode otherRoot = TheMainForm->AddRoot(other.Get());
    Select(root);
    const std::vector<std::uintptr_t> built = DataInOrder();

    // Windows made since, under the root and under a deeper node, do not appear.
    base::UniqueWindow newChild = fixture::Child(w.Get(), "new");
    // A1 had no children when the tree was built; unlike an empty root, such a deeper node is not
    // filled later.
    base::UniqueWindow newGrandchild = fixture::Child(a1.Get(), "new");
    // Closes the root in the control itself, as a user would, leaving its nodes in place.
    SendMessageW(controls.tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root.Item()));
    Select(otherRoot);
    Select(root);
    EXPECT_EQ(DataInOrder(), built);
    // Checked before A1 is selected, because selecting a node under a closed parent makes the
    // control open that parent.
    EXPECT_FALSE(Tree()[0].expanded); // closed by the user, stays closed
    Select(a1.Get());
    EXPECT_EQ(DataInOrder(), built);
    EXPECT_EQ(WindowRow(0), L"A1");
}

TEST_F(TreeBrowsing, ListsFollowEverySelectionClassListFirstOnWine)
{
    base::UniqueWindow w = fixture::TopLevel(true, nullptr, "W");
    base::UniqueWindow a = fixture::Child(w.Get(), "A");
    Select(OnlyRoot(w.Get()));

    // When the window list is emptied, the class list is already refilled.
    struct Probe {
        HWND classList;
        // Stays -1 when the selection never empties the window list, so that case cannot pass for
        // a row count.
        int classRows = -1;
        // Static, as a window callback must be; the probe arrives through the reference data given
        // to SetWindowSubclass.
        static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self)
        {
            auto* me = reinterpret_cast<Probe*>(self);
            // Counted before the message is passed on, so at the moment the emptying begins.
            if (msg == LVM_DELETEALLITEMS)
                me->classRows = static_cast<int>(SendMessageW(me->classList, LVM_GETITEMCOUNT, 0, 0));
            return DefSubclassProc(wnd, msg, wp, lp);
        }
    } probe{controls.classList};
    // Installed after the root's selection, so only the selection of A is observed.
    SetWindowSubclass(controls.windowList, Probe::Proc, 1, reinterpret_cast<DWORD_PTR>(&probe));
    Select(a.Get());
    // Removed by the same procedure and id before the probe goes out of scope; otherwise later
    // messages would reach a dead pointer.
    RemoveWindowSubclass(controls.windowList, Probe::Proc, 1);
    EXPECT_EQ(probe.classRows, 9);

    EXPECT_EQ(remote::ReadRows(controls.classList).size(), 9u);
    EXPECT_EQ(remote::ReadRows(controls.windowList).size(), 8u);
    EXPECT_EQ(WindowRow(0), L"A");
    EXPECT_EQ(WindowRow(1), HandleRow(a.Get()));
}

TEST_F(TreeBrowsing, DestroyedWindowShowsItsHandleAndZerosOnWine)
{
    base::UniqueWindow w = fixture::TopLevel(true, nullptr, "W");
    base::UniqueWindow a = fixture::Child(w.Get(), "A");
    Select(OnlyRoot(w.Get()));
    // Kept before the reset, since the holder no longer gives the handle afterwards; the node is
    // still found by this value.
    const HWND gone = a.Get();
    a.Reset();
    Select(gone);
    EXPECT_EQ(ClassRow(0), L"");
    EXPECT_EQ(ClassRow(1), L"$00000000");
    EXPECT_EQ(WindowRow(1), HandleRow(gone));
    // Facts that can no longer be read show as zero, while the handle row above still shows the
    // node's own value.
    EXPECT_EQ(WindowRow(6), L"$00000000 (0)");
    EXPECT_EQ(Tree()[1].text, L"WintreeFixture"); // the node keeps its text
}

TEST_F(TreeBrowsing, ChangeWithoutNodeQueriesNothingOnWine)
{
    base::UniqueWindow w = fixture::TopLevel(true, nullptr, "W");
    Select(OnlyRoot(w.Get()));
    const auto before = remote::ReadRows(controls.windowList);
    // An empty node stands for "no selection"; the rows already shown must stay.
    TheMainForm->ShowNode(nullptr, toolkit::TreeNode());
    EXPECT_EQ(remote::ReadRows(controls.windowList), before);
    // Emptying the tree with a node selected reports a change without a node.
    TheMainForm->Tree->Clear();
    EXPECT_EQ(remote::ReadRows(controls.windowList), before);
}

TEST_F(TreeBrowsing, RefusedNodeStopsTheBuildAndShowsTheErrorOnWine)
{
    base::UniqueWindow w = fixture::TopLevel(true, nullptr, "W");
    base::UniqueWindow a = fixture::Child(w.Get(), "A");
    base::UniqueWindow a1 = fixture::Child(a.Get(), "A1");
    base::UniqueWindow b = fixture::Child(w.Get(), "B");
    const toolkit::TreeNode root = OnlyRoot(w.Get());
    {
        // Hooked after the root is added, so the count starts with A; the hook ends with the
        // block, before the tree is read.
        fixture::TreeInsertHook refusing(controls.tree, fixture::AcceptOnly(1)); // A added, A1 refused
        // Must be watching before Select, because the build, and so the error box, runs inside
        // that call.
        desktop::BoxWatcher watcher(GetCurrentProcessId());
        Select(root);
        const desktop::Box box = watcher.Seen();
        ASSERT_TRUE(box.wnd);
        EXPECT_EQ(box.text, L"The tree view could not add a node.");
    }
    const std::vector<remote::Node> tree = Tree();
    // W and A: what was added before the refusal stays, and B is not tried after it.
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_FALSE(tree[0].expanded);
    // Nothing was selected before, so an empty list shows that the failed build also kept the
    // lists from being filled.
    EXPECT_TRUE(remote::ReadRows(controls.classList).empty());
}
