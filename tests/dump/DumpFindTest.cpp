// wintree-dump --find, end to end: the real program and the fixture program,
// each a process of its own.

#include "base/Text.h"
#include "support/ConsoleRun.h"
#include "support/Desktop.h"
#include "support/FixtureWindows.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Runs wintree-dump with --find on the fixture's tree of windows and checks which nodes come out,
// which are marked as matches, and how limits cut the result. Window handles are turned into
// hexadecimal arguments on the way in, and the output is split into lines or parsed as JSON on the
// way back. Text is compared with lines built from the same handles, so both directions refer to
// the same live windows. The last test also covers the limits on a tree picked with --window.
std::wstring Hex(HWND wnd)
{
    // Room enough for "0x", the 16 digits of a 64-bit value and the terminator, 19 characters in
    // all.
    wchar_t text[32];
    std::swprintf(text, 32, L"0x%llX", static_cast<unsigned long long>(fixture::Data(wnd)));
    return text;
}

std::vector<std::string> Lines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    // A final line break adds no empty entry: "a\nb\n" gives two lines, and empty output gives
    // none.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class DumpFind : public ::testing::Test {
protected:
    // A handle that is null would make every later search meaningless, so the test stops here.
    void SetUp() override { ASSERT_TRUE(root && child && grandchild); }
    std::string Line(int depth, const std::string& text, HWND wnd) const
    {
        // Two spaces for each level, then a tab before the handle: depth 2 starts with four
        // spaces.
        return std::string(static_cast<size_t>(depth) * 2, ' ') + text + "\t" + fixture::HandleRow(wnd);
    }

    // Declared before the handles below, which are copied from it in declaration order.
    desktop::PickTree pick;
    HWND root = pick.root;
    HWND child = pick.child;
    HWND grandchild = pick.grandchild;
};

} // namespace

TEST_F(DumpFind, WritesTheMatchesUnderTheirAncestorsInTextOnWine)
{
    const desktop::ConsoleResult byHandle = desktop::RunConsole(L"wintree-dump.exe", L"--find " + Hex(grandchild));
    ASSERT_EQ(byHandle.exitCode, 0u) << byHandle.errors;
    EXPECT_TRUE(byHandle.errors.empty());
    const std::vector<std::string> expected{
        Line(0, "PickFixture ...... PickFixture", root),
        Line(1, "PickFixture", child),
        Line(2, "PickFixture", grandchild) + "\t<- match",
    };
    // The whole output is compared, so a sibling of the path or an unrelated window would fail, as
    // would a mark on an ancestor.
    EXPECT_EQ(Lines(byHandle.out), expected);

    // By the program's file name: every window of the fixture, each once.
    const desktop::ConsoleResult byProgram = desktop::RunConsole(L"wintree-dump.exe", L"--find WINTREE_FIXTURE");
    ASSERT_EQ(byProgram.exitCode, 0u) << byProgram.errors;
    const std::vector<std::string> lines = Lines(byProgram.out);
    for (HWND wnd : {root, child, grandchild}) {
        int seen = 0;
        // Counts marked lines only. The root is both a match and an ancestor of matches, and must
        // still be written once.
        for (const std::string& line : lines)
            if (line.find(fixture::HandleRow(wnd) + "\t<- match") != std::string::npos)
                ++seen;
        EXPECT_EQ(seen, 1) << fixture::HandleRow(wnd);
    }
}

TEST_F(DumpFind, MarksTheMatchesInJsonOnWine)
{
    const desktop::ConsoleResult found = desktop::RunConsole(L"wintree-dump.exe", L"--json --find " + Hex(grandchild));
    ASSERT_EQ(found.exitCode, 0u) << found.errors;
    const json document = json::parse(found.out);
    ASSERT_EQ(document["roots"].size(), 1u);
    const json& top = document["roots"][0];
    EXPECT_EQ(top["handle"], static_cast<long long>(fixture::Data(root)));
    // An ancestor that does not match lacks the key altogether, rather than having it set to
    // false.
    EXPECT_FALSE(top.contains("match"));
    // One child at each level shows that windows off the path to the match are left out.
    ASSERT_EQ(top["children"].size(), 1u);
    ASSERT_EQ(top["children"][0]["children"].size(), 1u);
    const json& match = top["children"][0]["children"][0];
    EXPECT_EQ(match["handle"], static_cast<long long>(fixture::Data(grandchild)));
    EXPECT_EQ(match["match"], true);
    EXPECT_EQ(match["windowText"], "grandchild");
}

TEST_F(DumpFind, NoMatchAndBadCombinationsOnWine)
{
    const desktop::ConsoleResult none = desktop::RunConsole(L"wintree-dump.exe", L"--find \"no window has this text\"");
    EXPECT_EQ(none.exitCode, 1u);
    EXPECT_TRUE(none.out.empty());
    // The quotes only hold the argument together on the command line, so the message shows the
    // text without them.
    EXPECT_EQ(none.errors, "wintree-dump: no window matches no window has this text\n");

    // The last two rows differ: a quoted empty string is a value that is refused, while a bare
    // --find has no value at all.
    const struct {
        const char* what;
        std::wstring arguments;
        std::string named;
    } cases[] = {
        {"with --window", L"--find grandchild --window " + Hex(grandchild),
         "--find cannot be used with --window or --at"},
        {"after --at", L"--at 1,1 --find grandchild", "--find cannot be used with --window or --at"},
        {"an empty text", L"--find \"\"", "--find needs a text"},
        {"no text", L"--find", "--find needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const desktop::ConsoleResult bad = desktop::RunConsole(L"wintree-dump.exe", c.arguments);
        EXPECT_EQ(bad.exitCode, 2u);
        EXPECT_TRUE(bad.out.empty());
        // The line break is part of the comparison, so the message must be the whole first line;
        // what follows it is not checked.
        EXPECT_TRUE(bad.errors.starts_with("wintree-dump: " + c.named + "\n")) << bad.errors;
    }
}

// --depth and --max-nodes bound the tree and say how many nodes they left
// out (a line at the end of the text, "leftOut" in the JSON); --max takes
// the first matches of --find alone.
TEST_F(DumpFind, BoundsOfTheTreeAndOfTheMatchesOnWine)
{
    const std::wstring window = L"--window " + Hex(root);
    // The tree has six nodes, and leftOut is six less those written. Depth 1 drops only the
    // grandchild, leaving out 1; depth 0 keeps the root and leaves out 5; two nodes leave out 4.
    // The written list holds just the first windows expected, not all: depth 1 writes five nodes
    // but names two.
    struct Case {
        const char* what;
        std::wstring bounds;
        std::vector<HWND> written; // in the tree's order
        size_t leftOut;
    } cases[] = {
        // root, child, grandchild (depth 2), hidden, owned hidden, owned
        {"down to depth 1", L"--depth 1", {root, child}, 1},
        {"the roots alone", L"--depth 0", {root}, 5},
        {"two nodes", L"--max-nodes 2", {root, child}, 4},
        {"more than there are", L"--max-nodes 100", {root, child, grandchild}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const desktop::ConsoleResult text = desktop::RunConsole(L"wintree-dump.exe", window + L" " + c.bounds);
        ASSERT_EQ(text.exitCode, 0u) << text.errors;
        const std::vector<std::string> lines = Lines(text.out);
        // Using at() turns output that is too short into a failed test instead of a read past the
        // end.
        for (size_t i = 0; i < c.written.size(); ++i)
            EXPECT_NE(lines.at(i).find(fixture::HandleRow(c.written[i])), std::string::npos) << lines.at(i);
        const std::string said = "... " + std::to_string(c.leftOut) + " more nodes left out (--depth, --max-nodes)";
        // The text has this line only when something was left out, so a count of 0 expects none.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), said), c.leftOut ? 1 : 0) << text.out;

        const desktop::ConsoleResult asJson =
            desktop::RunConsole(L"wintree-dump.exe", L"--json " + window + L" " + c.bounds);
        ASSERT_EQ(asJson.exitCode, 0u) << asJson.errors;
        const json document = json::parse(asJson.out);
        // Unlike the text, the JSON gives the number whenever a bound is set, even when it is 0.
        EXPECT_EQ(document["leftOut"], c.leftOut);
        size_t nodes = 0;
        // A std::function, captured by reference, because the lambda calls itself for the children
        // of each node.
        const std::function<void(const json&)> count = [&](const json& list) {
            for (const json& node : list) {
                ++nodes;
                count(node["children"]);
            }
        };
        count(document["roots"]);
        // Holds for every row, for example 5 + 1 for depth 1 and 6 + 0 for the limit of 100, so
        // the reported number must fit the nodes really written.
        EXPECT_EQ(nodes + c.leftOut, 6u);
    }
    // Without bounds, no "leftOut".
    const desktop::ConsoleResult whole = desktop::RunConsole(L"wintree-dump.exe", L"--json " + window);
    EXPECT_FALSE(json::parse(whole.out).contains("leftOut"));

    // The first match alone: the fixture's windows all match its program's name.
    const desktop::ConsoleResult first = desktop::RunConsole(L"wintree-dump.exe", L"--find WINTREE_FIXTURE --max 1");
    ASSERT_EQ(first.exitCode, 0u) << first.errors;
    const std::vector<std::string> lines = Lines(first.out);
    // Counts marks rather than lines, so unmarked ancestors would not disturb the result.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.ends_with("<- match"); }),
              1);
}
