// Window enumerations and the root search, on windows that the tests create.

#include "core/WindowAtPoint.h"
#include "core/WindowTree.h"
#include "support/Desktop.h"
#include "support/FixtureWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace WindowTree;

namespace {

std::vector<HWND> Stored(const TWindowList& list, int count)
{
    std::vector<HWND> windows;
    for (int i = 1; i <= count; ++i)
        windows.push_back(WindowAt(list, i));
    return windows;
}

bool Contains(const std::vector<HWND>& windows, HWND wnd)
{
    return std::find(windows.begin(), windows.end(), wnd) != windows.end();
}

// A list with guard slots behind it, to see that nothing is written past it.
struct GuardedList {
    static constexpr std::uintptr_t kGuard = 0x5A5A5A5A;
    GuardedList() { guard.fill(kGuard); }
    bool GuardIntact() const
    {
        return std::all_of(guard.begin(), guard.end(), [](auto slot) { return slot == kGuard; });
    }
    TWindowList list{};
    std::array<std::uintptr_t, 16> guard{};
};

} // namespace

TEST(WindowQueriesOnWine, TopWindowsAreVisibleAndUnowned)
{
    base::UniqueWindow first = fixture::TopLevel(true);
    base::UniqueWindow second = fixture::TopLevel(true);
    base::UniqueWindow hidden = fixture::TopLevel(false);
    base::UniqueWindow owned = fixture::TopLevel(true, first.Get());

    TWindowList list;
    const int n = EnumTopWindows(list);
    ASSERT_EQ(static_cast<std::uintptr_t>(n), list[0]);
    const std::vector<HWND> found = Stored(list, n);

    EXPECT_FALSE(Contains(found, hidden.Get()));
    EXPECT_FALSE(Contains(found, owned.Get()));
    // In enumeration order: the later window is above the earlier one.
    const auto firstAt = std::find(found.begin(), found.end(), first.Get());
    const auto secondAt = std::find(found.begin(), found.end(), second.Get());
    ASSERT_NE(firstAt, found.end());
    ASSERT_NE(secondAt, found.end());
    EXPECT_LT(secondAt, firstAt);
    for (HWND wnd : found)
        EXPECT_TRUE(IsWindowVisible(wnd) && !HasOwner(wnd));
}

TEST(WindowQueriesOnWine, ChildrenAreDirectOnlyInZOrder)
{
    base::UniqueWindow root = fixture::TopLevel(false);
    base::UniqueWindow a = fixture::Child(root.Get());
    base::UniqueWindow b = fixture::Child(root.Get(), "", 0); // hidden children count too
    base::UniqueWindow c = fixture::Child(root.Get());
    base::UniqueWindow grandchild = fixture::Child(a.Get());
    // Put c on top and a at the bottom: the listing follows the Z order.
    SetWindowPos(c.Get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(a.Get(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    TWindowList list;
    const int n = EnumChildWnds(list, root.Get());
    EXPECT_EQ(Stored(list, n), (std::vector<HWND>{c.Get(), b.Get(), a.Get()}));

    EXPECT_EQ(EnumChildWnds(list, grandchild.Get()), 0);
    EXPECT_EQ(list[0], 0u);
}

TEST(WindowQueriesOnWine, OwnedWindowsOfTheSameThreadOnly)
{
    base::UniqueWindow owner = fixture::TopLevel(true);
    base::UniqueWindow first = fixture::TopLevel(false, owner.Get());
    base::UniqueWindow second = fixture::TopLevel(true, owner.Get());
    base::UniqueWindow ownedByOwned = fixture::TopLevel(true, first.Get());
    base::UniqueWindow unrelated = fixture::TopLevel(true);

    // An owned window made by a second thread is not looked for.
    fixture::WindowThread otherThread;
    const HWND otherThreads = otherThread.TopLevel(owner.Get());
    ASSERT_EQ(GetWindow(otherThreads, GW_OWNER), owner.Get());

    TWindowList threadList;
    const int all = EnumThreadWnds(threadList, owner.Get());
    TWindowList list;
    const int n = EnumOwnedWnds(list, owner.Get());
    std::vector<HWND> expected;
    for (HWND wnd : Stored(threadList, all))
        if (wnd == first.Get() || wnd == second.Get())
            expected.push_back(wnd);
    EXPECT_EQ(Stored(list, n), expected);
    EXPECT_EQ(expected.size(), 2u);
    EXPECT_TRUE(Contains(Stored(threadList, all), unrelated.Get()));
    EXPECT_FALSE(Contains(Stored(threadList, all), otherThreads));

    EXPECT_EQ(EnumOwnedWnds(list, unrelated.Get()), 0);
}

// One index serves a whole build: whichever thread a window belongs to, and
// whatever was asked before, it answers as a listing of that window's own
// thread does.
TEST(WindowQueriesOnWine, OwnedWindowIndexAnswersAsEachWindowsOwnListing)
{
    base::UniqueWindow owner = fixture::TopLevel(true);
    base::UniqueWindow first = fixture::TopLevel(false, owner.Get());
    base::UniqueWindow second = fixture::TopLevel(true, owner.Get());
    base::UniqueWindow ownedByOwned = fixture::TopLevel(true, first.Get());
    base::UniqueWindow child = fixture::Child(owner.Get());
    fixture::WindowThread otherThread;
    const HWND otherOwner = otherThread.TopLevel(nullptr);
    const HWND otherOwned = otherThread.TopLevel(otherOwner);
    const HWND ownedAcrossThreads = otherThread.TopLevel(owner.Get());
    const HWND otherOwnedByOwned = otherThread.TopLevel(otherOwned);

    // Asked in an order that goes back and forth between the threads.
    const HWND asked[] = {owner.Get(),  otherOwner,         first.Get(), child.Get(), otherOwned,
                          second.Get(), ownedAcrossThreads, owner.Get(), otherOwner,  ownedByOwned.Get()};
    OwnedWindowIndex index;
    for (HWND wnd : asked) {
        TWindowList expected;
        const int n = EnumOwnedWnds(expected, wnd);
        TWindowList list;
        EXPECT_EQ(Stored(list, index.EnumOwnedWnds(list, wnd)), Stored(expected, n));
    }
    // The answers above are not all empty.
    TWindowList list;
    EXPECT_EQ(index.EnumOwnedWnds(list, owner.Get()), 2);
    EXPECT_EQ(Stored(list, index.EnumOwnedWnds(list, otherOwned)), std::vector<HWND>{otherOwnedByOwned});
}

TEST(WindowQueriesOnWine, ChildListStopsAtCapacity)
{
    base::UniqueWindow root = fixture::TopLevel(false);
    std::vector<base::UniqueWindow> children;
    for (int i = 0; i < 600; ++i)
        children.push_back(fixture::Child(root.Get()));

    GuardedList guarded;
    const int n = EnumChildWnds(guarded.list, root.Get());
    EXPECT_EQ(n, MaxWindows);
    EXPECT_EQ(guarded.list[0], static_cast<std::uintptr_t>(MaxWindows));
    EXPECT_TRUE(guarded.GuardIntact());
    // The first 500 from the top of the Z order.
    EXPECT_EQ(WindowAt(guarded.list, 1), GetWindow(root.Get(), GW_CHILD));
}

TEST(WindowQueriesOnWine, RootClimbsParentsThenOwners)
{
    base::UniqueWindow top = fixture::TopLevel(false);
    base::UniqueWindow child = fixture::Child(top.Get());
    base::UniqueWindow grandchild = fixture::Child(child.Get());
    base::UniqueWindow firstOwner = fixture::TopLevel(false);
    base::UniqueWindow secondOwner = fixture::TopLevel(false, firstOwner.Get());
    base::UniqueWindow owned = fixture::TopLevel(false, secondOwner.Get());
    base::UniqueWindow ownedsChild = fixture::Child(owned.Get());
    base::UniqueWindow ownedsGrandchild = fixture::Child(ownedsChild.Get());

    const struct {
        const char* what;
        HWND from;
        HWND root;
    } cases[] = {
        {"a top-level window without owner is its own root", top.Get(), top.Get()},
        {"a grandchild climbs its parents", grandchild.Get(), top.Get()},
        {"an owned window climbs its owners", owned.Get(), firstOwner.Get()},
        {"parents first, then the whole owner chain", ownedsGrandchild.Get(), firstOwner.Get()},
        {"no window has no root", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetRootWindow(c.from), c.root);
    }
}

// The window a pick takes: what WindowFromPoint gives, except that a group
// box gives way to the smallest visible window under the point among its
// siblings and below them. The windows belong to another thread, as a
// picked program's do: the window manager then gives the group box, which
// lies on top, for every point inside it.
TEST(WindowQueriesOnWine, APickUnderAGroupBoxTakesTheSmallestVisibleWindowThere)
{
    fixture::WindowThread other;
    HWND frame = nullptr, group = nullptr, inner = nullptr, list = nullptr, hidden = nullptr, panel = nullptr,
         deep = nullptr, button = nullptr;
    other.Run([&] {
        const auto make = [](const char* className, const char* text, DWORD style, RECT r, HWND parent) {
            return CreateWindowExA(parent ? 0 : WS_EX_TOPMOST, className ? className : fixture::ClassName(), text,
                                   style | WS_VISIBLE | (parent ? WS_CHILD : WS_POPUP), r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        };
        frame = make(nullptr, "frame", 0, {100, 100, 600, 500}, nullptr);
        // Made first: the top of the Z order, over the windows it frames.
        group = make("Button", "group", BS_GROUPBOX, {10, 10, 310, 260}, frame);
        inner = make("Button", "inner group", BS_GROUPBOX, {240, 40, 300, 140}, frame);
        list = make("ListBox", "list", 0, {30, 40, 230, 140}, frame);
        hidden = make(nullptr, "hidden", 0, {30, 40, 80, 90}, frame);
        ShowWindow(hidden, SW_HIDE);
        panel = make(nullptr, "panel", 0, {30, 160, 280, 240}, frame);
        deep = make(nullptr, "deep", 0, {10, 10, 60, 40}, panel);
        button = make("Button", "button", BS_PUSHBUTTON, {350, 10, 450, 40}, frame);
    });
    ASSERT_TRUE(frame && group && inner && list && hidden && panel && deep && button);
    EXPECT_TRUE(WindowAtPoint::IsGroupBox(group));
    EXPECT_FALSE(WindowAtPoint::IsGroupBox(button));
    const struct {
        const char* what;
        POINT at; // in the frame's client area
        HWND expected;
        bool underGroupBox; // WindowFromPoint gives the group box there
    } cases[] = {
        {"a list box inside the group box", {130, 100}, list, true},
        {"the list box under a smaller window that is hidden", {50, 60}, list, true},
        {"a window inside a sibling of the group box", {50, 180}, deep, true},
        {"that sibling beside its own child", {200, 220}, panel, true},
        {"only group boxes there: the one on top", {270, 100}, group, true},
        {"the group box's own frame", {20, 250}, group, true},
        {"a button beside the group box, as it is", {400, 20}, button, false},
        {"the frame itself, as it is", {450, 300}, frame, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        POINT screen = c.at;
        ClientToScreen(frame, &screen);
        EXPECT_EQ(WindowFromPoint(screen) == group, c.underGroupBox);
        EXPECT_EQ(WindowAtPoint::Picked(screen), c.expected);
    }
    other.Run([&] { DestroyWindow(frame); });
}

// The class names of one listing name each window as GetClassName does,
// whichever class came before: the classes taking turns, each one's second
// window after others' first, a common control of the manifest's version, a
// window of another program, and one gone.
TEST(WindowQueriesOnWine, ClassNamesOfAListingAreGetClassNames)
{
    desktop::Program other(L"wintree_fixture.exe", L"PickFixture");
    const base::UniqueWindow first = fixture::TopLevel(false, nullptr, "first");
    const base::UniqueWindow second = fixture::TopLevel(false, nullptr, "second");
    const base::UniqueWindow label = fixture::Make(WS_CHILD, first.Get(), "label", "Static");
    const base::UniqueWindow button = fixture::Make(WS_CHILD, first.Get(), "button", "Button");
    const base::UniqueWindow edit = fixture::Make(WS_CHILD, second.Get(), "edit", "Edit");
    const base::UniqueWindow otherLabel = fixture::Make(WS_CHILD, second.Get(), "label", "Static");
    HWND gone = fixture::TopLevel(false, nullptr, "gone").Release();
    DestroyWindow(gone);
    const struct {
        const char* what;
        HWND window;
    } cases[] = {
        {"the fixture class's first window", first.Get()},
        {"a Static", label.Get()},
        {"the fixture class's second window", second.Get()},
        {"a Button", button.Get()},
        {"another program's window", other.MainWindow()},
        {"a second Static", otherLabel.Get()},
        {"a window gone", gone},
        {"an Edit", edit.Get()},
        {"the first window again", first.Get()},
        {"another program's window again", other.MainWindow()},
    };
    ClassNames names;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(names.Of(c.window), GetWndClassName(c.window));
    }
    EXPECT_EQ(names.Of(gone), L"");
    EXPECT_EQ(names.Of(button.Get()), L"Button");
    EXPECT_EQ(names.Of(other.MainWindow()), L"PickFixture");
}
