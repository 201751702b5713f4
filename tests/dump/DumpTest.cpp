// wintree-dump: the tree and the rows that the window shows, written as text
// and as JSON; its command line and its failures.

#include "base/Text.h"
#include "core/WindowFacts.h"
#include "core/WindowTree.h"
#include "dump/CommandLine.h"
#include "dump/Dump.h"
#include "support/ConsoleRun.h"
#include "support/Desktop.h"
#include "support/FixtureWindows.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using fixture::Data;
using fixture::HandleRow;
using nlohmann::json;

std::wstring Hex(HWND wnd)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"0x%llX", static_cast<unsigned long long>(Data(wnd)));
    return text;
}

std::wstring Wide(const std::string& utf8)
{
    return base::ToWide(base::Text(utf8, CP_UTF8));
}

// A line of the text form, split into its parts.
struct Line {
    int depth = 0;
    std::string text;
    std::string handle;
    bool target = false;
};

struct TextDump {
    std::vector<Line> tree;
    std::vector<std::pair<std::string, std::string>> rows;
};

TextDump ReadText(const std::string& out)
{
    TextDump dump;
    std::istringstream lines(out);
    std::string line;
    bool inRows = false;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.find('\r'), std::string::npos) << "lines end with LF alone";
        if (line.empty()) {
            inRows = true;
            continue;
        }
        const size_t tab = line.find('\t');
        if (inRows) {
            dump.rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
            continue;
        }
        Line parsed;
        const size_t text = line.find_first_not_of(' ');
        parsed.depth = static_cast<int>(text / 2);
        parsed.text = line.substr(text, tab - text);
        parsed.handle = line.substr(tab + 1);
        const std::string mark = "\t<- target";
        if (parsed.handle.size() > mark.size() && parsed.handle.ends_with(mark)) {
            parsed.handle.resize(parsed.handle.size() - mark.size());
            parsed.target = true;
        }
        dump.tree.push_back(parsed);
    }
    return dump;
}

Dump::Outcome RunDump(std::vector<std::wstring> args)
{
    return Dump::Run(args);
}

// W ("W" with a second line), with children A (top of the Z order) and B
// (hidden), A with a child A1 whose text has two lines, and owned windows
// O and H (hidden).
class DumpTest : public fixture::MainForm {
protected:
    base::UniqueWindow w = fixture::TopLevel(true, nullptr, "W");
    base::UniqueWindow a = fixture::Child(w.Get(), "A");
    base::UniqueWindow b = fixture::Child(w.Get(), "B", 0);
    base::UniqueWindow a1 = fixture::Child(a.Get(), "first\r\nsecond");
    base::UniqueWindow o = fixture::TopLevel(true, w.Get(), "O");
    base::UniqueWindow h = fixture::TopLevel(false, w.Get(), "H");

    void SetUp() override
    {
        fixture::MainForm::SetUp();
        SetWindowPos(a.Get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    // The window after a pick of `target`: W's tree built, `target` selected.
    std::vector<remote::Node> PickInWindow(HWND target)
    {
        Form1->TreeView1->Clear();
        const toolkit::TreeNode root =
            Form1->TreeView1->AddRoot(WindowTree::RootText(w.Get()), Data(w.Get()));
        Form1->TreeView1->Select(root);
        const std::vector<remote::Node> tree = Tree();
        const remote::Node* node = remote::FindNode(tree, Data(target));
        EXPECT_TRUE(node);
        if (node)
            SelectNode(*node);
        return Tree();
    }

    // The rows both lists show, label and value as the columns show them.
    std::vector<std::pair<std::wstring, std::wstring>> ListRows()
    {
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        for (HWND list : {controls.classList, controls.windowList})
            for (const auto& cells : remote::ReadRows(list))
                rows.emplace_back(cells.at(0), cells.at(1));
        return rows;
    }
};

} // namespace

TEST_F(DumpTest, TextIsWhatTheWindowShowsAfterAPickOnWine)
{
    const Dump::Outcome dump = RunDump({L"--window", Hex(a1.Get())});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    EXPECT_TRUE(dump.errors.empty());
    const TextDump text = ReadText(dump.out);
    const std::vector<remote::Node> tree = PickInWindow(a1.Get());

    ASSERT_EQ(text.tree.size(), tree.size());
    for (size_t i = 0; i < tree.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text.tree[i].depth, tree[i].level);
        EXPECT_EQ(Wide(text.tree[i].text), tree[i].text);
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
        EXPECT_EQ(Wide(text.rows[i].second).substr(0, shown[i].second.size()), shown[i].second);
    }
    EXPECT_EQ(text.rows[9], (std::pair<std::string, std::string>{"TEXT", "first\\r\\nsecond"}));
}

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
    const auto at = std::find_if(text.tree.begin(), text.tree.end(),
                                 [&](const Line& line) { return line.handle == HandleRow(w.Get()); });
    ASSERT_NE(at, text.tree.end());
    for (size_t i = 0; i < tree.size(); ++i) {
        ASSERT_LT(at + static_cast<std::ptrdiff_t>(i), text.tree.end());
        EXPECT_EQ(at[static_cast<std::ptrdiff_t>(i)].handle, HandleRow(reinterpret_cast<HWND>(tree[i].data)));
        EXPECT_EQ(at[static_cast<std::ptrdiff_t>(i)].depth, tree[i].level);
    }
}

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
    for (int i : {2, 3}) {
        EXPECT_EQ(children[i]["owned"], true);
        const bool hidden = children[i]["handle"] == static_cast<long long>(Data(h.Get()));
        EXPECT_EQ(children[i]["hidden"], hidden);
        EXPECT_EQ(children[i]["text"], hidden ? "*WintreeFixture$" : "*WintreeFixture");
    }

    // Every row of a few nodes as the lists show them after selecting each.
    const std::vector<std::pair<HWND, const json*>> nodes = {
        {w.Get(), &root}, {a1.Get(), &child}, {b.Get(), &children[1]}};
    for (const auto& [window, node] : nodes) {
        SCOPED_TRACE((*node)["text"].get<std::string>());
        PickInWindow(window);
        const auto shown = ListRows();
        std::vector<json> rows((*node)["classInfo"].begin(), (*node)["classInfo"].end());
        rows.insert(rows.end(), (*node)["windowInfo"].begin(), (*node)["windowInfo"].end());
        ASSERT_EQ((*node)["classInfo"].size(), 9u);
        ASSERT_EQ(rows.size(), shown.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(Wide(rows[i][0]), shown[i].first);
            EXPECT_EQ(Wide(rows[i][1]).substr(0, shown[i].second.size()), shown[i].second);
        }
    }
    EXPECT_EQ(child["windowInfo"][0][1], "first\r\nsecond");
    EXPECT_EQ(child["windowInfo"][1][1], HandleRow(a1.Get()));
}

TEST_F(DumpTest, TextsOfAnyBytesComeOutWholeInBothFormsOnWine)
{
    struct Case {
        const char* what;
        std::string ansi;    // the window's text, code page 932
        std::string utf8;    // what it reads as
        std::string escaped; // as the text form writes it
    };
    const std::string huge = std::string(1 << 20, 'x') + "end";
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
        base::UniqueWindow window = fixture::Child(w.Get());
        SetWindowTextA(window.Get(), c.ansi.c_str());

        const Dump::Outcome asJson = RunDump({L"--window", Hex(window.Get()), L"--json"});
        ASSERT_EQ(asJson.exitCode, 0) << asJson.errors;
        const json document = json::parse(asJson.out);
        const json* node = nullptr;
        for (const json& candidate : document["roots"][0]["children"])
            if (candidate["handle"] == static_cast<long long>(Data(window.Get())))
                node = &candidate;
        ASSERT_TRUE(node);
        EXPECT_TRUE((*node)["windowText"] == c.utf8);
        EXPECT_TRUE((*node)["windowInfo"][0][1] == c.utf8);

        const TextDump text = ReadText(RunDump({L"--window", Hex(window.Get())}).out);
        ASSERT_EQ(text.rows.size(), 17u);
        EXPECT_TRUE(text.rows[9].second == c.escaped);
    }
}

TEST(DumpText, BytesThatAreNoCharacterBecomeTheReplacementCharacterOnWine)
{
    ASSERT_EQ(GetACP(), 932u) << "the tests run with code page 932";
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        const char* what;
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

TEST(DumpCommandLine, BadCommandLinesAreUsageErrorsNamingTheArgumentOnWine)
{
    const struct {
        std::vector<std::wstring> args;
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const Dump::Outcome outcome = RunDump(c.args);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_TRUE(outcome.out.empty());
        const std::string first = outcome.errors.substr(0, outcome.errors.find('\n'));
        EXPECT_NE(first.find(c.named), std::string::npos) << first;
        EXPECT_EQ(outcome.errors.substr(first.size() + 1), Dump::Usage);
    }
}

TEST(DumpCommandLine, HandlesAndPointsInEveryFormOnWine)
{
    const struct {
        const wchar_t* text;
        std::uintptr_t handle;
    } handles[] = {
        {L"0x2005A", 0x2005A}, {L"0X2005a", 0x2005A}, {L"$0002005A", 0x2005A},
        {L"131162", 131162},   {L"-2", static_cast<std::uintptr_t>(-2)},
    };
    for (const auto& c : handles)
        EXPECT_EQ(Dump::ParseHandle(c.text), c.handle) << base::FromWide(c.text);
    const auto point = Dump::ParsePoint(L"-10,20");
    ASSERT_TRUE(point);
    EXPECT_EQ(point->x, -10);
    EXPECT_EQ(point->y, 20);

    const Dump::Outcome help = RunDump({L"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, Dump::Usage);
    const Dump::Outcome version = RunDump({L"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.starts_with("wintree-dump 1.") && version.out.ends_with("\n")) << version.out;
}

TEST_F(DumpTest, APointPicksTheWindowUnderItOnWine)
{
    const POINT center = desktop::CenterOf(a1.Get());
    const HWND under = WindowFromPoint(center);
    const Dump::Outcome dump =
        RunDump({L"--at", std::to_wstring(center.x) + L"," + std::to_wstring(center.y)});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    const TextDump text = ReadText(dump.out);
    ASSERT_FALSE(text.tree.empty());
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
    const std::string earlier = read(file);

    HWND gone = fixture::Child(w.Get()).Get(); // destroyed at once
    const struct {
        const char* what;
        std::vector<std::wstring> args;
        std::wstring path;
        std::string named;
    } cases[] = {
        {"a destroyed window", {L"--window", Hex(gone), L"--output", file}, file, HandleRow(gone)},
        {"a folder that does not exist", {L"--output", folder + L"missing\\tree.txt"},
         folder + L"missing\\tree.txt", "missing"},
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
    EXPECT_EQ(read(file), earlier);
    EXPECT_EQ(GetFileAttributesW((folder + L"missing").c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST_F(DumpTest, RunsAsAConsoleProgramOnWine)
{
    // Another process reads the class values of this one's windows as 0
    // under Wine, so the rows are compared by label; the tree whole.
    const desktop::ConsoleResult text = desktop::RunConsole(L"wintree-dump.exe", L"--window $" + Hex(a1.Get()).substr(2));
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
    EXPECT_EQ(document["target"], nullptr);
    EXPECT_EQ(document["roots"].size(), fixture::VisibleUnownedTopWindows().size());

    const desktop::ConsoleResult bad = desktop::RunConsole(L"wintree-dump.exe", L"--window \"1 2\"");
    EXPECT_EQ(bad.exitCode, 2u);
    EXPECT_TRUE(bad.out.empty());
    EXPECT_TRUE(bad.errors.starts_with("wintree-dump: --window 1 2: not a window handle\n")) << bad.errors;
}

// --details: each node's facts, as WindowFacts gathers them, in both forms;
// without it the output is as before.
TEST_F(DumpTest, DetailsAddEachWindowsFactsInBothFormsOnWine)
{
    SetPropW(a.Get(), L"WintreeDump", reinterpret_cast<HANDLE>(std::uintptr_t{0x77}));
    SetWindowPos(w.Get(), nullptr, 40, 50, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE);
    const Dump::Outcome bare = RunDump({L"--json", L"--window", Hex(a.Get())});
    const Dump::Outcome detailed = RunDump({L"--json", L"--details", L"--window", Hex(a.Get())});
    ASSERT_EQ(detailed.exitCode, 0) << detailed.errors;
    json document = json::parse(detailed.out);
    const json& root = document["roots"][0];
    ASSERT_EQ(root["children"][0]["handle"], static_cast<long long>(Data(a.Get())));

    const auto handleOrNull = [](HWND wnd) {
        return wnd ? json(static_cast<long long>(Data(wnd))) : json(nullptr);
    };
    const auto rect = [](const RECT& r) { return json::array({r.left, r.top, r.right, r.bottom}); };
    for (const auto& [window, node] :
         std::vector<std::pair<HWND, const json*>>{{w.Get(), &root}, {a.Get(), &root["children"][0]},
                                                   {b.Get(), &root["children"][1]}}) {
        SCOPED_TRACE((*node)["text"].get<std::string>());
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
        EXPECT_EQ(d["dpi"], facts.dpi ? json(*facts.dpi) : json(nullptr));
        const char* awareness = WindowFacts::DpiAwarenessName(facts.dpiAwareness);
        EXPECT_EQ(d["dpiAwareness"], *awareness ? json(awareness) : json(nullptr));
        EXPECT_EQ(d["classAtom"], GetClassWord(window, GCW_ATOM));
        const json named{{"name", "WintreeDump"}, {"value", 0x77}};
        const bool hasNamed = std::find(d["properties"].begin(), d["properties"].end(), named) != d["properties"].end();
        EXPECT_EQ(hasNamed, window == a.Get());
    }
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
        const bool fact = !line.empty() && line.find('\t') == std::string::npos;
        if (!fact) {
            withoutFacts += line + "\n";
            inA = line.starts_with("  WintreeFixture\t" + HandleRow(a.Get()));
        } else if (inA) {
            factsOfA.push_back(line);
        }
    }
    EXPECT_EQ(withoutFacts, bareText.out);
    const WindowFacts::Facts facts = WindowFacts::Gather(a.Get());
    const std::vector<WindowFacts::Row> rows = WindowFacts::Rows(facts);
    ASSERT_EQ(factsOfA.size(), rows.size());
    EXPECT_EQ(factsOfA[0], "      Handle: " + HandleRow(a.Get()));
    EXPECT_EQ(factsOfA[1], "      Text: A");
    EXPECT_NE(std::find(factsOfA.begin(), factsOfA.end(), "      Property WintreeDump: $00000077"),
              factsOfA.end());
    RemovePropW(a.Get(), L"WintreeDump");
}

// As the window does, the dump asks nothing that waits for the program whose
// windows it writes (a hang here ends in the test's time-out).
TEST(DumpReliability, AHungProgramIsWrittenWithoutWaitingOnWine)
{
    desktop::Program hung(L"wintree_fixture.exe", L"HungFixture", L"hang");
    const HWND root = hung.MainWindow();
    const HWND grandchild = FindWindowExW(FindWindowExW(root, nullptr, nullptr, L"child"), nullptr, nullptr,
                                          L"grandchild");
    ASSERT_TRUE(grandchild);
    ASSERT_TRUE(desktop::WaitUntil(
        [&] { return SendMessageTimeoutW(root, WM_NULL, 0, 0, SMTO_NORMAL, 200, nullptr) == 0; }));

    const Dump::Outcome dump = RunDump({L"--json", L"--window", Hex(grandchild)});
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    const json document = json::parse(dump.out);
    const json& top = document["roots"][0];
    EXPECT_EQ(top["windowText"], "HungFixture");
    EXPECT_EQ(top["children"][0]["children"][0]["handle"], static_cast<long long>(Data(grandchild)));
    EXPECT_EQ(top["children"][0]["children"][0]["windowInfo"][0][1], "grandchild");
    // Nor do its details.
    const Dump::Outcome detailed = RunDump({L"--json", L"--details", L"--window", Hex(grandchild)});
    ASSERT_EQ(detailed.exitCode, 0) << detailed.errors;
    EXPECT_EQ(json::parse(detailed.out)["roots"][0]["details"]["processId"], hung.Id());
    hung.Kill();
}
