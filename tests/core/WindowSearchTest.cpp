// The rule that finds windows (the find window and wintree-dump --find share
// it), on windows that the test creates.

#include "core/WindowSearch.h"
#include "support/FixtureWindows.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

using namespace WindowTree;

namespace {

std::wstring Printed(const wchar_t* format, unsigned long long value)
{
    wchar_t text[40];
    std::swprintf(text, 40, format, value);
    return text;
}

} // namespace

TEST(WindowSearch, AQueryMatchesClassTextProgramHandleAndIdOnWine)
{
    base::UniqueWindow top = fixture::TopLevel(true, nullptr, "Search Target Caption");
    base::UniqueWindow button =
        fixture::Make(WS_CHILD | WS_VISIBLE, top.Get(), "&OK", "BUTTON", reinterpret_cast<HMENU>(1234));
    ASSERT_TRUE(top.Get() && button.Get());
    const auto handle = static_cast<unsigned long long>(fixture::Data(button.Get()));
    const struct {
        const char* what;
        std::wstring query;
        bool top;
        bool button;
    } cases[] = {
        {"the class name, in another case", L"button", false, true},
        {"part of the text, in another case", L"target CAPTION", true, false},
        {"the program's file name", L"wintree_tests", true, true},
        {"the handle in hexadecimal after 0x", Printed(L"0x%llx", handle), false, true},
        {"the handle as the HANDLE row shows it", Printed(L"$%08llX", handle), false, true},
        {"the handle in decimal", Printed(L"%llu", handle), false, true},
        {"#ID in decimal", L"#1234", false, true},
        {"#ID in hexadecimal", L"#0x4D2", false, true},
        {"another ID", L"#1235", false, false},
        {"a text no window has", L"no window has this text", false, false},
        {"an empty query finds nothing", L"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowSearch::WindowQuery query(c.query);
        EXPECT_EQ(query.Matches(top.Get()), c.top);
        EXPECT_EQ(query.Matches(button.Get()), c.button);
    }
}

TEST(WindowSearch, TheDesktopIsSearchedInTheTreesOrderLeavingOutExcludedSubtreesOnWine)
{
    base::UniqueWindow top = fixture::TopLevel(true, nullptr, "Searched Root");
    base::UniqueWindow child = fixture::Child(top.Get(), "searched child");
    base::UniqueWindow grandchild = fixture::Child(child.Get(), "searched grandchild");
    base::UniqueWindow other = fixture::TopLevel(true, nullptr, "other searched root");

    WindowSearch::WindowQuery query(L"SEARCHED");
    std::vector<std::pair<HWND, int>> found; // window and depth
    int visited = 0;
    const int searched = SearchDesktop(query, {}, [&](const SubTreeWalk::WalkNode& node, bool match) {
        ++visited;
        if (match)
            found.emplace_back(node.window, node.depth);
    });
    EXPECT_EQ(searched, visited);
    // Each root with its subtree at once, as the tree shows them.
    const std::vector<std::pair<HWND, int>> expected{
        {top.Get(), 0}, {child.Get(), 1}, {grandchild.Get(), 2}, {other.Get(), 0}};
    std::vector<std::pair<HWND, int>> ours;
    for (const auto& entry : found)
        if (entry.first == top.Get() || entry.first == child.Get() || entry.first == grandchild.Get() ||
            entry.first == other.Get())
            ours.push_back(entry);
    // The two roots come in enumeration order, whichever that is.
    ASSERT_EQ(ours.size(), 4u);
    if (ours.front().first == other.Get())
        std::rotate(ours.begin(), ours.begin() + 1, ours.end());
    EXPECT_EQ(ours, expected);

    // A window left out goes with everything below it.
    found.clear();
    const int fewer = SearchDesktop(query, {child.Get()}, [&](const SubTreeWalk::WalkNode& node, bool match) {
        if (match)
            found.emplace_back(node.window, node.depth);
    });
    EXPECT_EQ(fewer, searched - 2);
    for (const auto& entry : found) {
        EXPECT_NE(entry.first, child.Get());
        EXPECT_NE(entry.first, grandchild.Get());
    }
}

TEST(WindowSearch, AStoppedSearchEndsBeforeTheNextWindowOnWine)
{
    base::UniqueWindow top = fixture::TopLevel(true, nullptr, "Stopped Root");
    base::UniqueWindow child = fixture::Child(top.Get(), "stopped child");
    WindowSearch::WindowQuery query(L"stopped");
    std::atomic<bool> stop{false};
    int visited = 0;
    // Stopped while the second window is in hand: no third one.
    const int searched = SearchDesktop(
        query, {},
        [&](const SubTreeWalk::WalkNode&, bool) {
            if (++visited == 2)
                stop = true;
        },
        &stop);
    EXPECT_EQ(visited, 2);
    EXPECT_EQ(searched, 2);

    visited = 0;
    EXPECT_EQ(WindowSearch::SearchDesktop(
                  query, {}, [&](const SubTreeWalk::WalkNode&, bool) { ++visited; }, &stop),
              0);
    EXPECT_EQ(visited, 0);
}

// A search asks only what its query can match: a handle goes straight to its
// window (the windows from its root down, nothing else); "#ID" asks no
// window for its text; a text asks the text only of a window whose class
// name and program did not match. What it finds is what the rule finds.
TEST(WindowSearch, AQueryAsksOnlyWhatItCanMatchOnWine)
{
    base::UniqueWindow top = fixture::TopLevel(true, nullptr, "zq asked root");
    base::UniqueWindow child = fixture::Child(top.Get(), "zq asked child");
    base::UniqueWindow grandchild = fixture::Make(WS_CHILD | WS_VISIBLE, child.Get(), "zq asked grandchild", nullptr,
                                                  reinterpret_cast<HMENU>(4321));
    base::UniqueWindow hiddenRoot = fixture::TopLevel(false, nullptr, "zq hidden root");
    base::UniqueWindow underHidden = fixture::Child(hiddenRoot.Get(), "zq under a hidden root");
    // An owned window of another thread than its owner's: not in the tree.
    fixture::WindowThread other;
    const HWND elsewhere = other.TopLevel(top.Get(), "zq owned elsewhere");
    fixture::TextRequests texts{top.Get(), child.Get(), grandchild.Get(), hiddenRoot.Get(), underHidden.Get()};
    const auto hex = [](HWND wnd) { return Printed(L"0x%llx", fixture::Data(wnd)); };

    const struct {
        const char* what;
        std::wstring query;
        std::vector<HWND> excluded;
        std::vector<HWND> visitedOnly; // for a handle; any other query searches the whole desktop
        std::vector<HWND> matches;     // of the windows above
        bool textsAsked;
    } cases[] = {
        {"a handle: its root and the way down",
         hex(grandchild.Get()),
         {},
         {top.Get(), child.Get(), grandchild.Get()},
         {grandchild.Get()},
         false},
        {"a handle of a root", hex(top.Get()), {}, {top.Get()}, {top.Get()}, false},
        {"a handle below an excluded window", hex(grandchild.Get()), {child.Get()}, {top.Get()}, {}, false},
        // Searched after the shown roots: a window hidden from the tree is still found.
        {"a handle under a hidden root", hex(underHidden.Get()), {}, {hiddenRoot.Get(), underHidden.Get()}, {}, false},
        {"a handle the walk does not reach", hex(elsewhere), {}, {}, {}, false},
        {"#ID", L"#4321", {}, {}, {grandchild.Get()}, false},
        {"the program's file name", L"wintree_tests", {}, {}, {top.Get(), child.Get(), grandchild.Get()}, false},
        {"a text", L"ZQ ASKED", {}, {}, {top.Get(), child.Get(), grandchild.Get()}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowSearch::WindowQuery query(c.query);
        texts.count = 0;
        std::vector<HWND> visited;
        std::vector<HWND> matched;
        const int searched = SearchDesktop(query, c.excluded, [&](const SubTreeWalk::WalkNode& node, bool match) {
            visited.push_back(node.window);
            if (match && (node.window == top.Get() || node.window == child.Get() || node.window == grandchild.Get()))
                matched.push_back(node.window);
        });
        EXPECT_EQ(searched, static_cast<int>(visited.size()));
        const bool handle = c.query.front() == L'0';
        if (handle)
            EXPECT_EQ(visited, c.visitedOnly);
        else
            for (HWND wnd : {top.Get(), child.Get(), grandchild.Get()})
                EXPECT_NE(std::find(visited.begin(), visited.end(), wnd), visited.end());
        EXPECT_EQ(matched, c.matches);
        EXPECT_EQ(texts.count > 0, c.textsAsked) << texts.count;
    }
}
