// Texts as the windows hold them: characters of no ANSI code page, whole,
// and what a control shows; a program that stops answering costs each
// action one wait at most.

#include "base/Text.h"
#include "core/Outline.h"
#include "core/FactTable.h"
#include "core/WindowText.h"
#include "dump/Dump.h"
#include "gui/CopyText.h"
#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/FixtureWindows.h"
#include "support/FormFixture.h"
#include "support/RemoteControls.h"
#include "tools/UnicodeFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using fixture::Data;
using nlohmann::json;
using unicode_fixture::kClassName;
using unicode_fixture::kEditShown;
using unicode_fixture::kText;

const std::wstring kSeparator = L" ...... ";

std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

std::string Utf8(const std::wstring& text)
{
    return base::FromWide(text, CP_UTF8);
}

std::wstring HexArgument(HWND wnd)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"0x%llX", static_cast<unsigned long long>(Data(wnd)));
    return text;
}

// The JSON node of a window, searched in a document's whole tree.
const json* JsonNode(const json& nodes, HWND wnd)
{
    for (const json& node : nodes) {
        if (node["handle"] == static_cast<long long>(Data(wnd)))
            return &node;
        if (const json* found = JsonNode(node["children"], wnd))
            return found;
    }
    return nullptr;
}

// The value of a row of the text form ("label<TAB>value" after the tree).
std::string TextRow(const std::string& out, const std::string& label)
{
    std::istringstream lines(out.substr(out.find("\n\n") + 2));
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(label + "\t", 0) == 0)
            return line.substr(label.size() + 1);
    return "<none>";
}

// The line of the text form whose handle is the window's.
std::string TextLine(const std::string& out, HWND wnd)
{
    std::istringstream lines(out);
    std::string line;
    std::string handle = fixture::HandleRow(wnd);
    handle.insert(handle.begin(), '\t');
    while (std::getline(lines, line))
        if (line.find(handle) != std::string::npos)
            return line;
    return "<none>";
}

// wintree-dump started from the Unix side with `variables` (its code page
// comes from them), writing its document to a file; the document.
std::string DumpFromUnix(const std::vector<std::string>& variables, const std::wstring& arguments)
{
    std::string folder = base::FromWide(desktop::TestFolder(), CP_UTF8).substr(2); // after "Z:"
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const std::string file = "unicode-dump.out";
    DeleteFileW((desktop::TestFolder() + L"unicode-dump.out").c_str());
    std::string command = "env";
    for (const std::string& variable : variables)
        command += " '" + variable + "'";
    command += " /usr/lib/wine/wine64 '" + folder + "wintree-dump.exe' " + base::FromWide(arguments, CP_UTF8) +
               " --output '" + folder + file + "' </dev/null >/dev/null 2>&1";
    desktop::RunUnix(command);
    std::ifstream in(base::FromWide(desktop::TestFolder(), CP_UTF8) + file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

using endtoend::TipText;

std::vector<HWND> ShownTips(DWORD processId)
{
    std::vector<HWND> found;
    for (HWND wnd : remote::TopWindowsOf(processId))
        if (remote::ClassOf(wnd) == L"tooltips_class32" && IsWindowVisible(wnd))
            found.push_back(wnd);
    return found;
}

// The tip that shows for a node once the mouse rests on it.
std::wstring TipOf(const desktop::Program& program, HWND tree, HTREEITEM item, const std::wstring& begins)
{
    desktop::MoveMouse(5, 5);
    desktop::WaitUntil([&] { return ShownTips(program.Id()).empty(); });
    const RECT r = remote::NodeRect(tree, item);
    const int x = (r.left + r.right) / 2;
    const int y = (r.top + r.bottom) / 2;
    desktop::MoveMouse(x, y);
    desktop::MoveMouse(x + 1, y);
    std::wstring tip;
    desktop::WaitUntil([&] {
        for (HWND wnd : ShownTips(program.Id()))
            if ((tip = TipText(wnd)).rfind(begins, 0) == 0)
                return true;
        return false;
    });
    return tip;
}

} // namespace

// A program's class name and text with characters of neither code page 932
// nor 1252 (Hangul, "é€", an emoji, a lone surrogate), and an Edit whose
// text was put in after it was made: the tree, the rows, the tip and both
// dump forms give them as the windows hold them, with the program and the
// dump started under code page 932 and under 1252.
TEST(WindowTextsOnWine, ReadAsTheWindowsHoldThemUnderCodePages932And1252)
{
    desktop::Program unicodeFixture(L"wintree_fixture.exe", kText, L"unicode");
    const HWND root = unicodeFixture.MainWindow();
    const HWND edit = FindWindowExW(root, nullptr, L"Edit", nullptr);
    ASSERT_TRUE(edit);
    // What the window manager keeps of the Edit's text is not what it shows
    // (under Wine it keeps nothing of an Edit's text).
    wchar_t title[64] = {};
    InternalGetWindowText(edit, title, 64);
    ASSERT_NE(std::wstring(title), kEditShown);

    const std::wstring rootText = std::wstring(kClassName) + kSeparator + kText;
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::vector<std::string> variables;
    } codePages[] = {
        {"code page 932", {"LANG=ja_JP.UTF-8", "LC_ALL=ja_JP.UTF-8"}},
        {"code page 1252", {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"}},
    };
    for (const auto& c : codePages) {
        SCOPED_TRACE(c.what);
        desktop::Program program(L"wintree.exe", L"Form1", L"", c.variables);
        const remote::MainWindow controls(program.MainWindow());
        SendMessageW(controls.enumMostTop, BM_CLICK, 0, 0);
        remote::Node rootNode;
        ASSERT_TRUE(desktop::WaitUntil([&] {
            const std::vector<remote::Node> tree = remote::ReadTree(controls.tree);
            const remote::Node* node = remote::FindNode(tree, Data(root));
            if (node)
                rootNode = *node;
            return node != nullptr;
        }));
        EXPECT_EQ(rootNode.text, rootText);

        SendMessageW(controls.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(rootNode.item));
        EXPECT_EQ(remote::ReadRows(controls.classList).at(0).at(1), kClassName);
        EXPECT_EQ(remote::ReadRows(controls.windowList).at(0).at(1), kText);
        const std::vector<remote::Node> tree = remote::ReadTree(controls.tree);
        const remote::Node* editNode = remote::FindNode(tree, Data(edit));
        ASSERT_TRUE(editNode);
        EXPECT_EQ(editNode->text, L"Edit");
        SendMessageW(controls.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(editNode->item));
        EXPECT_EQ(remote::ReadRows(controls.windowList).at(0).at(1), kEditShown);

        EXPECT_EQ(TipOf(program, controls.tree, rootNode.item, L"\"").substr(0, wcslen(kText) + 2),
                  L"\"" + std::wstring(kText) + L"\"");
        EXPECT_EQ(TipOf(program, controls.tree, editNode->item, L"\"" + std::wstring(kEditShown)).substr(0, 7),
                  L"\"typed ");

        // The dump, in both forms, under the same code page.
        const std::string text = DumpFromUnix(c.variables, L"--window " + HexArgument(edit));
        EXPECT_EQ(TextLine(text, root), Utf8(rootText) + "\t" + fixture::HandleRow(root)) << text;
        EXPECT_EQ(TextRow(text, "TEXT"), Utf8(kEditShown));
        const json document = json::parse(DumpFromUnix(c.variables, L"--json --window " + HexArgument(edit)));
        const json* rootJson = JsonNode(document["roots"], root);
        const json* editJson = JsonNode(document["roots"], edit);
        ASSERT_TRUE(rootJson && editJson);
        // The lone surrogates can be no UTF-8: each is the replacement character.
        EXPECT_EQ((*rootJson)["className"],
                  "Wintree\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" + replacement +
                      "!");
        EXPECT_EQ((*rootJson)["windowText"], Utf8(kText));
        EXPECT_NE(Utf8(kText).find(replacement + "."), std::string::npos);
        EXPECT_EQ((*rootJson)["textFrom"], "window");
        EXPECT_EQ((*editJson)["windowText"], Utf8(kEditShown));
        EXPECT_EQ((*editJson)["windowInfo"][0][1], Utf8(kEditShown));
        EXPECT_EQ((*editJson)["textFrom"], "window");
        // A text of 1 MiB comes whole from another program, too.
        const json* hugeJson = nullptr;
        for (const json& node : (*rootJson)["children"])
            if (node["windowText"].get<std::string>().size() > 1000)
                hugeJson = &node;
        ASSERT_TRUE(hugeJson);
        EXPECT_EQ((*hugeJson)["windowText"].get<std::string>().size(), unicode_fixture::kHugeLength + 3);
        EXPECT_TRUE((*hugeJson)["windowText"].get<std::string>().ends_with("xend"));
        EXPECT_EQ((*hugeJson)["textFrom"], "window");

        PostMessageW(controls.form, WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitForExit(10000), 0u);
    }
}

namespace {

class WindowTexts : public fixture::MainForm { };

} // namespace

// In the program's own process: the tree, both copies, both lists, the tip
// and the dump give a class name and a text of any characters whole.
TEST_F(WindowTexts, CopiesTipAndDumpKeepEveryCharacterOnWine)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);
    // A control character before a hex digit, so that the escaping shows.
    const std::wstring text = std::wstring(kText) + L"\x01"
                                                    L"F";
    base::UniqueWindow wnd(CreateWindowExW(0, kClassName, text.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                           100, nullptr, nullptr, wc.hInstance, nullptr));
    ASSERT_TRUE(wnd.Get());
    const std::wstring escaped = std::wstring(kText) + L"\\x01\\x46";
    ClickEnumMostTop();
    const std::vector<remote::Node> roots = Tree();
    const remote::Node* node = remote::FindNode(roots, Data(wnd.Get()));
    ASSERT_TRUE(node);
    // The node shows the control character escaped, on its one line.
    EXPECT_EQ(node->text, std::wstring(kClassName) + kSeparator + escaped);
    SelectNode(*node);

    EXPECT_EQ(CopyText::Subtree(TheMainForm->Nodes(), TheMainForm->Tree->Selected()),
              std::wstring(kClassName) + kSeparator + escaped + L"\t" + Wide(fixture::HandleRow(wnd.Get())));
    const std::wstring classRows = CopyText::ListRows(*TheMainForm->ClassList);
    EXPECT_NE(classRows.find(L"\r\nClassName\t" + std::wstring(kClassName) + L"\r\n"), std::wstring::npos);
    const std::wstring windowRows = CopyText::ListRows(*TheMainForm->WindowList);
    EXPECT_NE(windowRows.find(L"\r\nTEXT\t" + text + L"\r\n"), std::wstring::npos);
    EXPECT_EQ(FactTable::Tip(wnd.Get()).substr(0, escaped.size() + 3), L"\"" + escaped + L"\"\r");

    const Dump::Outcome asText = Dump::Run({L"--window", HexArgument(wnd.Get())});
    ASSERT_EQ(asText.exitCode, 0) << asText.errors;
    EXPECT_EQ(TextLine(asText.out, wnd.Get()), Utf8(std::wstring(kClassName) + kSeparator + escaped) + "\t" +
                                                   fixture::HandleRow(wnd.Get()) + "\t<- target");
    EXPECT_EQ(TextRow(asText.out, "TEXT"), Utf8(escaped));
    EXPECT_EQ(TextRow(asText.out, "ClassName"), Utf8(kClassName));
    const Dump::Outcome asJson = Dump::Run({L"--json", L"--window", HexArgument(wnd.Get())});
    ASSERT_EQ(asJson.exitCode, 0) << asJson.errors;
    const json document = json::parse(asJson.out);
    EXPECT_EQ(document["roots"][0]["windowText"], Utf8(text));
    EXPECT_EQ(document["roots"][0]["className"], Utf8(kClassName));
    EXPECT_EQ(document["roots"][0]["textFrom"], "window");
}

// A program whose one thread has stopped answering: each action asks it for
// a text once at most, whatever the number of its windows whose texts the
// action shows; the texts then are the window manager's copies.
TEST_F(WindowTexts, AHungProgramCostsEachActionOneUnansweredRequestAtMostOnWine)
{
    endtoend::HungProgram hung;
    const HWND root = hung.root;
    const HWND grandchild = hung.grandchild;
    ASSERT_TRUE(hung.Hung());

    const auto unanswered = [](const std::function<void()>& action) {
        const long before = WindowText::UnansweredTextRequests();
        action();
        return WindowText::UnansweredTextRequests() - before;
    };
    // "EnumMostTop": the four top-level windows of the hung thread.
    EXPECT_EQ(unanswered([&] { ClickEnumMostTop(); }), 1);
    const std::vector<remote::Node> roots = Tree();
    int hungRoots = 0;
    for (const remote::Node& node : roots)
        hungRoots += node.text.find(L" ...... HungFixture") != std::wstring::npos;
    EXPECT_EQ(hungRoots, 4);
    // A build and a pick.
    const remote::Node* node = remote::FindNode(roots, Data(root));
    ASSERT_TRUE(node);
    EXPECT_EQ(unanswered([&] { SelectNode(*node); }), 1);
    EXPECT_EQ(remote::ReadRows(controls.windowList).at(0).at(1), L"HungFixture");
    // "Show details in nodes": every node's details at once.
    EXPECT_EQ(unanswered([&] { TheMainForm->ToggleDetails(TheMainForm->Tree); }), 1);
    TheMainForm->ToggleDetails(TheMainForm->Tree);
    ASSERT_TRUE(endtoend::PointerOver(grandchild));
    EXPECT_EQ(unanswered([&] { SendMessageW(TheMainForm->Handle(), WM_HOTKEY, TheMainForm->HotKeyId(), 0); }), 1);
    EXPECT_EQ(remote::ReadRows(controls.windowList).at(0).at(1), L"grandchild");
    // A dump of all its windows' rows, and a tip.
    Dump::Outcome dump;
    EXPECT_EQ(unanswered([&] { dump = Dump::Run({L"--json", L"--window", HexArgument(root)}); }), 1);
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    const json document = json::parse(dump.out);
    const json& top = document["roots"][0];
    EXPECT_EQ(top["windowText"], "HungFixture");
    EXPECT_EQ(top["textFrom"], "title");
    int written = 0;
    const std::function<void(const json&)> each = [&](const json& nodes) {
        for (const json& n : nodes) {
            ++written;
            EXPECT_EQ(n["textFrom"], "title") << n["windowText"];
            each(n["children"]);
        }
    };
    each(top["children"]);
    EXPECT_EQ(written, 5);
    std::wstring tip;
    EXPECT_EQ(unanswered([&] { tip = FactTable::Tip(grandchild); }), 1);
    EXPECT_EQ(tip.substr(0, 13), L"\"grandchild\"\r");
    hung.program.Kill();
}
