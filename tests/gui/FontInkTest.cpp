// What the fonts of the window draw: every printable ASCII punctuation
// character of a class name leaves ink where it stands, in the tree and in
// the class list, and both lists show all of their rows without a scroll bar.
// A font whose glyphs fall outside the row (as an embedded bitmap strike may
// put "_" below it) or whose cell is too tall for the rows fails here.

#include "support/FixtureWindows.h"
#include "support/FormFixture.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using fixture::Data;

namespace {

// Every printable ASCII character that is neither a letter, a digit nor a blank.
constexpr char kPunctuation[] = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";

// The class names end in the character under test; the reference class ends
// in a blank instead, so that only that character's cell can differ.
std::string InkClassName(char last)
{
    return std::string("WintreeInk") + last;
}

// Registered once in the process, like the fixture class.
void RegisterInkClass(const std::string& name)
{
    static std::map<std::string, ATOM> registered;
    if (registered.count(name))
        return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = name.c_str();
    registered[name] = RegisterClassA(&wc);
    ASSERT_NE(registered[name], 0) << name;
}

// A part of a control's client area as the control draws it (it paints into
// our bitmap on WM_PRINTCLIENT, whether or not its window is on the screen).
std::vector<std::uint32_t> Drawn(HWND control, RECT part)
{
    RECT client{};
    GetClientRect(control, &client);
    IntersectRect(&part, &part, &client);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    std::vector<std::uint32_t> pixels;
    if (!bitmap || !dc) {
        ADD_FAILURE() << "no bitmap to draw into";
    } else {
        const HGDIOBJ old = SelectObject(dc, bitmap);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
        GdiFlush();
        const auto* all = static_cast<const std::uint32_t*>(bits);
        for (LONG y = part.top; y < part.bottom; ++y)
            pixels.insert(pixels.end(), all + y * client.right + part.left, all + y * client.right + part.right);
        SelectObject(dc, old);
    }
    if (dc)
        DeleteDC(dc);
    if (bitmap)
        DeleteObject(bitmap);
    return pixels;
}

class FontInk : public fixture::MainForm {
protected:
    void Select(HWND wnd)
    {
        const std::vector<remote::Node> tree = Tree();
        const remote::Node* node = remote::FindNode(tree, Data(wnd));
        ASSERT_TRUE(node) << "no node for the window";
        SelectNode(*node);
    }
    HTREEITEM ItemOf(HWND wnd)
    {
        const std::vector<remote::Node> tree = Tree();
        const remote::Node* node = remote::FindNode(tree, Data(wnd));
        return node ? node->item : nullptr;
    }
    // The node's line from where its text starts to the right edge: nothing
    // there but the text (the tree's lines and buttons lie to its left).
    std::vector<std::uint32_t> NodeText(HWND wnd)
    {
        HTREEITEM item = ItemOf(wnd);
        if (!item) {
            ADD_FAILURE() << "no node for the window";
            return {};
        }
        SendMessageW(controls.tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
        RECT text{};
        std::memcpy(&text, &item, sizeof item); // the message takes the item in the rectangle
        SendMessageW(controls.tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text));
        RECT client{};
        GetClientRect(controls.tree, &client);
        text.right = client.right;
        return Drawn(controls.tree, text);
    }
    // The ClassName row's value cell in the class list, for the selected node.
    std::vector<std::uint32_t> ClassNameCell()
    {
        RECT cell{};
        cell.top = 1; // the value column
        cell.left = LVIR_BOUNDS;
        SendMessageW(controls.classList, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
        return Drawn(controls.classList, cell);
    }
};

} // namespace

TEST_F(FontInk, EveryPunctuationCharacterOfAClassNameLeavesInkInTheTreeAndTheClassListOnWine)
{
    // One window per class under one root; a blank stands for "no ink". The
    // windows are visible: a hidden one's node would end in a mark after the
    // character, and the mark would move with the character's width.
    std::vector<char> lasts(std::begin(kPunctuation), std::end(kPunctuation) - 1);
    lasts.push_back(' ');
    base::UniqueWindow root = fixture::TopLevel(true, nullptr, "root");
    std::map<char, base::UniqueWindow> windows;
    for (char last : lasts) {
        const std::string name = InkClassName(last);
        RegisterInkClass(name);
        windows[last] = fixture::Make(WS_CHILD | WS_VISIBLE, root.Get(), "", name.c_str());
    }
    TheMainForm->Tree->Clear();
    TheMainForm->Tree->Select(TheMainForm->AddRoot(root.Get()));
    ASSERT_EQ(Tree().size(), lasts.size() + 1);

    // The nodes are captured while the root stays selected; the class list
    // is captured with each window selected in turn.
    const std::vector<std::uint32_t> blankNode = NodeText(windows[' '].Get());
    Select(windows[' '].Get());
    const std::vector<std::uint32_t> blankCell = ClassNameCell();
    ASSERT_FALSE(blankNode.empty());
    ASSERT_FALSE(blankCell.empty());
    std::vector<std::uint32_t> nodes[std::size(kPunctuation)];
    std::vector<std::uint32_t> cells[std::size(kPunctuation)];
    for (size_t i = 0; kPunctuation[i]; ++i) {
        const HWND wnd = windows[kPunctuation[i]].Get();
        Select(root.Get());
        nodes[i] = NodeText(wnd);
        Select(wnd);
        const std::string name = InkClassName(kPunctuation[i]);
        ASSERT_EQ(remote::ReadRows(controls.classList).at(0).at(1), std::wstring(name.begin(), name.end()));
        cells[i] = ClassNameCell();
    }
    for (size_t i = 0; kPunctuation[i]; ++i) {
        EXPECT_NE(nodes[i], blankNode) << "no ink for '" << kPunctuation[i] << "' in the tree";
        EXPECT_NE(cells[i], blankCell) << "no ink for '" << kPunctuation[i] << "' in the class list";
    }
}

TEST_F(FontInk, BothListsShowAllTheirRowsWithoutAScrollBarOnWine)
{
    base::UniqueWindow w = fixture::TopLevel(true, nullptr, "W");
    TheMainForm->Tree->Clear();
    TheMainForm->Tree->Select(TheMainForm->AddRoot(w.Get()));
    const struct {
        HWND list;
        size_t rows;
    } lists[] = {{controls.classList, 9}, {controls.windowList, 8}};
    for (const auto& [list, rows] : lists) {
        EXPECT_EQ(remote::ReadRows(list).size(), rows);
        EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL, 0) << rows << " rows";
        EXPECT_GE(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0), static_cast<LRESULT>(rows));
    }
}
