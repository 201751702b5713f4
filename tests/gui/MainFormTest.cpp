// The main window in the test's own process: its start state, "EnumMostTop",
// the error box, and what it gives back when destroyed.

#include "support/Desktop.h"
#include "support/FixtureWindows.h"
#include "support/FormFixture.h"

#include <commctrl.h>
#include <gtest/gtest.h>

using fixture::Data;
using fixture::MainForm;

namespace {

// Drives the main form inside the test process: button clicks are sent to its controls, then the
// tree, lists, count label and title are read back and compared. Fixture windows created by a test
// supply known entries, while the expected roots come from a separate enumeration of the desktop,
// so other programs' windows are allowed for. The helpers turn control state into plain values
// that compare in one step. Checks on the atom and F11 go through system-wide state, so a test
// that takes F11 itself must release it again.
const std::vector<std::pair<std::wstring, int>> kHeaders = {{L" 項   目", 90}, {L" 内   容", 140}};

std::vector<std::pair<std::wstring, int>> Headers(HWND list)
{
    std::vector<std::pair<std::wstring, int>> headers;
    for (const remote::Column& column : remote::ReadColumns(list))
        headers.emplace_back(column.text, column.width);
    return headers;
}

// Gives the control's rectangle in its parent's client coordinates, the terms in which the layout
// is stated. A null source window means screen coordinates, and the count of 2 makes
// MapWindowPoints convert the RECT as two points, top left and bottom right.
RECT ClientPlace(HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Builds the label expected of a root. A window without text still gets the separator, so its
// label ends in a space.
std::wstring RootText(HWND wnd)
{
    return remote::ClassOf(wnd) + L" ...... " + remote::WindowText(wnd);
}

// The tree holds one unbuilt, unselected root per window, in that order,
// labelled with class name and text.
void ExpectUnbuiltRoots(const std::vector<remote::Node>& tree, const std::vector<HWND>& windows)
{
    // Guards the indexing of windows below. A failed ASSERT leaves only this helper, so the
    // calling test carries on after it.
    ASSERT_EQ(tree.size(), windows.size());
    for (size_t i = 0; i < tree.size(); ++i) {
        EXPECT_EQ(tree[i].data, Data(windows[i]));
        EXPECT_EQ(tree[i].text, RootText(windows[i]));
        EXPECT_EQ(tree[i].level, 0);
        EXPECT_FALSE(tree[i].selected);
        EXPECT_FALSE(tree[i].hasChildren);
    }
}

} // namespace

TEST_F(MainForm, StartsEmptyWithItsLayoutOnWine)
{
    EXPECT_EQ(remote::WindowText(TheMainForm->Handle()), L"Form1");
    RECT frame{};
    GetWindowRect(TheMainForm->Handle(), &frame);
    EXPECT_EQ(frame.left, 192);
    EXPECT_EQ(frame.top, 107);
    EXPECT_EQ(frame.right - frame.left, 610);
    EXPECT_EQ(frame.bottom - frame.top, 421);
    // The mask covers several style bits; comparing with the whole mask requires all of them,
    // where a plain nonzero test would accept any one.
    EXPECT_EQ(GetWindowLongW(TheMainForm->Handle(), GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);

    EXPECT_TRUE(Tree().empty());
    EXPECT_EQ(Headers(controls.classList), kHeaders);
    EXPECT_EQ(Headers(controls.windowList), kHeaders);
    EXPECT_TRUE(remote::ReadRows(controls.classList).empty());
    EXPECT_TRUE(remote::ReadRows(controls.windowList).empty());
    EXPECT_EQ(remote::WindowText(controls.countLabel), L"Label3");

    const RECT tree = ClientPlace(controls.tree);
    EXPECT_EQ(tree.left, 4);
    EXPECT_EQ(tree.top, 4);
    EXPECT_EQ(tree.right - tree.left, 337);
    EXPECT_EQ(tree.bottom - tree.top, 377);
    const RECT button = ClientPlace(controls.enumMostTop);
    EXPECT_EQ(button.left, 460);
    EXPECT_EQ(button.top, 356);
    EXPECT_EQ(SendMessageW(controls.tree, TVM_GETINDENT, 0, 0), 19);
    const auto treeStyle = GetWindowLongW(controls.tree, GWL_STYLE);
    // Labels are read-only: no TVS_EDITLABELS.
    EXPECT_EQ(treeStyle & (TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS | TVS_DISABLEDRAGDROP |
                           TVS_SHOWSELALWAYS),
              TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS);
    const auto listStyle = GetWindowLongW(controls.classList, GWL_STYLE);
    // LVS_SHOWSELALWAYS is in the mask but not in the expected value, so the list must not have
    // it. The view type is a number within LVS_TYPEMASK, not a single flag, and is therefore
    // compared whole.
    EXPECT_EQ(listStyle & (LVS_TYPEMASK | LVS_SINGLESEL | LVS_SHOWSELALWAYS), LVS_REPORT | LVS_SINGLESEL);
    EXPECT_EQ(SendMessageW(controls.classList, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT,
              LVS_EX_FULLROWSELECT);
}

TEST_F(MainForm, EnumMostTopListsVisibleUnownedTopWindowsOnWine)
{
    base::UniqueWindow shown = fixture::TopLevel(true, nullptr, "shown");
    base::UniqueWindow untitled = fixture::TopLevel(true);
    base::UniqueWindow hidden = fixture::TopLevel(false, nullptr, "hidden");
    // Visible like its owner, so ownership alone is what must keep it out of the tree.
    base::UniqueWindow owned = fixture::TopLevel(true, shown.Get(), "owned");

    ClickEnumMostTop();
    // Read separately from the click, and the order is compared too: the top-level windows must
    // not change or be restacked between the two.
    const std::vector<HWND> expected = fixture::VisibleUnownedTopWindows();

    const std::vector<remote::Node> tree = Tree();
    ExpectUnbuiltRoots(tree, expected);
    EXPECT_TRUE(remote::FindNode(tree, Data(shown.Get())));
    EXPECT_FALSE(remote::FindNode(tree, Data(hidden.Get())));
    EXPECT_FALSE(remote::FindNode(tree, Data(owned.Get())));
    const remote::Node* untitledNode = remote::FindNode(tree, Data(untitled.Get()));
    ASSERT_TRUE(untitledNode);
    EXPECT_EQ(untitledNode->text, L"WintreeFixture ...... ");
    EXPECT_EQ(remote::WindowText(controls.countLabel), std::to_wstring(expected.size()));
    EXPECT_TRUE(remote::ReadRows(controls.classList).empty());
}

TEST_F(MainForm, EnumMostTopAgainReplacesTheWholeTreeOnWine)
{
    base::UniqueWindow shown = fixture::TopLevel(true, nullptr, "shown");
    base::UniqueWindow child = fixture::Child(shown.Get());
    ClickEnumMostTop();
    const std::vector<remote::Node> roots = Tree();
    const remote::Node* shownNode = remote::FindNode(roots, Data(shown.Get()));
    ASSERT_TRUE(shownNode);
    SelectNode(*shownNode);
    // Proves there is something to clear: with the child's node added, the tree must be larger
    // than the list of roots. Otherwise the second click would prove nothing about old subtrees.
    ASSERT_GT(Tree().size(), fixture::VisibleUnownedTopWindows().size()); // a subtree was built

    // Makes the second list differ from the first, so a tree left as it was cannot pass.
    base::UniqueWindow later = fixture::TopLevel(true, nullptr, "later");
    ClickEnumMostTop();
    ExpectUnbuiltRoots(Tree(), fixture::VisibleUnownedTopWindows());
    // Nothing is selected, so the lists show no window's rows.
    EXPECT_TRUE(remote::ReadRows(controls.classList).empty());
    EXPECT_TRUE(remote::ReadRows(controls.windowList).empty());
}

TEST_F(MainForm, EnumMostTopWithNothingToListShowsZeroOnWine)
{
    if (!fixture::VisibleUnownedTopWindows().empty())
        GTEST_SKIP() << "another visible window is on this desktop";
    ClickEnumMostTop();
    EXPECT_TRUE(Tree().empty());
    // The label starts as "Label3", so "0" also shows that the handler ran.
    EXPECT_EQ(remote::WindowText(controls.countLabel), L"0");
}

TEST_F(MainForm, AnErrorInAHandlerIsShownAndTheProgramGoesOnOnWine)
{
    base::UniqueWindow first = fixture::TopLevel(true, nullptr, "first");
    base::UniqueWindow second = fixture::TopLevel(true, nullptr, "second");
    // Three windows guarantee a third insertion for the hook to refuse, even on an otherwise empty
    // desktop.
    base::UniqueWindow third = fixture::TopLevel(true, nullptr, "third");
    {
        fixture::TreeInsertHook refusing(controls.tree, fixture::AcceptOnly(2));
        // Must exist before the click: the click does not return while the box is open, so later
        // code could not observe it.
        desktop::BoxWatcher watcher(GetCurrentProcessId());
        ClickEnumMostTop(); // returns once the error box is closed
        const desktop::Box box = watcher.Seen();
        ASSERT_TRUE(box.wnd);
        EXPECT_EQ(box.caption, app.Title());
        EXPECT_EQ(box.text, L"The tree view could not add a node.");
        EXPECT_TRUE(box.hasIcon);
    }
    // The handler stopped at the refused node; the count was already shown.
    EXPECT_EQ(Tree().size(), 2u);
    // The full count, not the number of nodes inserted: with just these three windows the label
    // reads "3" beside a tree of 2.
    const size_t count = fixture::VisibleUnownedTopWindows().size();
    EXPECT_EQ(remote::WindowText(controls.countLabel), std::to_wstring(count));

    // The program goes on.
    ClickEnumMostTop();
    EXPECT_EQ(Tree().size(), count);
}

TEST_F(MainForm, DestroyGivesBackTheAtomAndTheHotKeyOnWine)
{
    const ATOM id = TheMainForm->HotKeyId();
    // GlobalFindAtomA returns 0 for a missing name, so a zero id would let the next comparison
    // pass without any atom.
    ASSERT_NE(id, 0);
    EXPECT_EQ(GlobalFindAtomA("MySecretHotkeyF11"), id);
    SendMessageW(controls.atCursor, BM_CLICK, 0, 0); // registers F11
    base::UniqueWindow other = fixture::TopLevel(false);
    // Windows refuses a key combination that is already registered, so this failure shows F11 is
    // held before the form goes.
    ASSERT_FALSE(RegisterHotKey(other.Get(), 1, 0, VK_F11));

    app.DestroyForms();
    // A global atom stays until its reference count reaches zero, so this also needs no other
    // holder of the name.
    EXPECT_EQ(GlobalFindAtomA("MySecretHotkeyF11"), 0);
    EXPECT_TRUE(RegisterHotKey(other.Get(), 1, 0, VK_F11));
    UnregisterHotKey(other.Get(), 1);
}

TEST(ApplicationTitle, IsTheFileNameCutAtTheFirstDot)
{
    // The rows also fix the letter case: "WinTree" becomes "Wintree", yet "wintree" keeps its
    // small first letter. Dots in directory names do not count, and both slashes separate.
    const struct {
        const wchar_t* path;
        const wchar_t* title;
    } cases[] = {
        {L"C:\\tools\\TOOL.EXE", L"Tool"},
        {L"C:\\tools\\a.b.exe", L"a"},
        {L"Z:\\work\\build\\wintree.exe", L"wintree"},
        {L"Z:/unix/style/WinTree.Exe", L"Wintree"},
        {L"noextension", L"noextension"},
        {L"C:\\dir.with.dots\\Prog", L"Prog"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toolkit::TitleFromModulePath(c.path), c.title) << c.path;
}

TEST_F(MainForm, HotKeyMessagesPickWhatIsUnderTheCursorOnWine)
{
    base::UniqueWindow w = fixture::TopLevel(true, nullptr, "W");
    base::UniqueWindow c = fixture::Child(w.Get(), "C");
    const POINT center = desktop::CenterOf(c.Get());
    SetCursorPos(center.x, center.y);
    ASSERT_TRUE(desktop::WaitUntil([&] {
        POINT at{};
        GetCursorPos(&at);
        return at.x == center.x && at.y == center.y;
    }));
    // Fails early if another window covers the child, since the pick would then find that one.
    ASSERT_EQ(WindowFromPoint(center), c.Get());
    const ATOM id = TheMainForm->HotKeyId();

    // Another id: nothing happens.
    SendMessageW(TheMainForm->Handle(), WM_HOTKEY, id + 1, 0);
    EXPECT_TRUE(Tree().empty());

    // "At Cursor" twice, then two hot-key messages already queued: each is a
    // whole pick, and the one registration ends with the first.
    SendMessageW(controls.atCursor, BM_CLICK, 0, 0);
    // BM_CLICK goes straight to the button, so it needs neither the mouse nor a visible form.
    SendMessageW(controls.atCursor, BM_CLICK, 0, 0);
    EXPECT_TRUE(app.Minimized());
    PostMessageW(TheMainForm->Handle(), WM_HOTKEY, id, 0);
    PostMessageW(TheMainForm->Handle(), WM_HOTKEY, id, 0);
    fixture::PumpMessages();

    const std::vector<remote::Node> tree = Tree();
    // Root and child once only: the second pick replaces the first one's tree; appending would
    // give 4.
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].data, Data(w.Get()));
    EXPECT_EQ(tree[0].text, L"WintreeFixture ...... W");
    EXPECT_TRUE(tree[1].selected);
    EXPECT_EQ(remote::ReadRows(controls.windowList).at(0).at(1), L"C");
    EXPECT_FALSE(app.Minimized());
    EXPECT_EQ(TheMainForm->ActiveControl(), controls.tree);
    // A pick leaves the count label alone, so it still has its starting text.
    EXPECT_EQ(remote::WindowText(controls.countLabel), L"Label3");
    base::UniqueWindow other = fixture::TopLevel(false);
    EXPECT_TRUE(RegisterHotKey(other.Get(), 1, 0, VK_F11));
    UnregisterHotKey(other.Get(), 1);
}
