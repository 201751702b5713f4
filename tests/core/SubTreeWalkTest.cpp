// The walk's "$" marks against the system's own answer: a window's mark is
// what IsWindowVisible says of it, also where the walk works it out from
// its parent, and when a parent is hidden or shown while the walk runs.

#include "core/SubTreeWalk.h"
#include "support/FixtureWindows.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace WindowTree;

std::string TextOf(HWND wnd)
{
    char text[64] = "";
    GetWindowTextA(wnd, text, sizeof text);
    return text;
}

} // namespace

TEST(SubTreeWalkOnWine, HiddenMarksAreWhatTheSystemSaysOfEachWindow)
{
    const base::UniqueWindow root = fixture::TopLevel(true, nullptr, "root");
    const auto child = [](HWND parent, const char* text, bool visible) {
        return fixture::Child(parent, text, visible ? WS_VISIBLE : 0);
    };
    const base::UniqueWindow a = child(root.Get(), "A", true);
    const base::UniqueWindow a1 = child(a.Get(), "A1", true);
    const base::UniqueWindow a2 = child(a.Get(), "A2", false);
    const base::UniqueWindow h = child(root.Get(), "H", false);
    const base::UniqueWindow h1 = child(h.Get(), "H1", true);
    const base::UniqueWindow h11 = child(h1.Get(), "H11", true);
    const base::UniqueWindow h2 = child(h.Get(), "H2", false);
    const base::UniqueWindow s = child(root.Get(), "S", true);
    const base::UniqueWindow s1 = child(s.Get(), "S1", true);
    const base::UniqueWindow s11 = child(s1.Get(), "S11", true);
    const base::UniqueWindow t = child(root.Get(), "T", false);
    const base::UniqueWindow t1 = child(t.Get(), "T1", true);
    const base::UniqueWindow t2 = child(t.Get(), "T2", false);
    const base::UniqueWindow o = fixture::TopLevel(true, root.Get(), "O");
    const base::UniqueWindow o1 = child(o.Get(), "O1", true);
    const base::UniqueWindow p = fixture::TopLevel(false, root.Get(), "P");
    const base::UniqueWindow p1 = child(p.Get(), "P1", true);

    const struct {
        const char* window;
        bool hidden; // the node's "$"
        const char* shows;
    } cases[] = {
        {"A", false, "a visible child of a visible root"},
        {"A1", false, "a visible child of a visible child"},
        {"A2", true, "a hidden child of a visible child"},
        {"H", true, "a hidden child"},
        {"H1", true, "a child with WS_VISIBLE of a hidden parent"},
        {"H11", true, "and its own child with WS_VISIBLE, two levels below the hidden one"},
        {"H2", true, "a hidden child of a hidden parent"},
        {"S", false, "a parent visible when its node was made, hidden at once after"},
        {"S1", true, "its child with WS_VISIBLE, asked after: hidden, as the system then says"},
        {"S11", true, "the child's own child"},
        {"T", true, "a parent hidden when its node was made, shown at once after"},
        {"T1", false, "its child with WS_VISIBLE, asked after: visible, as the system then says"},
        {"T2", true, "its hidden child"},
        {"O", false, "a visible owned window"},
        {"O1", false, "a visible child of a visible owned window"},
        {"P", true, "a hidden owned window of a visible owner"},
        {"P1", true, "a child with WS_VISIBLE of a hidden owned window"},
    };

    std::map<std::string, bool> marks;
    std::map<std::string, HWND> windows;
    SubTreeWalk::WalkSubTree(root.Get(), [&](const SubTreeWalk::WalkNode& node) {
        const std::string text = TextOf(node.window);
        marks[text] = node.hidden;
        windows[text] = node.window;
        // Changed while the walk runs: after the node, before its children.
        if (text == "S")
            ShowWindow(node.window, SW_HIDE);
        if (text == "T")
            ShowWindow(node.window, SW_SHOWNA);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + ": " + c.shows);
        ASSERT_EQ(marks.count(c.window), 1u) << "not walked";
        EXPECT_EQ(marks[c.window], c.hidden);
        // The system's answer, now that nothing changes any more: the same,
        // but for the two parents changed after their own nodes.
        const std::string window = c.window;
        if (window != "S" && window != "T") {
            EXPECT_EQ(marks[c.window], !IsWindowVisible(windows[c.window]));
        }
    }
    EXPECT_EQ(marks.size(), std::size(cases));
}

// A hidden root: every window below it is hidden, whatever its own style.
TEST(SubTreeWalkOnWine, EveryChildOfAHiddenRootIsHidden)
{
    const base::UniqueWindow root = fixture::TopLevel(false, nullptr, "hidden root");
    const base::UniqueWindow a = fixture::Child(root.Get(), "A", WS_VISIBLE);
    const base::UniqueWindow a1 = fixture::Child(a.Get(), "A1", WS_VISIBLE);
    const base::UniqueWindow o = fixture::TopLevel(true, root.Get(), "O");
    std::map<std::string, bool> marks;
    SubTreeWalk::WalkSubTree(root.Get(), [&](const SubTreeWalk::WalkNode& node) {
        marks[TextOf(node.window)] = node.hidden;
        EXPECT_EQ(node.hidden, !IsWindowVisible(node.window)) << TextOf(node.window);
    });
    EXPECT_EQ(marks, (std::map<std::string, bool>{{"A", true}, {"A1", true}, {"O", false}}));
}
