// wintree-dump: the tree and the rows that the window shows, written as text
// and as JSON; its command line and its failures.

#include "base/Text.h"
#include "base/Version.h"
#include "core/FactTable.h"
#include "core/WindowTree.h"
#include "dump/CommandLine.h"
#include "dump/Dump.h"
#include "support/ConsoleRun.h"
#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/FixtureWindows.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace {

using fixture::Data;
using fixture::HandleRow;
using nlohmann::json;

// Writes the handle as an uppercase hexadecimal number behind 0x, such as 0x2005A, the form in
// which the tests pass a window to --window. The cast to unsigned long long matches %llX in 32-bit
// and 64-bit builds, and 32 characters leave room for the prefix, 16 digits and the terminator.
// RunsAsAConsoleProgramOnWine cuts the first two characters off, so the prefix has to stay two
// characters long.
std::wstring Hex(HWND wnd)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"0x%llX", static_cast<unsigned long long>(Data(wnd)));
    return text;
}

// Turns bytes of the dump into a wide string that can be compared with what the controls show.
// UTF-8 is named here because the tests run with code page 932, where the same bytes would read as
// other characters.
std::wstring Wide(const std::string& utf8)
{
    return base::ToWide(base::Text(utf8, CP_UTF8));
}

// A line of the text form, split into its parts.
struct Line {
    // Two leading spaces make one level, so a root has depth 0.
    int depth = 0;
    std::string text;
    // The handle as HandleRow writes it, with the target mark already cut off.
    std::string handle;
    bool target = false;
};

// The text form in its two parts: the lines of the tree before the blank line, and after it the
// rows as pairs of label and value. A dump without a blank line leaves the rows empty.
struct TextDump {
    std::vector<Line> tree;
    std::vector<std::pair<std::string, std::string>> rows;
};

// Splits the text form line by line, and the first blank line switches from the tree to the rows
// for good. For example, four spaces, "Name", a tab, a handle and the target mark become depth 2,
// text "Name", that handle and target true. The check inside is an EXPECT because an ASSERT needs
// a function that returns void.
TextDump ReadText(const std::string& out)
{
    TextDump dump;
    std::istringstream lines(out);
    std::string line;
    bool inRows = false;
    while (std::getline(lines, line)) {
        // getline cuts at LF and leaves a CR in the string, so output with CR LF line ends would
        // be caught here.
        EXPECT_EQ(line.find('\r'), std::string::npos) << "lines end with LF alone";
        if (line.empty()) {
            inRows = true;
            continue;
        }
        // The first tab ends the label of a row or the text of a node. This holds because the text
        // form writes a tab inside a text as a backslash and a t, so a raw tab is a separator.
        const size_t tab = line.find('\t');
        if (inRows) {
            dump.rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
            continue;
        }
        Line parsed;
        const size_t text = line.find_first_not_of(' ');
        parsed.depth = static_cast<int>(text / 2);
        // The second argument is a length: with the text at column 2 and the tab at column 5,
        // three characters are taken.
        parsed.text = line.substr(text, tab - text);
        parsed.handle = line.substr(tab + 1);
        const std::string mark = "\t<- target";
        // The mark begins with its own tab, so cutting it off leaves the bare handle. The size has
        // to be greater than the mark's, not equal, so that a handle remains.
        if (parsed.handle.size() > mark.size() && parsed.handle.ends_with(mark)) {
            parsed.handle.resize(parsed.handle.size() - mark.size());
            parsed.target = true;
        }
        dump.tree.push_back(parsed);
    }
    return dump;
}

// A value as a list shows it: whole, or, where the value has a line end (as
// `lineEnds` write it), up to the first one.
void ExpectShownAs(const std::wstring& value, const std::wstring& shown, std::initializer_list<const wchar_t*> lineEnds)
{
    // npos is the largest size_t, so min replaces it with the position of a line end that is
    // found, and a line end that is missing changes nothing. In "first", CR, LF, "second" the CR
    // is at 5 and the LF at 6, so "first" is what the list has to show.
    size_t end = std::wstring::npos;
    for (const wchar_t* lineEnd : lineEnds)
        end = std::min(end, value.find(lineEnd));
    if (end == std::wstring::npos)
        EXPECT_EQ(value, shown);
    else
        EXPECT_EQ(value.substr(0, end), shown) << "before the first line end";
}

// Runs the dump inside the test's own process. The arguments come without a program name, so an
// empty list asks for the whole desktop. Taking the vector by value lets the tests write the
// command line as a braced list.
Dump::Outcome RunDump(std::vector<std::wstring> args)
{
    return Dump::Run(args);
}

// W ("W" with a second line), with children A (top of the Z order) and B
// (hidden), A with a child A1 whose text has two lines, and owned windows
// O and H (hidden).
class DumpTest : public fixture::MainForm {
protected:
    // The order of these members matters. Parents and owners come before the windows made from
    // them, because the initialisers read their handles, and destruction runs the other way round,
    // so W goes after the windows that hang on it.
    base::UniqueWindow w = fixture::TopLevel(true, nullptr, "W");
    base::UniqueWindow a = fixture::Child(w.Get(), "A");
    // The 0 stands in place of the default style and leaves B without WS_VISIBLE. B is there so
    // that the tests meet a hidden child, whose node text ends in a dollar sign.
    base::UniqueWindow b = fixture::Child(w.Get(), "B", 0);
    // The line end in this text is what makes the three forms differ: the list stops at it, the
    // text form escapes it and the JSON holds it whole.
    base::UniqueWindow a1 = fixture::Child(a.Get(), "first\r\nsecond");
    base::UniqueWindow o = fixture::TopLevel(true, w.Get(), "O");
    base::UniqueWindow h = fixture::TopLevel(false, w.Get(), "H");

    void SetUp() override
    {
        fixture::MainForm::SetUp();
        // Puts A before B in the Z order of W's children, which is the order in which the tree
        // lists them. The JSON tests depend on it when they take children[0] for A and children[1]
        // for B. The flags leave position, size and activation alone.
        SetWindowPos(a.Get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    // The window after a pick of `target`: W's tree built, `target` selected.
    std::vector<remote::Node> PickInWindow(HWND target)
    {
        // The tree is emptied first, so that W's root is the first node and the tests can compare
        // node i with line i of a dump.
        TheMainForm->Tree->Clear();
        const toolkit::TreeNode root = TheMainForm->AddRoot(w.Get());
        // Selecting the root builds W's subtree, so the target has a node to look for only after
        // this step.
        TheMainForm->Tree->Select(root);
        const std::vector<remote::Node> tree = Tree();
        // The result points into the vector above, which therefore has to live until the node has
        // been selected.
        const remote::Node* node = remote::FindNode(tree, Data(target));
        EXPECT_TRUE(node);
        if (node)
            SelectNode(*node);
        // Read again after the selection, so the caller gets the tree as the pick left it and not
        // the earlier copy.
        return Tree();
    }

    // The rows both lists show, label and value as the columns show them.
    std::vector<std::pair<std::wstring, std::wstring>> ListRows()
    {
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        // The class list comes before the window list, the order in which the dump writes its
        // rows. With nine class rows, index 9 is the first row of the window list, TEXT, and index
        // 10 is HANDLE.
        for (HWND list : {controls.classList, controls.windowList})
            for (const auto& cells : remote::ReadRows(list))
                rows.emplace_back(cells.at(0), cells.at(1));
        return rows;
    }
};

} // namespace

// Dumps A1, then makes the same pick in the program's own window and compares the two, first node
// by node and then row by row. The expected values are therefore read from the controls and not
// written down here.
TEST_F(DumpTest, TextIsWhatTheWindowShowsAfterAPickOnWine)
{
    const Dump::Outcome dump = RunDump({L"--window", Hex(a1.Get())});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    EXPECT_TRUE(dump.errors.empty());
    const TextDump text = ReadText(dump.out);
    const std::vector<remote::Node> tree = PickInWindow(a1.Get());

    // An ASSERT, because the loop below indexes both vectors with the same i.
    ASSERT_EQ(text.tree.size(), tree.size());
    for (size_t i = 0; i < tree.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text.tree[i].depth, tree[i].level);
        EXPECT_EQ(Wide(text.tree[i].text), tree[i].text);
        // The tree control keeps the window handle as the node's data, so it is turned back into
        // an HWND before it is formatted.
        EXPECT_EQ(text.tree[i].handle, HandleRow(reinterpret_cast<HWND>(tree[i].data)));
        EXPECT_EQ(text.tree[i].target, tree[i].data == Data(a1.Get()));
    }

    // The 17 rows, each whole on its line: the list shows a value up to its
    // first line end.
    const auto shown = ListRows();
    ASSERT_EQ(text.rows.size(), 17u);
    ASSERT_EQ(shown.size(), 17u);
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(text.rows[i].first);
        EXPECT_EQ(Wide(text.rows[i].first), shown[i].first);
        // The text form writes a line end as a backslash and a letter, so the value is cut at
        // those two characters. The JSON test passes the real control characters instead.
        ExpectShownAs(Wide(text.rows[i].second), shown[i].second, {L"\\r", L"\\n"});
    }
    // Index 9 is the first row after the nine class rows. Its value has the line end escaped,
    // which keeps the row on one line.
    EXPECT_EQ(text.rows[9], (std::pair<std::string, std::string>{"TEXT", "first\\r\\nsecond"}));
}

// With no window named there is no target, so the dump has a tree but no rows. The roots are
// compared as a list, which checks their order as well as their number.
TEST_F(DumpTest, DesktopListsTheRootsOfEnumMostTopEachWithItsSubtreeOnWine)
{
    const Dump::Outcome dump = RunDump({});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    const TextDump text = ReadText(dump.out);
    EXPECT_TRUE(text.rows.empty());

    std::vector<std::string> roots;
    for (const Line& line : text.tree)
        if (line.depth == 0)
            roots.push_back(line.handle);
    std::vector<std::string> expected;
    for (HWND top : fixture::VisibleUnownedTopWindows())
        expected.push_back(HandleRow(top));
    EXPECT_EQ(roots, expected);

    // W's subtree follows W's line, as selecting W's root builds it.
    const std::vector<remote::Node> tree = PickInWindow(w.Get());
    // Other roots may stand before W's, so W's line is looked for by its handle. The comparison
    // below covers as many lines as W's subtree has nodes; what follows belongs to the next root.
    const auto at = std::find_if(text.tree.begin(), text.tree.end(),
                                 [&](const Line& line) { return line.handle == HandleRow(w.Get()); });
    ASSERT_NE(at, text.tree.end());
    for (size_t i = 0; i < tree.size(); ++i) {
        // Checked before at[i] is read, because a subtree that came out short could otherwise lead
        // past the end of the vector.
        ASSERT_LT(at + static_cast<std::ptrdiff_t>(i), text.tree.end());
        EXPECT_EQ(at[static_cast<std::ptrdiff_t>(i)].handle, HandleRow(reinterpret_cast<HWND>(tree[i].data)));
        EXPECT_EQ(at[static_cast<std::ptrdiff_t>(i)].depth, tree[i].level);
    }
}

// Checks the members of the JSON against the known windows, then the rows of three nodes against
// the lists. Handles are plain numbers in the JSON, hence the casts to long long.
TEST_F(DumpTest, JsonHoldsTheTreeAndEveryRowOfEachNodeOnWine)
{
    const Dump::Outcome dump = RunDump({L"--json", L"--window", Hex(w.Get())});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    const json document = json::parse(dump.out);
    EXPECT_EQ(document["format"], "wintree-dump");
    EXPECT_EQ(document["version"], 1);
    EXPECT_EQ(document["target"], static_cast<long long>(Data(w.Get())));
    ASSERT_EQ(document["roots"].size(), 1u);
    const json& root = document["roots"][0];
    EXPECT_EQ(root["handle"], static_cast<long long>(Data(w.Get())));
    EXPECT_EQ(root["className"], "WintreeFixture");
    // "text" is what the tree shows for the node, with the window's own text behind the class
    // name, while "className" and "windowText" hold the two parts separately.
    EXPECT_EQ(root["text"], "WintreeFixture ...... W");
    EXPECT_EQ(root["windowText"], "W");

    // Shape: A (with A1), B, then the owned windows in the thread's order.
    const json& children = root["children"];
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0]["handle"], static_cast<long long>(Data(a.Get())));
    EXPECT_EQ(children[1]["handle"], static_cast<long long>(Data(b.Get())));
    ASSERT_EQ(children[0]["children"].size(), 1u);
    const json& child = children[0]["children"][0];
    EXPECT_EQ(child["handle"], static_cast<long long>(Data(a1.Get())));
    EXPECT_EQ(child["windowText"], "first\r\nsecond");
    EXPECT_EQ(children[1]["text"], "WintreeFixture$");
    EXPECT_EQ(children[1]["hidden"], true);
    // O and H come in the order in which the system lists their thread's windows, so H is
    // recognised by its handle and not by its index.
    for (int i : {2, 3}) {
        EXPECT_EQ(children[i]["owned"], true);
        const bool hidden = children[i]["handle"] == static_cast<long long>(Data(h.Get()));
        EXPECT_EQ(children[i]["hidden"], hidden);
        // In a node's text the star in front marks an owned window and the dollar sign at the end
        // a hidden one, so H has both and O has just the star.
        EXPECT_EQ(children[i]["text"], hidden ? "*WintreeFixture$" : "*WintreeFixture");
    }

    // Every row of a few nodes as the lists show them after selecting each.
    const std::vector<std::pair<HWND, const json*>> nodes = {
        {w.Get(), &root}, {a1.Get(), &child}, {b.Get(), &children[1]}};
    for (const auto& [window, node] : nodes) {
        SCOPED_TRACE((*node)["text"].get<std::string>());
        // The lists show the rows of the selected node, so the pick has to come before ListRows
        // for the window at hand.
        PickInWindow(window);
        const auto shown = ListRows();
        std::vector<json> rows((*node)["classInfo"].begin(), (*node)["classInfo"].end());
        // classInfo followed by windowInfo gives the same order as ListRows, so one index serves
        // both.
        rows.insert(rows.end(), (*node)["windowInfo"].begin(), (*node)["windowInfo"].end());
        ASSERT_EQ((*node)["classInfo"].size(), 9u);
        ASSERT_EQ(rows.size(), shown.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(Wide(rows[i][0]), shown[i].first);
            // Parsing the JSON has turned the escapes back into real CR and LF, so the value is
            // cut at those.
            ExpectShownAs(Wide(rows[i][1]), shown[i].second, {L"\r", L"\n"});
        }
    }
    EXPECT_EQ(child["windowInfo"][0][1], "first\r\nsecond");
    EXPECT_EQ(child["windowInfo"][1][1], HandleRow(a1.Get()));
}

// The JSON's layout byte for byte, as docs/dump-format.md shows it: the
// document's members each on a line, a node per line indented by its depth,
// each list closed on a line of its own at its node's depth (an empty one
// on the node's line), "leftOut" after the roots. Each node's line is cut
// to its handle and what follows its "children": the members between are
// checked above.
TEST_F(DumpTest, JsonHasANodePerLineIndentedByItsDepthOnWine)
{
    // Shortens a node's line to its indentation, its handle, " ... " and what follows "children".
    // A line without a handle member is kept as it is, so the brackets and the document's own
    // members are compared in full.
    const auto skeleton = [](const std::string& document) {
        std::string cut;
        std::istringstream lines(document);
        std::string line;
        while (std::getline(lines, line)) {
            const size_t node = line.find("{\"handle\": ");
            if (node != std::string::npos) {
                const size_t handleEnd = line.find(',', node);
                // Searched from the end, because the node's other members stand before its
                // children. The 12 below is the length of the key with its quotes, colon and
                // space.
                const size_t children = line.rfind("\"children\": ");
                line = line.substr(0, handleEnd) + " ... " + line.substr(children + 12);
            }
            cut += line + "\n";
        }
        return cut;
    };
    const Dump::Outcome whole = RunDump({L"--json", L"--window", Hex(a1.Get())});
    ASSERT_EQ(whole.exitCode, 0) << whole.errors;
    // The windows' handles in place of their names; the owned windows come
    // in their thread's order.
    const json children = json::parse(whole.out)["roots"][0]["children"];
    // The indices 2 and 3 are read for the owned windows just below, so the size has to be right
    // first.
    ASSERT_EQ(children.size(), 4u);
    const std::pair<std::string, long long> handles[] = {
        {"<a1>", static_cast<long long>(Data(a1.Get()))}, {"<w>", static_cast<long long>(Data(w.Get()))},
        {"<a>", static_cast<long long>(Data(a.Get()))},   {"<b>", static_cast<long long>(Data(b.Get()))},
        {"<o1>", children[2]["handle"].get<long long>()}, {"<o2>", children[3]["handle"].get<long long>()}};
    const auto expected = [&](std::string text) {
        // Puts the real handles in place of the names. The closing bracket keeps <a> from matching
        // inside <a1>, so the order of the pairs does not matter, and the inner loop ends because
        // a decimal number brings no new name into the text.
        for (const auto& [name, handle] : handles)
            for (size_t at = text.find(name); at != std::string::npos; at = text.find(name))
                text.replace(at, name.size(), std::to_string(handle));
        return text;
    };
    EXPECT_EQ(skeleton(whole.out), expected(R"({
  "format": "wintree-dump",
  "version": 1,
  "target": <a1>,
  "roots": [
    {"handle": <w> ... [
      {"handle": <a> ... [
        {"handle": <a1> ... []}
      ]},
      {"handle": <b> ... []},
      {"handle": <o1> ... []},
      {"handle": <o2> ... []}
    ]}
  ]
}
)"));
    // Depth 1 keeps the root and its direct children. A1 is at depth 2, so A's list comes out
    // empty and "leftOut" counts the one window that was dropped. In the whole document above,
    // where nothing was dropped, that member is absent.
    const Dump::Outcome shallow = RunDump({L"--json", L"--window", Hex(w.Get()), L"--depth", L"1"});
    ASSERT_EQ(shallow.exitCode, 0) << shallow.errors;
    EXPECT_EQ(skeleton(shallow.out), expected(R"({
  "format": "wintree-dump",
  "version": 1,
  "target": <w>,
  "roots": [
    {"handle": <w> ... [
      {"handle": <a> ... []},
      {"handle": <b> ... []},
      {"handle": <o1> ... []},
      {"handle": <o2> ... []}
    ]}
  ],
  "leftOut": 1
}
)"));
}

// Gives a new child of W one text after another and reads it back from the JSON and from the text
// form. The JSON has to parse back to the exact text, while the text form has to keep it on one
// line with its escapes.
TEST_F(DumpTest, TextsOfAnyBytesComeOutWholeInBothFormsOnWine)
{
    struct Case {
        const char* what;
        std::string ansi;    // the window's text, code page 932
        std::string utf8;    // what it reads as
        std::string escaped; // as the text form writes it
    };
    // The text is 1,048,576 characters long and ends in other letters, so one that was cut off
    // anywhere would lack its end.
    const std::string huge = std::string(1 << 20, 'x') + "end";
    // A backslash is doubled, so that a backslash followed by r in a window's text cannot be
    // mistaken for an escaped CR. Control characters without a letter of their own get two
    // uppercase hexadecimal digits. In the code page 932 case the escaped form equals the plain
    // one: the 0x5C inside a character is part of it and must not be doubled.
    const std::vector<Case> cases = {
        {"line ends", "a\r\nb\rc\nd", "a\r\nb\rc\nd", "a\\r\\nb\\rc\\nd"},
        {"quotes, backslash, tab", "\"q\" \\ \tp", "\"q\" \\ \tp", "\"q\" \\\\ \\tp"},
        {"control characters", "\x01\x1f\x7f", "\x01\x1f\x7f", "\\x01\\x1F\\x7F"},
        // "表示" (0x95 0x5C: a backslash as its second byte) and "ウィンドウ"
        {"code page 932", "\x95\x5C\x8E\xA6 \x83\x45\x83\x42\x83\x93\x83\x68\x83\x45",
         "\xE8\xA1\xA8\xE7\xA4\xBA \xE3\x82\xA6\xE3\x82\xA3\xE3\x83\xB3\xE3\x83\x89\xE3\x82\xA6",
         "\xE8\xA1\xA8\xE7\xA4\xBA \xE3\x82\xA6\xE3\x82\xA3\xE3\x83\xB3\xE3\x83\x89\xE3\x82\xA6"},
        {"1 MB", huge, huge, huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case and destroyed at the end of the pass, so W has one extra child
        // at a time. The new child's place among its siblings is not assumed: the loop below finds
        // it by its handle.
        base::UniqueWindow window = fixture::Child(w.Get());
        SetWindowTextA(window.Get(), c.ansi.c_str());

        const Dump::Outcome asJson = RunDump({L"--window", Hex(window.Get()), L"--json"});
        ASSERT_EQ(asJson.exitCode, 0) << asJson.errors;
        const json document = json::parse(asJson.out);
        // Points into the parsed document, and stays null when the window is missing; the ASSERT
        // stops the test before it is used.
        const json* node = nullptr;
        for (const json& candidate : document["roots"][0]["children"])
            if (candidate["handle"] == static_cast<long long>(Data(window.Get())))
                node = &candidate;
        ASSERT_TRUE(node);
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both strings on a failure, a
        // megabyte each in the last case.
        EXPECT_TRUE((*node)["windowText"] == c.utf8);
        EXPECT_TRUE((*node)["windowInfo"][0][1] == c.utf8);

        const TextDump text = ReadText(RunDump({L"--window", Hex(window.Get())}).out);
        ASSERT_EQ(text.rows.size(), 17u);
        EXPECT_TRUE(text.rows[9].second == c.escaped);
    }
}

// Converts bytes straight from the code page to UTF-8, without a window. A lead byte without a
// valid second byte becomes one U+FFFD, and the byte after it is kept.
TEST(DumpText, BytesThatAreNoCharacterBecomeTheReplacementCharacterOnWine)
{
    // The expected values hold for code page 932, in which 0x81 starts a two-byte character. Under
    // another code page the cases would say nothing, so the test stops here.
    ASSERT_EQ(GetACP(), 932u) << "the tests run with code page 932";
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        // The third case has six bytes: the first two are one character, 0x81 becomes the
        // replacement, 0x0A stays a line end, and the last two are the same character again. In
        // the NUL case the length is passed with the literal, since a plain C string would end at
        // the NUL.
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"a lead byte at the end", "ab\x81", "ab" + replacement},
        {"a lead byte before a control character", "\x81\n", replacement + "\n"},
        {"valid double-byte text around it", "\x82\xA0\x81\x0A\x82\xA0",
         "\xE3\x81\x82" + replacement + "\n\xE3\x81\x82"},
        {"a NUL inside", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base::ToUtf8(base::Text(c.bytes)), c.utf8);
    }
}

// Runs one bad command line after another and checks the whole error output: a first line that
// names the argument, then the hint about --help, and nothing on standard output.
TEST(DumpCommandLine, BadCommandLinesAreUsageErrorsNamingTheArgumentOnWine)
{
    // Where two options exclude each other, the later one is named: --at before --window blames
    // --window, and the other way round blames --at. A following argument with two dashes is not
    // taken as a value, whereas one with a single dash is, so --depth -1 is refused for its number
    // and not for a missing value.
    const struct {
        std::vector<std::wstring> args;
        // The piece of text that the first error line has to contain.
        std::string named;
    } cases[] = {
        {{L"--bogus"}, "--bogus"},
        {{L"extra"}, "extra"},
        {{L"--window"}, "--window"},
        {{L"--json", L"--output"}, "--output"},
        {{L"--json", L"--json"}, "--json"},
        {{L"--window", L"0x10", L"--window", L"0x20"}, "--window"},
        {{L"--at", L"1,2", L"--window", L"0x10"}, "--window"},
        {{L"--window", L"0x10", L"--at", L"1,2"}, "--at"},
        {{L"--window", L"zz"}, "zz"},
        {{L"--window", L"0x"}, "0x"},
        {{L"--window", L"12a"}, "12a"},
        {{L"--window", L"0x1FFFFFFFFFFFFFFFF"}, "0x1FFFFFFFFFFFFFFFF"},
        {{L"--at", L"1"}, "--at 1"},
        {{L"--at", L"1,2,3"}, "1,2,3"},
        {{L"--at", L"x,2"}, "x,2"},
        {{L"--output", L""}, "--output"},
        {{L"--help", L"--bogus"}, "--bogus"},
        // A value that begins with "--" is the next option: the value is missing.
        {{L"--output", L"--json"}, "--output needs a value"},
        {{L"--window", L"--json"}, "--window needs a value"},
        {{L"--at", L"--window", L"0x10"}, "--at needs a value"},
        // "--name=value"
        {{L"--json=yes"}, "--json takes no value"},
        {{L"--help=1"}, "--help takes no value"},
        {{L"--window="}, "--window : not a window handle"},
        {{L"--window=zz"}, "--window zz: not a window handle"},
        {{L"--at=1"}, "--at 1: not a screen point"},
        {{L"--output="}, "--output needs a file name"},
        {{L"--output=a", L"--output=b"}, "--output is given more than once"},
        {{L"--window=0x10", L"--window", L"0x20"}, "--window is given more than once"},
        {{L"--bogus=1"}, "unknown option --bogus"},
        {{L"-x"}, "unknown option -x"},
        {{L"/x"}, "unknown option /x"},
        {{L"-h", L"/?"}, "--help is given more than once"},
        // The message log's options go only with --messages.
        {{L"--children"}, "--children goes only with --messages"},
        {{L"--json", L"--seconds=5"}, "--seconds goes only with --messages"},
        {{L"--messages=0x10", L"--find", L"x"}, "--find cannot be used with --messages"},
        {{L"--messages", L"0x10", L"--ring", L"1"}, "--ring 1: not a number of records"},
        // The bounds of a tree, of a find and of a log.
        {{L"--depth", L"-1"}, "--depth -1: not a depth"},
        {{L"--max-nodes", L"0"}, "--max-nodes 0: not a number"},
        {{L"--find", L"x", L"--max", L"0"}, "--max 0: not a number"},
        {{L"--max", L"3"}, "--max goes only with --find or --messages"},
        {{L"--act", L"hide", L"--window", L"0x10", L"--max", L"3"}, "--max cannot be used with --act"},
        // The server takes no other command's options.
        {{L"--read-only"}, "--read-only goes only with --serve"},
        {{L"--serve", L"--window", L"0x10"}, "--window cannot be used with --serve"},
        {{L"--serve", L"--messages", L"0x10"}, "--messages cannot be used with --serve"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const Dump::Outcome outcome = RunDump(c.args);
        // Exit code 2 stands for a command line that cannot be used. The tests of a dump that was
        // understood but failed expect 1.
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_TRUE(outcome.out.empty());
        const std::string first = outcome.errors.substr(0, outcome.errors.find('\n'));
        EXPECT_NE(first.find(c.named), std::string::npos) << first;
        EXPECT_TRUE(first.starts_with("wintree-dump: ")) << first;
        // Starts after the LF that ended the first line. Comparing all the rest shows that nothing
        // follows the hint.
        EXPECT_EQ(outcome.errors.substr(first.size() + 1), "Try 'wintree-dump --help'.\n");
    }
}

// Runs each command line next to another that must mean the same and compares exit code, output
// and errors, so the cases need no expected text of their own.
TEST_F(DumpTest, EveryValueMayFollowAnEqualsSignAndHelpHasItsShortFormsOnWine)
{
    const std::wstring handle = Hex(a1.Get());
    const POINT center = desktop::CenterOf(a1.Get());
    const std::wstring point = std::to_wstring(center.x) + L"," + std::to_wstring(center.y);
    // The negative number names A1 by its low 16 bits alone;
    // AWindowIsNamedByTheHandleTheWindowManagerGivesItOnWine tests that rule by itself. The pair
    // with -1 checks that both spellings take it as a value and end alike.
    const struct {
        std::vector<std::wstring> args;
        std::vector<std::wstring> same;
    } cases[] = {
        {{L"--window=" + handle}, {L"--window", handle}},
        {{L"--json", L"--window=" + handle}, {L"--json", L"--window", handle}},
        {{L"--at=" + point}, {L"--at", point}},
        {{L"--window=-" + std::to_wstring(0x10000 - (Data(a1.Get()) & 0xFFFF))}, {L"--window", handle}},
        {{L"-h"}, {L"--help"}},
        {{L"/?"}, {L"--help"}},
        {{L"--window", L"-1"}, {L"--window=-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(base::FromWide(c.args[0]));
        const Dump::Outcome outcome = RunDump(c.args);
        const Dump::Outcome same = RunDump(c.same);
        EXPECT_EQ(outcome.exitCode, same.exitCode);
        EXPECT_EQ(outcome.out, same.out);
        EXPECT_EQ(outcome.errors, same.errors);
        // Two runs that wrote nothing would also be equal, so something has to have come out.
        EXPECT_FALSE(outcome.out.empty() && outcome.errors.empty());
    }
    EXPECT_EQ(RunDump({L"-h"}).out, Dump::Usage());

    // "--output=FILE", and a file name that begins with one "-".
    const std::wstring folder = desktop::TestFolder() + L"dump-equals\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    for (const std::wstring& name : {std::wstring(L"tree.txt"), std::wstring(L"-tree.txt")}) {
        const std::wstring file = folder + name;
        const Dump::Outcome written = RunDump({L"--output=" + file, L"--window=" + handle});
        ASSERT_EQ(written.exitCode, 0) << written.errors;
        // Opened in binary mode, so that line ends are compared as the bytes in the file.
        std::ifstream in(file.c_str(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), RunDump({L"--window", handle}).out);
        // Closed before the deletion, which an open handle that does not share deletion would
        // refuse. The folder can be removed at the end only if it is empty.
        in.close();
        DeleteFileW(file.c_str());
    }
    RemoveDirectoryW(folder.c_str());
}

TEST_F(DumpTest, AWindowIsNamedByTheHandleTheWindowManagerGivesItOnWine)
{
    // The window manager ignores the upper bits of a handle where they are
    // 0 or all ones, and the upper 32 bits of a 64-bit one: each of these
    // numbers names A1.
    const std::uintptr_t handle = Data(a1.Get());
    // The low 16 bits alone identify the window here, while the bits above may be left out or set
    // to ones.
    const std::uintptr_t slot = handle & 0xFFFF;
    // With zeros above the low 16 bits, the short form would be the full handle and its cases
    // would test nothing new.
    ASSERT_NE(handle >> 16, 0u) << "the test needs a handle with a generation";
    const auto hex = [](unsigned long long value) {
        wchar_t text[32];
        std::swprintf(text, 32, L"0x%llX", value);
        return std::wstring(text);
    };
    // The negative form works by wrapping: for the low bits 0x005A, 0x10000 - 0x5A is 65446, and
    // -65446 in 32 bits is 0xFFFF005A, which is the all-ones form of the case before it.
    std::vector<std::pair<const char*, std::wstring>> cases = {
        {"as given, hexadecimal", hex(handle)},
        {"as given, decimal", std::to_wstring(handle)},
        {"the low 16 bits", hex(slot)},
        {"the low 16 bits, decimal", std::to_wstring(slot)},
        {"all ones above them", hex(0xFFFF0000u | slot)},
        {"all ones above them, as a negative number", L"-" + std::to_wstring(0x10000 - slot)},
    };
    // Bit 32 exists only in a 64-bit handle, so a 32-bit build leaves this case out.
    if constexpr (sizeof(std::uintptr_t) == 8)
        cases.push_back({"a bit above the low 32 bits", hex(static_cast<unsigned long long>(handle) | (1ull << 32))});
    for (const auto& [what, typed] : cases) {
        SCOPED_TRACE(what);
        const Dump::Outcome dump = RunDump({L"--window", typed});
        ASSERT_EQ(dump.exitCode, 0) << dump.errors;
        const TextDump text = ReadText(dump.out);
        std::vector<std::string> marked;
        for (const Line& line : text.tree)
            if (line.target)
                marked.push_back(line.handle);
        // One line is marked, and it carries A1's full handle and not the number that was typed.
        EXPECT_EQ(marked, std::vector<std::string>{HandleRow(a1.Get())});
        ASSERT_EQ(text.rows.size(), 17u);
        EXPECT_EQ(text.rows[10], (std::pair<std::string, std::string>{"HANDLE", HandleRow(a1.Get())}));

        const json document = json::parse(RunDump({L"--json", L"--window", typed}).out);
        // The JSON also gives the full handle as the target, whichever form named it.
        EXPECT_EQ(document["target"], static_cast<long long>(handle));
    }
}

TEST_F(DumpTest, AReadOnlyFileOrOneHeldOpenByAnotherProgramIsKeptWholeOnWine)
{
    const std::wstring folder = desktop::TestFolder() + L"dump-kept\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring file = folder + L"tree.txt";
    const std::string earlier = "earlier bytes\r\n";
    const auto read = [](const std::wstring& path) {
        std::ifstream in(path.c_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Lists what is in the folder, without the entries for the folder itself and its parent. A
    // temporary file would appear here under whatever name it had.
    const auto entries = [&] {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE search = FindFirstFileW((folder + L"*").c_str(), &data);
        if (search != INVALID_HANDLE_VALUE) {
            // FindFirstFileW has already delivered the first entry, so it is handled before
            // FindNextFileW is asked for another.
            do
                if (data.cFileName != std::wstring(L".") && data.cFileName != std::wstring(L".."))
                    names.push_back(data.cFileName);
            while (FindNextFileW(search, &data));
            FindClose(search);
        }
        return names;
    };

    const struct {
        const char* what;
        bool readOnly;
        bool heldOpen; // shared for reading and writing, not for deletion
        // The end of the expected message. It is empty where the wording is the system's own, so
        // that case checks the message up to the file name.
        std::string reason;
    } cases[] = {
        {"read-only", true, false, ": the file is read-only"},
        {"held open by another program", false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // DeleteFileW refuses a read-only file, so the attribute that an earlier case set has to
        // go first. On the first pass there may be no file, and both calls may fail without harm
        // to the test.
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(file.c_str());
        {
            // The block closes the stream, so the bytes are in the file and no handle is open when
            // the attribute is set or the file is opened again.
            std::ofstream out(file.c_str(), std::ios::binary);
            out << earlier;
        }
        if (c.readOnly) {
            ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.heldOpen) {
            // Without FILE_SHARE_DELETE the file can be neither deleted nor replaced by a rename
            // while this handle is open, although others may still open it to read and write.
            held = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }

        const Dump::Outcome outcome = RunDump({L"--window", Hex(a1.Get()), L"--output", file});
        // Closed before the checks, so that a failed one cannot leave the file locked for the next
        // pass.
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_TRUE(outcome.out.empty());
        EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
        const std::string named = "wintree-dump: cannot write " + base::FromWide(file, CP_UTF8) + c.reason;
        EXPECT_TRUE(outcome.errors.starts_with(named)) << outcome.errors;
        EXPECT_EQ(read(file), earlier);
        // The refusal must not change the file either: the read-only attribute is as the case set
        // it.
        EXPECT_EQ(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY,
                  c.readOnly ? DWORD{FILE_ATTRIBUTE_READONLY} : DWORD{0});
        EXPECT_EQ(entries(), std::vector<std::wstring>{L"tree.txt"}) << "no temporary file is left";
    }
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}

// Run by ctest under a file size limit (see tests/CMakeLists.txt): each
// write beyond it fails, so the new bytes fail part-way through.
TEST_F(DumpTest, AWriteThatFailsPartWayKeepsTheEarlierFileWholeUnderAFileSizeLimitOnWine)
{
    // GetEnvironmentVariableA returns 0 when the variable is not set, and the test is then
    // skipped, because without a limit the write would simply succeed.
    char limitText[32] = {};
    if (!GetEnvironmentVariableA("WINTREE_FILE_SIZE_LIMIT", limitText, sizeof limitText))
        GTEST_SKIP() << "needs the file size limit that ctest sets";
    const size_t limit = std::stoul(limitText);
    const std::wstring folder = desktop::TestFolder() + L"dump-limit\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring file = folder + L"tree.txt";
    // Half the limit, so the earlier file itself can be written under it.
    const std::string earlier(limit / 2, 'e');
    {
        std::ofstream out(file.c_str(), std::ios::binary | std::ios::trunc);
        out << earlier;
    }
    // Opening at the end makes tellg the size of the file. This shows that the earlier bytes did
    // reach the disk, without which the comparison at the end would mean nothing.
    ASSERT_EQ(std::ifstream(file.c_str(), std::ios::binary | std::ios::ate).tellg(),
              static_cast<std::streamoff>(earlier.size()));

    // A document well beyond the limit, whatever the size of the shell's blocks.
    base::UniqueWindow big = fixture::Child(w.Get());
    // The text alone is four times the limit, so the dump passes it in whatever way the rest of
    // the document is written.
    SetWindowTextA(big.Get(), std::string(4 * limit, 'x').c_str());
    const Dump::Outcome outcome = RunDump({L"--window", Hex(big.Get()), L"--output", file});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.errors.starts_with("wintree-dump: cannot write " + base::FromWide(file, CP_UTF8) + ": "))
        << outcome.errors;
    std::ifstream in(file.c_str(), std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == earlier) << "the earlier file is whole";
    in.close();
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((folder + L"*.partial-*").c_str(), &data);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "no temporary file is left";
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}

// Both programs carry a manifest with the same DPI awareness, so that a
// screen point means the same pixel to both, and a version resource, each
// made from the one project version.
TEST(ProgramResources, BothProgramsCarryTheManifestAndTheVersionOnWine)
{
    const std::string version = WINTREE_VERSION_TEXT;
    for (const wchar_t* program : {L"wintree.exe", L"wintree-dump.exe"}) {
        SCOPED_TRACE(base::FromWide(program));
        const std::wstring path = desktop::TestFolder() + program;

        // Loaded as data, the program is mapped for its resources and none of its code runs.
        HMODULE image =
            LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_TRUE(image);
        HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
        ASSERT_TRUE(found);
        const auto* bytes = static_cast<const char*>(LockResource(LoadResource(image, found)));
        // The bytes lie in the mapped image, so they are copied before FreeLibrary takes it away.
        // A resource has no terminating NUL, hence the length from SizeofResource.
        const std::string manifest(bytes, SizeofResource(image, found));
        FreeLibrary(image);
        // The manifest's version has four parts, so .0 is added to the project version: 1.2.3
        // would have to appear as 1.2.3.0.
        for (const std::string& wanted :
             {"version=\"" + version + ".0\"",
              std::string(
                  "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>"),
              std::string("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                          "PerMonitorV2, PerMonitor</dpiAwareness>")})
            EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted;

        DWORD ignored = 0;
        // The size is 0 when the file has no version resource, so an empty buffer means that it is
        // missing.
        std::vector<char> info(GetFileVersionInfoSizeW(path.c_str(), &ignored));
        ASSERT_FALSE(info.empty());
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
        // This pointer, and the text pointer below, point into info, which has to stay alive and
        // unchanged while they are read.
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT size = 0;
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
        // MAKELONG takes the low word first, so the major version ends up in the high word: 1.4
        // gives 0x00010004. The low half holds the patch number above a fourth part of 0.
        EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(WINTREE_VERSION_MINOR, WINTREE_VERSION_MAJOR)));
        EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, WINTREE_VERSION_PATCH)));
        wchar_t* text = nullptr;
        // The eight hexadecimal digits name the string block by its language and code page. The
        // query fails if the resource has no block under exactly this name.
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\041104B0\\FileVersion",
                                   reinterpret_cast<void**>(&text), &size));
        EXPECT_EQ(base::FromWide(text, CP_UTF8), version);
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\041104B0\\OriginalFilename",
                                   reinterpret_cast<void**>(&text), &size));
        EXPECT_EQ(std::wstring(text), program);
    }
}

// Calls the parsers directly with well-formed input and then checks the two options that print
// something and succeed.
TEST(DumpCommandLine, HandlesAndPointsInEveryFormOnWine)
{
    const struct {
        const wchar_t* text;
        // The expected number. 0x2005A is 2 * 65536 + 90 = 131162, so the first four cases are one
        // handle in four spellings; -2 wraps round to the top of the unsigned range.
        std::uintptr_t handle;
    } handles[] = {
        {L"0x2005A", 0x2005A},
        {L"0X2005a", 0x2005A},
        {L"$0002005A", 0x2005A},
        {L"131162", 131162},
        {L"-2", static_cast<std::uintptr_t>(-2)},
    };
    for (const auto& c : handles)
        EXPECT_EQ(Dump::ParseHandle(c.text), c.handle) << base::FromWide(c.text);
    const auto point = Dump::ParsePoint(L"-10,20");
    ASSERT_TRUE(point);
    // Negative coordinates are valid, since a monitor may lie to the left of the primary one or
    // above it.
    EXPECT_EQ(point->x, -10);
    EXPECT_EQ(point->y, 20);

    const Dump::Outcome help = RunDump({L"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, Dump::Usage());
    const Dump::Outcome version = RunDump({L"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.starts_with("wintree-dump 1.") && version.out.ends_with("\n")) << version.out;
}

TEST_F(DumpTest, APointPicksTheWindowUnderItOnWine)
{
    const POINT center = desktop::CenterOf(a1.Get());
    // The expected window is asked of the system and not assumed to be A1, because another window
    // may lie over A1's centre.
    const HWND under = WindowFromPoint(center);
    const Dump::Outcome dump = RunDump({L"--at", std::to_wstring(center.x) + L"," + std::to_wstring(center.y)});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    const TextDump text = ReadText(dump.out);
    ASSERT_FALSE(text.tree.empty());
    // The dump starts at the root of the tree that holds the window under the point, so that root
    // is its first line.
    EXPECT_EQ(text.tree[0].handle, HandleRow(WindowTree::GetRootWindow(under)));
    int marked = 0;
    for (const Line& line : text.tree)
        if (line.target) {
            ++marked;
            EXPECT_EQ(line.handle, HandleRow(under));
        }
    EXPECT_EQ(marked, 1);
}

TEST_F(DumpTest, FailuresWriteNothingAndKeepAnEarlierFileOnWine)
{
    const std::wstring folder = desktop::TestFolder() + L"dump-output\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring file = folder + L"tree.txt";
    const auto read = [](const std::wstring& path) {
        std::ifstream in(path.c_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto leftovers = [&] {
        int found = 0;
        WIN32_FIND_DATAW data;
        // The pattern fits the names of the dump's temporary files, so the count is 0 when a run
        // has cleaned up after itself.
        HANDLE search = FindFirstFileW((folder + L"*.partial-*").c_str(), &data);
        if (search != INVALID_HANDLE_VALUE) {
            do
                ++found;
            while (FindNextFileW(search, &data));
            FindClose(search);
        }
        return found;
    };
    DeleteFileW(file.c_str());

    // Written whole: what standard output would get.
    Dump::Outcome written = RunDump({L"--window", Hex(a1.Get()), L"--output", file});
    ASSERT_EQ(written.exitCode, 0) << written.errors;
    EXPECT_TRUE(written.out.empty());
    EXPECT_EQ(read(file), RunDump({L"--window", Hex(a1.Get())}).out);
    // The result of a successful run serves as the earlier file that the failures below must leave
    // alone.
    const std::string earlier = read(file);

    // The handle is now just a number without a window, but the dump still has to name it in its
    // message.
    HWND gone = fixture::Child(w.Get()).Get(); // destroyed at once
    const struct {
        const char* what;
        std::vector<std::wstring> args;
        std::wstring path;
        // A piece of the error line that shows which window or path was meant.
        std::string named;
    } cases[] = {
        {"a destroyed window", {L"--window", Hex(gone), L"--output", file}, file, HandleRow(gone)},
        {"a folder that does not exist",
         {L"--output", folder + L"missing\\tree.txt"},
         folder + L"missing\\tree.txt",
         "missing"},
        {"a folder in the file's place", {L"--json", L"--output", folder}, folder, "dump-output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Dump::Outcome outcome = RunDump(c.args);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_TRUE(outcome.out.empty());
        EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
        EXPECT_NE(outcome.errors.find(c.named), std::string::npos) << outcome.errors;
        EXPECT_EQ(leftovers(), 0);
    }
    // Read after the whole loop. The first case names this very file for its output, so it would
    // show a file that was emptied before the window turned out to be gone.
    EXPECT_EQ(read(file), earlier);
    // The missing folder was not created on the way.
    EXPECT_EQ(GetFileAttributesW((folder + L"missing").c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}

// Where --output is to write is looked at before the walk: a place that
// cannot be written is refused with the system's reason before any window
// is asked anything; a device is written directly.
TEST_F(DumpTest, TheOutputIsCheckedBeforeTheWalkAndADeviceIsWrittenDirectlyOnWine)
{
    const std::wstring folder = desktop::TestFolder() + L"dump-place\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    // Every text the walk asks of the root is counted.
    fixture::TextRequests texts{w.Get()};
    // A reference, so that setting it to 0 resets the counter that the window's requests add to.
    int& asked = texts.count;
    const struct {
        const char* what;
        std::wstring path;
        int exitCode;
    } cases[] = {
        {"a folder in the file's place", folder.substr(0, folder.size() - 1), 1},
        {"a folder that does not exist", folder + L"missing\\tree.txt", 1},
        {"the null device", L"NUL", 0},
        {"the null device, as a path", L"\\\\.\\NUL", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        asked = 0;
        for (const bool json : {false, true}) {
            std::vector<std::wstring> args{L"--window", Hex(a1.Get()), L"--output", c.path};
            if (json)
                args.push_back(L"--json");
            const Dump::Outcome outcome = RunDump(args);
            EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.errors;
            EXPECT_TRUE(outcome.out.empty());
            if (c.exitCode == 0) {
                EXPECT_EQ(outcome.errors, "");
                // A written dump has to have asked W for its text. This shows that the counter
                // works, so that the 0 in the refused cases means something.
                EXPECT_GT(asked, 0);
                continue;
            }
            // One line, with the reason the system gives for that place.
            const std::string named = "wintree-dump: cannot write " + base::FromWide(c.path, CP_UTF8) + ": ";
            EXPECT_TRUE(outcome.errors.starts_with(named)) << outcome.errors;
            // The message has to be longer than its beginning and its line end together, so at
            // least one character of a reason is there. The wording itself is left to the system.
            EXPECT_GT(outcome.errors.size(), named.size() + 1) << outcome.errors;
            EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
            EXPECT_EQ(asked, 0) << "no window was asked before the refusal";
        }
    }
    EXPECT_EQ(GetFileAttributesW((folder + L"missing").c_str()), INVALID_FILE_ATTRIBUTES);
    RemoveDirectoryW(folder.c_str());
}

TEST_F(DumpTest, RunsAsAConsoleProgramOnWine)
{
    // Another process reads the class values of this one's windows as 0
    // under Wine, so the rows are compared by label; the tree whole.
    const desktop::ConsoleResult text =
        desktop::RunConsole(L"wintree-dump.exe", L"--window $" + Hex(a1.Get()).substr(2));
    ASSERT_EQ(text.exitCode, 0u) << text.errors;
    EXPECT_TRUE(text.errors.empty());
    const TextDump fromProgram = ReadText(text.out);
    const TextDump inProcess = ReadText(RunDump({L"--window", Hex(a1.Get())}).out);
    ASSERT_EQ(fromProgram.tree.size(), inProcess.tree.size());
    for (size_t i = 0; i < inProcess.tree.size(); ++i) {
        EXPECT_EQ(fromProgram.tree[i].depth, inProcess.tree[i].depth);
        EXPECT_EQ(fromProgram.tree[i].text, inProcess.tree[i].text);
        EXPECT_EQ(fromProgram.tree[i].handle, inProcess.tree[i].handle);
        EXPECT_EQ(fromProgram.tree[i].target, inProcess.tree[i].target);
    }
    ASSERT_EQ(fromProgram.rows.size(), 17u);
    for (size_t i = 0; i < 17; ++i)
        EXPECT_EQ(fromProgram.rows[i].first, inProcess.rows[i].first);

    const desktop::ConsoleResult asJson = desktop::RunConsole(L"wintree-dump.exe", L"--json");
    ASSERT_EQ(asJson.exitCode, 0u) << asJson.errors;
    const json document = json::parse(asJson.out);
    // With no window named, the target is null and not 0.
    EXPECT_EQ(document["target"], nullptr);
    EXPECT_EQ(document["roots"].size(), fixture::VisibleUnownedTopWindows().size());

    // The quotes make "1 2" one argument, so it is refused as a handle and not split into two.
    const desktop::ConsoleResult bad = desktop::RunConsole(L"wintree-dump.exe", L"--window \"1 2\"");
    EXPECT_EQ(bad.exitCode, 2u);
    EXPECT_TRUE(bad.out.empty());
    EXPECT_TRUE(bad.errors.starts_with("wintree-dump: --window 1 2: not a window handle\n")) << bad.errors;
}

// --details: each node's facts, as WindowFacts gathers them, in both forms;
// without it the output is as before.
TEST_F(DumpTest, DetailsAddEachWindowsFactsInBothFormsOnWine)
{
    // A property that A has and the other windows lack, so the loop below can tell whose
    // properties a node shows.
    SetPropW(a.Get(), L"WintreeDump", reinterpret_cast<HANDLE>(std::uintptr_t{0x77}));
    // Gives W a known place: 40 + 320 = 360 and 50 + 240 = 290 make the rectangle 40, 50, 360, 290
    // that is expected further down.
    SetWindowPos(w.Get(), nullptr, 40, 50, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE);
    const Dump::Outcome bare = RunDump({L"--json", L"--window", Hex(a.Get())});
    const Dump::Outcome detailed = RunDump({L"--json", L"--details", L"--window", Hex(a.Get())});
    ASSERT_EQ(detailed.exitCode, 0) << detailed.errors;
    json document = json::parse(detailed.out);
    const json& root = document["roots"][0];
    ASSERT_EQ(root["children"][0]["handle"], static_cast<long long>(Data(a.Get())));

    const auto handleOrNull = [](HWND wnd) { return wnd ? json(static_cast<long long>(Data(wnd))) : json(nullptr); };
    const auto rect = [](const RECT& r) { return json::array({r.left, r.top, r.right, r.bottom}); };
    for (const auto& [window, node] : std::vector<std::pair<HWND, const json*>>{
             {w.Get(), &root}, {a.Get(), &root["children"][0]}, {b.Get(), &root["children"][1]}}) {
        SCOPED_TRACE((*node)["text"].get<std::string>());
        // The expected facts are gathered from the live window straight after the dump, while
        // nothing has changed it, so most values need not be written down here.
        const WindowFacts::Facts facts = WindowFacts::Gather(window);
        const json& d = (*node)["details"];
        EXPECT_EQ(d["rect"], rect(facts.rect));
        EXPECT_EQ(d["clientRect"], rect(facts.clientRect));
        EXPECT_EQ(d["visible"], facts.visible);
        EXPECT_EQ(d["enabled"], facts.enabled);
        EXPECT_EQ(d["minimized"], facts.minimized);
        EXPECT_EQ(d["maximized"], facts.maximized);
        EXPECT_EQ(d["unicode"], facts.unicode);
        EXPECT_EQ(d["topmost"], facts.topmost);
        EXPECT_EQ(d["styleNames"], json(facts.styleNames));
        EXPECT_EQ(d["exStyleNames"], json(facts.exStyleNames));
        EXPECT_EQ(d["classStyleNames"], json(std::vector<std::string>{"CS_HREDRAW", "CS_DBLCLKS"}));
        EXPECT_EQ(d["parent"], handleOrNull(window == w.Get() ? nullptr : w.Get()));
        EXPECT_EQ(d["owner"], nullptr);
        EXPECT_EQ(d["rootOwner"], handleOrNull(w.Get()));
        EXPECT_EQ(d["processId"], GetCurrentProcessId());
        EXPECT_EQ(d["threadId"], GetCurrentThreadId());
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        EXPECT_EQ(Wide(d["processImage"].get<std::string>()), path);
        // The DPI may be unknown, and the JSON then has null. An empty awareness name is treated
        // the same way below.
        EXPECT_EQ(d["dpi"], facts.dpi ? json(*facts.dpi) : json(nullptr));
        const char* awareness = FactTable::DpiAwarenessName(facts.dpiAwareness);
        EXPECT_EQ(d["dpiAwareness"], *awareness ? json(awareness) : json(nullptr));
        EXPECT_EQ(d["classAtom"], GetClassWord(window, GCW_ATOM));
        // Compared as a whole object, so name and value have to belong to the same property.
        const json named{{"name", "WintreeDump"}, {"value", 0x77}};
        const bool hasNamed = std::find(d["properties"].begin(), d["properties"].end(), named) != d["properties"].end();
        EXPECT_EQ(hasNamed, window == a.Get());
    }
    // These checks have to come before the strip below: root refers into the document, and the
    // details are erased from it in place.
    EXPECT_EQ(root["details"]["rect"], json::array({40, 50, 360, 290}));
    EXPECT_TRUE(root["children"][1]["details"]["visible"] == false);

    // The same document without the details is the bare one, byte for byte.
    const std::function<void(json&)> strip = [&](json& node) {
        node.erase("details");
        for (json& child : node["children"])
            strip(child);
    };
    for (json& top : document["roots"])
        strip(top);
    ASSERT_EQ(bare.exitCode, 0);
    EXPECT_EQ(bare.out.find("\"details\""), std::string::npos);
    EXPECT_EQ(json::parse(bare.out), document);

    // Text: the facts follow each node's line, indented; without them the
    // text is the bare one.
    const Dump::Outcome bareText = RunDump({L"--window", Hex(a.Get())});
    const Dump::Outcome text = RunDump({L"--details", L"--window", Hex(a.Get())});
    ASSERT_EQ(text.exitCode, 0) << text.errors;
    std::istringstream lines(text.out);
    std::string line;
    std::string withoutFacts;
    std::vector<std::string> factsOfA;
    bool inA = false;
    while (std::getline(lines, line)) {
        // Lines of the tree and rows contain a tab and lines of facts do not, which is how they
        // are told apart. The blank line before the rows has no tab either, so it is excluded by
        // name and kept with the bare text.
        const bool fact = !line.empty() && line.find('\t') == std::string::npos;
        if (!fact) {
            withoutFacts += line + "\n";
            // A's line is at depth 1, hence the two spaces. The next line with a tab, or the blank
            // one, ends A's facts, so those of B or A1 are not collected.
            inA = line.starts_with("  WintreeFixture\t" + HandleRow(a.Get()));
        } else if (inA) {
            factsOfA.push_back(line);
        }
    }
    EXPECT_EQ(withoutFacts, bareText.out);
    const WindowFacts::Facts facts = WindowFacts::Gather(a.Get());
    const std::vector<FactTable::Line> rows = FactTable::Lines(facts);
    ASSERT_EQ(factsOfA.size(), rows.size());
    EXPECT_EQ(factsOfA[0], "      Handle: " + HandleRow(a.Get()));
    EXPECT_EQ(factsOfA[1], "      Text: A");
    // A property's value is written with eight digits, so 0x77 becomes $00000077.
    EXPECT_NE(std::find(factsOfA.begin(), factsOfA.end(), "      Property WintreeDump: $00000077"), factsOfA.end());
    RemovePropW(a.Get(), L"WintreeDump");
}

// Every fact of the table is in every presenter: a JSON key, on the node or
// under "details" (null where it is not told of such a window), a row of the
// properties window and the text, and the tip's few by their keys.
TEST_F(DumpTest, EveryFactOfTheTableIsInEveryPresenterOnWine)
{
    std::set<std::string> keys;
    for (const FactTable::Fact& fact : FactTable::Table()) {
        ASSERT_NE(fact.jsonKey, nullptr);
        // insert reports false for a key that is already in the set, so two facts that share a
        // JSON key are caught. The set then serves to look up the keys of the tip.
        EXPECT_TRUE(keys.insert(fact.jsonKey).second) << fact.jsonKey << " twice";
        // The properties are exempt because their rows are labelled with the name of each
        // property.
        EXPECT_TRUE(fact.kind == FactTable::Kind::Props || *fact.label) << fact.jsonKey << " has no label";
    }
    for (const FactTable::TipFact& told : FactTable::kTipFacts)
        EXPECT_TRUE(keys.count(told.jsonKey)) << "the tip's " << told.jsonKey << " is no fact";

    SetPropW(a.Get(), L"WintreeDump", reinterpret_cast<HANDLE>(std::uintptr_t{0x77}));
    const Dump::Outcome detailed = RunDump({L"--json", L"--details", L"--window", Hex(a.Get())});
    ASSERT_EQ(detailed.exitCode, 0) << detailed.errors;
    const json document = json::parse(detailed.out);
    const json& root = document["roots"][0];
    for (const auto& [window, node] :
         std::vector<std::pair<HWND, const json*>>{{w.Get(), &root}, {a.Get(), &root["children"][0]}}) {
        const WindowFacts::Facts facts = WindowFacts::Gather(window);
        const std::vector<FactTable::Line> rows = FactTable::Lines(facts);
        const json& details = (*node)["details"];
        for (const FactTable::Fact& fact : FactTable::Table()) {
            SCOPED_TRACE(std::string(fact.jsonKey) +
                         (window == w.Get() ? " of the top-level window" : " of the child"));
            // Some facts are members of the node itself and the others are under its details;
            // onNode says which, and the key is looked for in that place.
            const json& holder = fact.onNode ? *node : details;
            ASSERT_TRUE(holder.contains(fact.jsonKey)) << "not in the JSON";
            if (fact.kind == FactTable::Kind::Style) {
                // A style has a second member with the names of its bits, whose key is the fact's
                // key with Names added, as in style and styleNames.
                EXPECT_TRUE(details.contains(std::string(fact.jsonKey) + "Names"));
            }
            // A fact that does not apply to this sort of window keeps its key with the value null,
            // so a reader of the JSON finds the same members on both windows.
            const bool told = FactTable::Applies(fact, facts);
            if (!told) {
                EXPECT_TRUE(holder[fact.jsonKey].is_null());
            }
            const bool inRows = std::any_of(rows.begin(), rows.end(), [&](const FactTable::Line& row) {
                // Rows of properties are recognised by their group, since their labels vary with
                // the window. Other facts are found by their fixed label.
                return fact.kind == FactTable::Kind::Props ? row.group == FactTable::Group::Props
                                                           : row.label == fact.label;
            });
            EXPECT_EQ(inRows, told || (fact.kind == FactTable::Kind::Props && !facts.props.empty())) << "the rows";
        }
    }
    // The members added with the table, as the window manager tells them.
    const json& top = root["details"];
    const json& child = root["children"][0]["details"];
    const auto handle = [](HWND wnd) { return wnd ? json(static_cast<long long>(Data(wnd))) : json(nullptr); };
    EXPECT_EQ(child["root"], handle(w.Get()));
    EXPECT_EQ(child["next"], handle(GetWindow(a.Get(), GW_HWNDNEXT)));
    EXPECT_EQ(child["previous"], handle(GetWindow(a.Get(), GW_HWNDPREV)));
    EXPECT_EQ(top["firstChild"], handle(GetWindow(w.Get(), GW_CHILD)));
    // GetWindowLongW returns a signed number, and the cast reads the same bits as the unsigned one
    // that the JSON holds.
    EXPECT_EQ(child["style"], static_cast<std::uint32_t>(GetWindowLongW(a.Get(), GWL_STYLE)));
    // 0 says that the top-level window has no menu, while null on the child says that the fact is
    // not told of a child window.
    EXPECT_EQ(top["menu"], 0);
    EXPECT_TRUE(child["menu"].is_null());
    EXPECT_TRUE(top["rectInParent"].is_null());
    RECT inParent{};
    GetWindowRect(a.Get(), &inParent);
    // GetWindowRect gives screen coordinates. The rectangle is passed as two points, its corners,
    // and converted to W's client area, which is what the child's position is relative to.
    MapWindowPoints(nullptr, w.Get(), reinterpret_cast<POINT*>(&inParent), 2);
    EXPECT_EQ(child["rectInParent"], json::array({inParent.left, inParent.top, inParent.right, inParent.bottom}));
    RECT client{};
    GetClientRect(w.Get(), &client);
    // GetClientRect sets left and top to 0, so right and bottom are the width and the height.
    EXPECT_EQ(top["clientSize"], json::array({client.right, client.bottom}));
    EXPECT_EQ(top["cursor"], static_cast<unsigned long long>(GetClassLongPtrW(w.Get(), GCLP_HCURSOR)));
    RemovePropW(a.Get(), L"WintreeDump");
}

// As the window does, the dump asks nothing that waits for the program whose
// windows it writes (a hang here ends in the test's time-out).
TEST(DumpReliability, AHungProgramIsWrittenWithoutWaitingOnWine)
{
    endtoend::HungProgram hung;
    const HWND grandchild = hung.grandchild;
    // If the program still answered, the test would pass without showing anything, so it stops
    // here in that case.
    ASSERT_TRUE(hung.Hung());

    const Dump::Outcome dump = RunDump({L"--json", L"--window", Hex(grandchild)});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    const json document = json::parse(dump.out);
    const json& top = document["roots"][0];
    EXPECT_EQ(top["windowText"], "HungFixture");
    // The grandchild was named, but the dump starts at its top-level window, so it is found two
    // levels down.
    EXPECT_EQ(top["children"][0]["children"][0]["handle"], static_cast<long long>(Data(grandchild)));
    EXPECT_EQ(top["children"][0]["children"][0]["windowInfo"][0][1], "grandchild");
    // Nor do its details.
    const Dump::Outcome detailed = RunDump({L"--json", L"--details", L"--window", Hex(grandchild)});
    ASSERT_EQ(detailed.exitCode, 0) << detailed.errors;
    EXPECT_EQ(json::parse(detailed.out)["roots"][0]["details"]["processId"], hung.program.Id());
    hung.program.Kill();
}

namespace {

// A window that, asked for its text, destroys the windows listed in its
// user data (itself among them, maybe), as windows that go while the dump
// walks do. It runs on the thread that made it.
LRESULT CALLBACK VanishingProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_GETTEXTLENGTH || msg == WM_GETTEXT) {
        if (auto* targets = reinterpret_cast<std::vector<HWND>*>(GetWindowLongPtrW(wnd, GWLP_USERDATA))) {
            // The list is emptied before the first window is destroyed. A text request that
            // arrives during or after that finds nothing to destroy, and the loop runs over a copy
            // that nobody changes.
            const std::vector<HWND> now = std::exchange(*targets, {});
            for (HWND target : now)
                DestroyWindow(target);
            // If the window has destroyed itself, its handle must not go on to DefWindowProcW. The
            // 0 tells the caller that there is no text.
            if (!IsWindow(wnd))
                return 0;
        }
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

} // namespace

namespace {

// Counts a window's text requests; at the one given, the window goes (as
// VanishingProc makes it go).
struct GoesAt {
    // Requests are counted from 1, so with 1 the window goes at the first WM_GETTEXT.
    int request;
    int asked = 0;
    // The vector belongs to the test and is reached from the window's thread, so it has to outlive
    // the window.
    std::vector<HWND>* targets;
};

LRESULT CALLBACK CountThenGo(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    auto* goes = reinterpret_cast<GoesAt*>(data);
    // Runs ahead of VanishingProc as a subclass. Until the chosen request the window's user data
    // is 0 and VanishingProc destroys nothing; at that request the window is put on the list, and
    // DefSubclassProc hands the same message on to VanishingProc, which destroys it. Only
    // WM_GETTEXT is counted, so a question for the length beforehand does not shift the number.
    if (msg == WM_GETTEXT && ++goes->asked == goes->request) {
        *goes->targets = {wnd};
        SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(goes->targets));
    }
    return DefSubclassProc(wnd, msg, wParam, lParam);
}

} // namespace

// A window that goes while its facts are read (--details) is left out with
// what is below it, in both forms: no node with facts of zeros.
TEST(DumpReliability, WindowsThatGoWhileTheirDetailsAreReadAreLeftOutOnWine)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = VanishingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"WintreeVanishingLater";
    RegisterClassW(&wc);
    // W: children A (stays) and D (with D1); D goes at the text request
    // that the reading of its facts makes: the first in the text form (it
    // reads no rows), the second in JSON (after its "TEXT" row).
    const struct {
        const char* what;
        bool json;
        int goesAt;
    } cases[] = {
        {"text", false, 1},
        {"JSON", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The windows live on a second thread, which answers their messages while the dump runs on
        // this one. Creating, subclassing and destroying them all go through Run, because Windows
        // lets only the thread that made a window subclass or destroy it.
        fixture::WindowThread other;
        HWND w = nullptr, a = nullptr, d = nullptr, d1 = nullptr;
        std::vector<HWND> goWithD;
        other.Run([&] {
            // Release gives up the ownership, so that no destructor on the wrong thread destroys
            // the window. D goes by itself, and the rest go with W at the end of the pass.
            w = fixture::TopLevel(true, nullptr, "W").Release();
            a = fixture::Child(w, "A").Release();
            d = CreateWindowExW(0, wc.lpszClassName, L"D", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, w, nullptr,
                                wc.hInstance, nullptr);
            d1 = fixture::Child(d, "D1").Release();
        });
        ASSERT_TRUE(w && a && d && d1);
        GoesAt goes{c.goesAt, 0, &goWithD};
        other.Run([&] { SetWindowSubclass(d, CountThenGo, 1, reinterpret_cast<DWORD_PTR>(&goes)); });

        std::vector<std::wstring> args{L"--details", L"--window", Hex(w)};
        if (c.json)
            args.insert(args.begin(), L"--json");
        const Dump::Outcome dump = RunDump(args);
        ASSERT_EQ(dump.exitCode, 0) << dump.errors;
        // Without this check the test could pass because D was never asked often enough.
        EXPECT_FALSE(IsWindow(d)) << "it did go during the dump";
        std::vector<long long> written;
        if (c.json) {
            // Collects the handles parent first and then the children, the order in which the text
            // form writes its lines, so one expected list serves both forms.
            const std::function<void(const json&)> each = [&](const json& nodes) {
                for (const json& node : nodes) {
                    written.push_back(node["handle"]);
                    each(node["children"]);
                }
            };
            each(json::parse(dump.out)["roots"]);
        } else {
            for (const Line& line : ReadText(dump.out).tree)
                for (HWND wnd : {w, a, d, d1})
                    if (line.handle == HandleRow(wnd))
                        written.push_back(static_cast<long long>(Data(wnd)));
        }
        // W and A remain. D1 was never told to go, but it is below D and disappears with it.
        EXPECT_EQ(written, (std::vector<long long>{static_cast<long long>(Data(w)), static_cast<long long>(Data(a))}))
            << dump.out;
        other.Run([&] { DestroyWindow(w); });
    }
}

// Windows that go while the dump walks are left out with what was below
// them: no node without a class name, no node with rows of zeros.
TEST(DumpReliability, WindowsThatGoWhileTheDumpWalksAreLeftOutOnWine)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = VanishingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"WintreeVanishing";
    RegisterClassW(&wc);
    // Makes a window of the vanishing class; the style decides whether the given window becomes
    // its parent or its owner.
    const auto make = [&](HWND parent, DWORD style) {
        return CreateWindowExW(0, wc.lpszClassName, L"V", style, 0, 0, 50, 50, parent, nullptr, wc.hInstance, nullptr);
    };
    // W: children A (asked first), B and C (with C1); owned O (stays) and
    // V (goes when asked for its text, after the walk has found it).
    fixture::WindowThread other;
    HWND w = nullptr, a = nullptr, b = nullptr, c = nullptr, o = nullptr, v = nullptr;
    std::vector<HWND> goWithA, goWithV;
    other.Run([&] {
        w = fixture::TopLevel(true, nullptr, "W").Release();
        a = make(w, WS_CHILD | WS_VISIBLE);
        b = fixture::Child(w, "B").Release();
        c = fixture::Child(w, "C").Release();
        fixture::Child(c, "C1").Release();
        o = fixture::TopLevel(true, w, "O").Release();
        v = make(w, WS_OVERLAPPED | WS_VISIBLE);
        goWithA = {b, c};
        goWithV = {v};
        // Set as the last step, after all the windows have been made, so that a text request
        // during their creation destroys nothing. A's list names B and C but not A, so A stays; C
        // takes C1 with it.
        SetWindowLongPtrW(a, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&goWithA));
        SetWindowLongPtrW(v, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&goWithV));
    });
    // Brings A before its siblings, so that it is asked for its text while B and C are still to be
    // written.
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    const Dump::Outcome dump = RunDump({L"--json", L"--window", Hex(w)});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    EXPECT_FALSE(IsWindow(b) || IsWindow(c) || IsWindow(v)); // they did go during the dump
    const json document = json::parse(dump.out);
    const json& root = document["roots"][0];
    std::vector<long long> written;
    const std::function<void(const json&)> each = [&](const json& nodes) {
        for (const json& node : nodes) {
            written.push_back(node["handle"]);
            // A window that has gone yields an empty class name and zeros for its class values, so
            // a node written for one would fail these checks.
            EXPECT_NE(node["className"], "");
            EXPECT_NE(node["classInfo"][2][1], "$00000000") << node["handle"]; // no window procedure: gone
            // The node's text and its first window row have to agree.
            EXPECT_EQ(node["windowText"], node["windowInfo"][0][1]);
            each(node["children"]);
        }
    };
    each(root["children"]);
    // A and O are left. B, C with C1, and V are missing altogether, and the dump still ended with
    // exit code 0.
    EXPECT_EQ(written, (std::vector<long long>{static_cast<long long>(Data(a)), static_cast<long long>(Data(o))}));
    // Destroying W takes its child A and its owned window O along, so nothing else needs to be
    // destroyed.
    other.Run([&] { DestroyWindow(w); });
}
