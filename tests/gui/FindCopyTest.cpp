// Finding and copying, end to end: the real program and the fixture program
// "copy", each a process of its own; real keys and clicks. The clipboard, the
// highlight frame and the tips are read from this process, as another
// program would see them.

#include "gui/CopyText.h"
#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/FixtureWindows.h"
#include "support/RemoteControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using fixture::Data;
using namespace endtoend;

const wchar_t kRootCaption[] = L"CopyFixture\t\u30BD\u8868";
const std::wstring kHeader = L" \u9805   \u76EE\t \u5185   \u5BB9";

std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

std::wstring HandleText(HWND wnd)
{
    return Wide(fixture::HandleRow(wnd));
}

std::wstring Join(const std::vector<std::wstring>& lines)
{
    std::wstring text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? L"\r\n" : L"") + lines[i];
    return text;
}

POINT Middle(const RECT& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class FindCopy : public Programs {
protected:
    FindCopy() : Programs(kRootCaption, L"copy") { }

    void SetUp() override
    {
        lines = ChildByText(root, L"line one\r\nline two");
        grandchild = lines ? ChildByText(lines, L"grandchild") : nullptr;
        ASSERT_TRUE(lines && grandchild);
        ownedWindow = OwnedWindow(root);
        ASSERT_TRUE(ownedWindow);
        // On the child, off the grandchild.
        PickOver(lines, -100, -30);
    }

    std::vector<remote::Node> Tree() const { return remote::ReadTree(controls.tree); }
    // As a user's earlier click would have: the node is selected (the lists
    // show its window), the focus stays where it is.
    void Select(HWND wnd)
    {
        const remote::Node node = NodeOf(wnd);
        ASSERT_TRUE(node.item);
        SendMessageW(controls.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node.item));
    }
    // The lines of a subtree copy, worked out from what the tree shows.
    std::wstring ExpectedSubtree(HWND top) const
    {
        const std::vector<remote::Node> tree = Tree();
        const auto first =
            std::find_if(tree.begin(), tree.end(), [&](const remote::Node& n) { return n.data == Data(top); });
        std::vector<std::wstring> lines;
        for (auto at = first; at != tree.end() && (at == first || at->level > first->level); ++at) {
            std::wstring text;
            for (const wchar_t c : at->text)
                text += c == L'\t' ? std::wstring(L"\\t") : std::wstring(1, c);
            lines.push_back(std::wstring(static_cast<size_t>(at->level - first->level) * 2, L' ') + text + L"\t" +
                            HandleText(reinterpret_cast<HWND>(at->data)));
        }
        return Join(lines);
    }
    // The lines of a list copy: the header, then the rows asked for.
    std::wstring ExpectedRows(HWND list, const std::vector<size_t>& rows, const std::wstring& firstValue) const
    {
        const auto shown = remote::ReadRows(list);
        std::vector<std::wstring> lines{kHeader};
        for (const size_t row : rows)
            lines.push_back(shown.at(row).at(0) + L"\t" + (row == 0 ? firstValue : shown.at(row).at(1)));
        return Join(lines);
    }

    HWND lines = nullptr;
    HWND grandchild = nullptr;
    HWND ownedWindow = nullptr;
};

} // namespace

TEST_F(FindCopy, CopiesWhatTheTreeAndTheListsShowOnWine)
{
    // The root's line, written out: its text has a TAB and two characters
    // whose second byte is a backslash in code page 932.
    const std::wstring rootLine = L"PickFixture ...... CopyFixture\\t\u30BD\u8868\t" + HandleText(root);
    // The node shows the TAB escaped, on its one line; the copy has the
    // text as the window has it, escaped once.
    ASSERT_EQ(NodeOf(root).text, L"PickFixture ...... CopyFixture\\t\u30BD\u8868");
    // A value of two lines is quoted, as spreadsheets read tab-separated text.
    const std::wstring linesValue = L"\"line one\r\nline two\"";
    const std::vector<size_t> allRows{0, 1, 2, 3, 4, 5, 6, 7};

    const struct {
        const char* what;
        HWND select; // the node selected first
        HWND focus;  // the control given the focus by Shift+Tab from the tree, or the tree
        const char* keys;
        HWND rightClick; // a node whose context menu is used instead of keys
        std::wstring expected;
    } cases[] = {
        {"Ctrl+C in the tree: the selected node and its subtree", root, controls.tree, "ctrl+c", nullptr,
         ExpectedSubtree(root)},
        {"Ctrl+C on a node with one child", lines, controls.tree, "ctrl+c", nullptr,
         L"PickFixture\t" + HandleText(lines) + L"\r\n  PickFixture\t" + HandleText(grandchild)},
        {"Ctrl+C in a list without a selection: every row, the TEXT value whole", lines, controls.windowList, "ctrl+c",
         nullptr, ExpectedRows(controls.windowList, allRows, linesValue)},
        {"Ctrl+C in a list with a selected row: that row", lines, controls.windowList, "Home ctrl+c", nullptr,
         ExpectedRows(controls.windowList, {0}, linesValue)},
        {"the list's context menu by the menu key", lines, controls.windowList, "shift+F10 Down Return", nullptr,
         ExpectedRows(controls.windowList, allRows, linesValue)},
        {"the tree's context menu on a node that is not selected", lines, controls.tree, "", grandchild,
         L"PickFixture\t" + HandleText(grandchild)},
    };
    ASSERT_NE(cases[0].expected.find(rootLine), std::wstring::npos);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Selected anew, so that the lists are filled anew, with no row selected.
        Select(c.select == root ? lines : root);
        Select(c.select);
        if (c.focus == controls.windowList && FocusOf(controls.form) != controls.windowList)
            Keys("shift+Tab");
        ASSERT_TRUE(desktop::WaitUntil([&] { return FocusOf(controls.form) == c.focus; }));
        EmptyTheClipboard();
        if (c.rightClick) {
            const POINT at = Middle(remote::NodeRect(controls.tree, NodeOf(c.rightClick).item));
            ASSERT_TRUE(ChooseTreeMenuEntry(program.Id(), at, TreeMenuEntry::Copy));
        } else {
            Keys(c.keys);
        }
        EXPECT_EQ(WaitForClipboardText(), c.expected);
        // The selection is where it was.
        EXPECT_EQ(Selected(), Data(c.select));
        if (c.focus == controls.windowList)
            Keys("Tab"); // back to the tree
    }
}

TEST_F(FindCopy, TheContextMenuBesideANodesLabelWorksOnThatNodeOnWine)
{
    const remote::Node node = NodeOf(grandchild);
    const RECT label = remote::NodeRect(controls.tree, node.item);
    const int y = (label.top + label.bottom) / 2;
    const struct {
        const char* what;
        int x;
        TreeMenuEntry entry;
    } cases[] = {
        {"right of the label, Copy", label.right + 30, TreeMenuEntry::Copy},
        {"left of the label, in the indent, Copy", label.left - 12, TreeMenuEntry::Copy},
        {"right of the label, Highlight", label.right + 30, TreeMenuEntry::Highlight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Select(root);
        EmptyTheClipboard();
        ASSERT_TRUE(ChooseTreeMenuEntry(program.Id(), {c.x, y}, c.entry));
        if (c.entry == TreeMenuEntry::Copy) {
            EXPECT_EQ(WaitForClipboardText(), L"PickFixture\t" + HandleText(grandchild));
        } else {
            std::vector<HWND> frames;
            ASSERT_TRUE(desktop::WaitUntil(
                [&] { return !(frames = ShownWindowsOfClass(program.Id(), L"ToolkitHighlightFrame")).empty(); }));
            RECT place{};
            GetWindowRect(frames[0], &place);
            RECT expected{};
            GetWindowRect(grandchild, &expected);
            EXPECT_TRUE(EqualRect(&place, &expected));
            EXPECT_TRUE(desktop::WaitUntil([&] { return !IsWindow(frames[0]); }, 5000));
        }
        // The selection is where it was.
        EXPECT_EQ(Selected(), Data(root));
    }
}

TEST(CopyText, ValuesThatWouldBreakARowAreQuotedAsSpreadsheetsReadThem)
{
    const struct {
        const char* what;
        std::wstring value;
        std::wstring cell;
    } cases[] = {
        {"plain", L"Form1", L"Form1"},
        {"empty", L"", L""},
        {"a TAB", L"a\tb", L"\"a\tb\""},
        {"CR LF", L"line one\r\nline two", L"\"line one\r\nline two\""},
        {"a CR alone", L"a\rb", L"\"a\rb\""},
        {"an LF alone", L"a\nb", L"\"a\nb\""},
        {"quotes, doubled", L"say \"hi\"", L"\"say \"\"hi\"\"\""},
        {"a quote alone", L"\"", L"\"\"\"\""},
        {"Japanese and a backslash", L"\u8868\\\u793A", L"\u8868\\\u793A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CopyText::Cell(c.value), c.cell) << c.what;
}

TEST_F(FindCopy, HighlightFramesTheWindowWithoutTakingTheFocusOnWine)
{
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const RECT screen{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    const auto placeOf = [&](HWND wnd) {
        RECT r{};
        GetWindowRect(wnd, &r);
        IntersectRect(&r, &r, &screen);
        return r;
    };
    HWND big = ChildByText(root, L"big");
    HWND zero = ChildByText(root, L"zero");
    HWND hidden = ChildByText(root, L"hidden");
    ASSERT_TRUE(big && zero && hidden);
    PostMessageW(ownedWindow, WM_CLOSE, 0, 0); // its node stays
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindow(ownedWindow); }));

    const struct {
        const char* what;
        HWND node;
        bool framed;
        bool again = false; // Ctrl+H again while the frame blinks
    } cases[] = {
        {"a child window", lines, true},
        {"a window larger than the screen: as far as the screen goes", big, true},
        {"again while blinking: the new frame replaces the old one", lines, true, true},
        {"a window of no size: a beep", zero, false},
        {"a hidden window: a beep", hidden, false},
        {"a window that is gone: a beep", ownedWindow, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.node);
        Keys("ctrl+h");
        if (!c.framed) {
            // A copy asked for after it shows that the key has been handled;
            // a frame would still be blinking.
            EmptyTheClipboard();
            Keys("ctrl+c");
            EXPECT_FALSE(WaitForClipboardText().empty());
            EXPECT_TRUE(ShownWindowsOfClass(program.Id(), L"ToolkitHighlightFrame").empty());
            continue;
        }
        std::vector<HWND> frames;
        ASSERT_TRUE(desktop::WaitUntil(
            [&] { return !(frames = ShownWindowsOfClass(program.Id(), L"ToolkitHighlightFrame")).empty(); }));
        ASSERT_EQ(frames.size(), 1u);
        if (c.again) {
            const HWND first = frames[0];
            Keys("ctrl+h");
            ASSERT_TRUE(desktop::WaitUntil([&] {
                frames = ShownWindowsOfClass(program.Id(), L"ToolkitHighlightFrame");
                return !IsWindow(first) && !frames.empty();
            }));
            ASSERT_EQ(frames.size(), 1u);
        }
        const HWND frame = frames[0];
        RECT place{};
        GetWindowRect(frame, &place);
        const RECT expected = placeOf(c.node);
        EXPECT_TRUE(EqualRect(&place, &expected));
        const LONG_PTR exStyle = GetWindowLongPtrW(frame, GWL_EXSTYLE);
        const LONG_PTR wanted = WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
        EXPECT_EQ(exStyle & wanted, wanted);
        EXPECT_EQ(GetWindowLongPtrW(frame, GWL_STYLE) & (WS_POPUP | WS_CHILD), WS_POPUP);
        EXPECT_EQ(GetWindow(frame, GW_OWNER), controls.form);
        EXPECT_EQ(FocusOf(controls.form), controls.tree);
        EXPECT_EQ(GetForegroundWindow(), controls.form);
        // It blinks, then it is gone.
        EXPECT_TRUE(desktop::WaitUntil([&] { return !IsWindow(frame); }, 5000));
    }
}

TEST_F(FindCopy, F5ListsTheRootsOnWine)
{
    ASSERT_EQ(remote::WindowText(controls.countLabel), L"Label3");
    Keys("F5");
    ASSERT_TRUE(desktop::WaitUntil([&] { return remote::WindowText(controls.countLabel) != L"Label3"; }));
    const std::vector<remote::Node> tree = Tree();
    EXPECT_EQ(remote::WindowText(controls.countLabel), std::to_wstring(tree.size()));
    EXPECT_TRUE(std::all_of(tree.begin(), tree.end(), [](const remote::Node& n) { return n.level == 0; }));
    EXPECT_TRUE(remote::FindNode(tree, Data(root)));
    EXPECT_TRUE(remote::FindNode(tree, Data(GetWindow(controls.form, GW_OWNER))));
    EXPECT_FALSE(remote::FindNode(tree, Data(ownedWindow)));
    // The picked window's rows went with its node.
    EXPECT_TRUE(remote::ReadRows(controls.classList).empty());
    EXPECT_TRUE(remote::ReadRows(controls.windowList).empty());
}

TEST_F(FindCopy, NodeTipsTellTextPlaceProcessAndThreadOnWine)
{
    const auto tipOf = [](HWND wnd, const std::wstring& text) {
        RECT r{};
        GetWindowRect(wnd, &r);
        DWORD processId = 0;
        const DWORD threadId = GetWindowThreadProcessId(wnd, &processId);
        const auto n = [](long long v) { return std::to_wstring(v); };
        return L"\"" + text + L"\"\r\nHANDLE " + Wide(fixture::Hex(reinterpret_cast<std::uintptr_t>(wnd))) + L"\r\n(" +
               n(r.left) + L"," + n(r.top) + L")-(" + n(r.right) + L"," + n(r.bottom) + L") " + n(r.right - r.left) +
               L"\u00D7" + n(r.bottom - r.top) + L"\r\nprocess " + n(processId) + L" wintree_fixture.exe\r\nthread " +
               n(threadId);
    };
    HWND longText = ChildByText(root, std::wstring(150, L'x'));
    ASSERT_TRUE(longText);
    const struct {
        const char* what;
        HWND node;
        std::wstring expected;
    } cases[] = {
        {"a text of two lines, escaped on one", lines, tipOf(lines, L"line one\\r\\nline two")},
        {"a long text, cut at 100 characters", longText, tipOf(longText, std::wstring(100, L'x') + L"\u2026")},
        {"a window that is gone", ownedWindow,
         L"HANDLE " + Wide(fixture::Hex(reinterpret_cast<std::uintptr_t>(ownedWindow))) +
             L"\r\nThis window no longer exists."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.node == ownedWindow) {
            PostMessageW(ownedWindow, WM_CLOSE, 0, 0);
            ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindow(ownedWindow); }));
        }
        // Away from the tree, then onto the node: its tip shows.
        desktop::MoveMouse(5, 5);
        ASSERT_TRUE(desktop::WaitUntil([&] { return ShownWindowsOfClass(program.Id(), L"tooltips_class32").empty(); }));
        const POINT at = Middle(remote::NodeRect(controls.tree, NodeOf(c.node).item));
        desktop::MoveMouse(at.x, at.y);
        desktop::MoveMouse(at.x + 1, at.y);
        std::wstring tip;
        EXPECT_TRUE(desktop::WaitUntil([&] {
            for (HWND wnd : ShownWindowsOfClass(program.Id(), L"tooltips_class32"))
                if ((tip = TipText(wnd)) == c.expected)
                    return true;
            return false;
        })) << "last tip seen: "
            << testing::PrintToString(tip);
    }
}

TEST_F(FindCopy, ACopyWhileAnotherProgramHoldsTheClipboardShowsTheErrorBoxOnWine)
{
    HWND holder = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(OpenClipboard(holder));
    Keys("ctrl+c");
    desktop::Box box;
    const bool shown = desktop::WaitUntil([&] { return (box = desktop::FindBox(program.Id())).wnd != nullptr; });
    CloseClipboard();
    ASSERT_TRUE(shown);
    desktop::CloseBox(box);
    DestroyWindow(holder);
    EXPECT_EQ(box.caption, L"wintree");
    EXPECT_EQ(box.text.rfind(L"OpenClipboard: ", 0), 0u) << testing::PrintToString(box.text);
    EXPECT_TRUE(box.hasIcon);
    // The program goes on: the next copy is on the clipboard.
    EXPECT_TRUE(desktop::WaitUntil([&] { return !IsWindow(box.wnd); }));
    // The tree has the focus back: keys work without a click.
    EXPECT_TRUE(desktop::WaitUntil(
        [&] { return FocusOf(controls.form) == controls.tree && GetForegroundWindow() == controls.form; }));
    EmptyTheClipboard();
    Keys("ctrl+c");
    EXPECT_EQ(WaitForClipboardText(), ExpectedSubtree(lines));
    // Back to the form by a click on the tree below its nodes.
    RECT tree{};
    GetWindowRect(controls.tree, &tree);
    desktop::Click(tree.left + 40, tree.bottom - 20);
    ASSERT_TRUE(desktop::WaitUntil([&] { return FocusOf(controls.form) == controls.tree; }));
    EmptyTheClipboard();
    Keys("ctrl+c");
    EXPECT_EQ(WaitForClipboardText(), ExpectedSubtree(lines));
}
