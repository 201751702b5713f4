/*
 * Reads tree and list views by sending them the common controls' own messages. Those messages
 * carry pointers that the control itself follows, so a request is written into a Block in the
 * control's process, the message is sent with that address, and the answer is copied back into
 * plain vectors. Windows are found apart from this, by process, class and caption, and MainWindow
 * sorts out a form's controls on top of that. Nothing is kept between calls: a result shows the
 * control as it was while it was read.
 */
#include "support/RemoteControls.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace remote {

namespace {

// A node is found only in a list that outlives the statement: one read for
// the call alone would leave the pointer to freed nodes.
template <class Nodes>
concept SelectedIn = requires(Nodes&& nodes)
{
    SelectedNode(std::forward<Nodes>(nodes));
};
template <class Nodes>
concept FoundIn = requires(Nodes&& nodes)
{
    FindNode(std::forward<Nodes>(nodes), 0);
};
static_assert(SelectedIn<const std::vector<Node>&> && FoundIn<const std::vector<Node>&>);
// A temporary list selects the deleted overload, which makes the call ill-formed and the concept
// false. The build stops here if those overloads are ever removed.
static_assert(!SelectedIn<std::vector<Node>> && !FoundIn<std::vector<Node>>);

// A block of memory in the process that owns a window.
class Block {
public:
    // Takes just the rights to allocate, read and write memory. A window that is gone leaves pid
    // 0, which OpenProcess refuses, so the constructor throws.
    Block(HWND wnd, size_t size) : size_(size)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(wnd, &pid);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (!process_)
            throw std::runtime_error("OpenProcess failed");
        address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!address_) {
            // A constructor that throws gets no destructor call, so the handle is closed by hand.
            CloseHandle(process_);
            throw std::runtime_error("VirtualAllocEx failed");
        }
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block()
    {
        // MEM_RELEASE demands a size of 0 and frees the whole reservation. It works through the
        // process handle, which is therefore closed after it.
        VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        CloseHandle(process_);
    }

    // The offset counts bytes, whatever T is. The pointer belongs to the control's process: it is
    // for messages and for Read and Write, not for dereferencing here.
    template <class T>
    T* At(size_t offset) const
    {
        return reinterpret_cast<T*>(static_cast<char*>(address_) + offset);
    }
    void Write(size_t offset, const void* data, size_t size) const
    {
        WriteProcessMemory(process_, At<char>(offset), data, size, nullptr);
    }
    void Read(size_t offset, void* data, size_t size) const
    {
        ReadProcessMemory(process_, At<char>(offset), data, size, nullptr);
    }
    std::wstring ReadText(size_t offset, size_t chars) const { return ReadTextAt(At<wchar_t>(offset), chars); }
    // A text of at most `chars` characters at an address of the process;
    // empty where nothing can be read.
    std::wstring ReadTextAt(const wchar_t* address, size_t chars) const
    {
        // One character more than is read, so the terminator has a place even when the text fills
        // the buffer. The result ends at the first null character; whatever was copied from behind
        // it is dropped.
        std::vector<wchar_t> text(chars + 1);
        if (!ReadProcessMemory(process_, address, text.data(), chars * sizeof(wchar_t), nullptr))
            return {};
        text[chars] = L'\0';
        return text.data();
    }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    size_t size_ = 0;
};

constexpr size_t kTextChars = 1024;
constexpr size_t kTextOffset = 512;
// The request structure lies at offset 0 and its text buffer starts at byte 512, so a structure
// must fit in 512 bytes. With 1024 characters and a terminator of 2 bytes each, the block takes
// 512 + 2050 = 2562 bytes.
constexpr size_t kBlockSize = kTextOffset + (kTextChars + 1) * sizeof(wchar_t);

// Item handles travel as plain values in the message, so no Block is needed. The root and the
// caret are asked for with a null item, the other relations start from one.
HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT relation)
{
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

} // namespace

// One block serves every node, rewritten for each request. The walk sees collapsed nodes too,
// since the relations asked for do not depend on what is expanded.
std::vector<Node> ReadTree(HWND tree)
{
    std::vector<Node> nodes;
    Block block(tree, kBlockSize);
    const HTREEITEM selected = NextItem(tree, nullptr, TVGN_CARET);
    // Iterative pre-order walk with an explicit level.
    HTREEITEM item = NextItem(tree, nullptr, TVGN_ROOT);
    int level = 0;
    while (item) {
        // Zeroed for each node, so a request that is not answered leaves the data 0 and the node
        // not expanded.
        TVITEMW query{};
        query.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM | TVIF_STATE | TVIF_CHILDREN;
        query.hItem = item;
        query.stateMask = TVIS_EXPANDED;
        query.pszText = block.At<wchar_t>(kTextOffset);
        query.cchTextMax = static_cast<int>(kTextChars);
        block.Write(0, &query, sizeof query);
        // A node deleted since it was found is not answered for: its text is
        // then empty, not what the buffer still holds of the node before.
        const bool answered = SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(block.At<TVITEMW>(0))) != 0;
        block.Read(0, &query, sizeof query);
        Node node;
        node.item = item;
        // The text is where the answer points: the control may point to a
        // text of its own instead of filling the buffer.
        if (answered && query.pszText && query.pszText != LPSTR_TEXTCALLBACKW)
            node.text = block.ReadTextAt(query.pszText, kTextChars);
        node.data = static_cast<std::uintptr_t>(query.lParam);
        node.level = level;
        node.selected = item == selected;
        node.expanded = (query.state & TVIS_EXPANDED) != 0;
        // Whether a node has children is told by a child that is really there, not by the count
        // the control reports for the item.
        const HTREEITEM child = NextItem(tree, item, TVGN_CHILD);
        node.hasChildren = child != nullptr;
        nodes.push_back(node);

        if (child) {
            item = child;
            ++level;
            continue;
        }
        // Climbs from a last sibling until a node has a next one, one level less per step. With A
        // holding B, and C after A, the walk leaves B at level 1, climbs to A at level 0 and goes
        // on to C at level 0. From the last node of the tree the climb ends at a null parent,
        // which ends the outer loop as well.
        while (item && !NextItem(tree, item, TVGN_NEXT)) {
            item = NextItem(tree, item, TVGN_PARENT);
            --level;
        }
        if (item)
            item = NextItem(tree, item, TVGN_NEXT);
    }
    return nodes;
}

RECT NodeRect(HWND tree, HTREEITEM item)
{
    Block block(tree, sizeof(RECT));
    block.Write(0, &item, sizeof item); // the request names the node in the rectangle's first bytes
    RECT place{};
    // TRUE asks for the rectangle of the text alone, not of the whole line. The message fails for
    // a node that is not visible, for instance under a collapsed parent; the rectangle then stays
    // empty.
    if (SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(block.At<RECT>(0))))
        block.Read(0, &place, sizeof place);
    MapWindowPoints(tree, nullptr, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

RECT RowRect(HWND list, int row)
{
    Block block(list, sizeof(RECT));
    RECT place{LVIR_LABEL, 0, 0, 0}; // the request names the part in the rectangle's left
    block.Write(0, &place, sizeof place);
    if (SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(block.At<RECT>(0))))
        block.Read(0, &place, sizeof place);
    else
        place = {};
    // Converts the two corners from the list's client area to the screen. After a failed request
    // this gives an empty rectangle at the client area's origin, so a caller must test its size,
    // not its position.
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

std::vector<std::uintptr_t> DataOf(const std::vector<Node>& nodes)
{
    std::vector<std::uintptr_t> data;
    for (const Node& node : nodes)
        data.push_back(node.data);
    return data;
}

// With duplicate data words the first node in tree order wins.
const Node* FindNode(const std::vector<Node>& nodes, std::uintptr_t data)
{
    const auto found = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.data == data; });
    return found == nodes.end() ? nullptr : &*found;
}

const Node* SelectedNode(const std::vector<Node>& nodes)
{
    const auto found = std::find_if(nodes.begin(), nodes.end(), [](const Node& n) { return n.selected; });
    return found == nodes.end() ? nullptr : &*found;
}

std::vector<Column> ReadColumns(HWND list)
{
    std::vector<Column> columns;
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    // A list without a header control counts as having no columns, and the result is empty.
    const int count = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    Block block(list, kBlockSize);
    for (int i = 0; i < count; ++i) {
        LVCOLUMNW query{};
        query.mask = LVCF_TEXT | LVCF_WIDTH;
        query.pszText = block.At<wchar_t>(kTextOffset);
        query.cchTextMax = static_cast<int>(kTextChars);
        block.Write(0, &query, sizeof query);
        SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(block.At<LVCOLUMNW>(0)));
        block.Read(0, &query, sizeof query);
        columns.push_back({block.ReadText(kTextOffset, kTextChars), query.cx});
    }
    return columns;
}

std::vector<std::vector<std::wstring>> ReadRows(HWND list)
{
    std::vector<std::vector<std::wstring>> rows;
    const size_t columns = ReadColumns(list).size();
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    Block block(list, kBlockSize);
    for (int row = 0; row < count; ++row) {
        std::vector<std::wstring> cells;
        // A list without columns still gives one cell per row, the item's own text at subitem 0.
        for (size_t column = 0; column < std::max<size_t>(columns, 1); ++column) {
            LVITEMW query{};
            query.iSubItem = static_cast<int>(column);
            query.pszText = block.At<wchar_t>(kTextOffset);
            query.cchTextMax = static_cast<int>(kTextChars);
            block.Write(0, &query, sizeof query);
            const auto length = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                             reinterpret_cast<LPARAM>(block.At<LVITEMW>(0)));
            // Reads only as many characters as the control reports, so an empty cell does not pick
            // up the text that the cell before it left in the buffer.
            cells.push_back(block.ReadText(kTextOffset, std::min(static_cast<size_t>(length), kTextChars)));
        }
        rows.push_back(cells);
    }
    return rows;
}

std::wstring WindowText(HWND wnd)
{
    // Longer texts are cut to 1023 characters, as the terminator takes the last place.
    wchar_t text[1024] = {};
    GetWindowTextW(wnd, text, 1024);
    return text;
}

std::wstring ClassOf(HWND wnd)
{
    wchar_t name[256] = {};
    GetClassNameW(wnd, name, 256);
    return name;
}

// Walks the siblings from the top of the Z order down. Class names are compared exactly, including
// their case.
std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className)
{
    std::vector<HWND> found;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) == className)
            found.push_back(child);
    return found;
}

namespace {

struct ProcessWindows {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectProcessWindow(HWND wnd, LPARAM param)
{
    auto* s = reinterpret_cast<ProcessWindows*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    if (pid == s->pid)
        s->found.push_back(wnd);
    // TRUE keeps the enumeration going, so a process with several top-level windows gets all of
    // them collected.
    return TRUE;
}

} // namespace

std::vector<HWND> TopWindowsOf(DWORD processId)
{
    ProcessWindows search{processId, {}};
    EnumWindows(CollectProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Looks at least once, even with a timeout of 0, then about every 50 ms. The caption must match
// exactly, and null means the time ran out.
HWND WaitForWindow(DWORD processId, const std::wstring& caption, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    do {
        for (HWND wnd : TopWindowsOf(processId))
            if (IsWindowVisible(wnd) && WindowText(wnd) == caption)
                return wnd;
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

// Needs a tree view and two list views as direct children of the form; at() throws
// std::out_of_range when one is missing. A button or label that is not found leaves its handle
// null.
MainWindow::MainWindow(HWND wnd) : form(wnd)
{
    tree = ChildrenOfClass(form, L"SysTreeView32").at(0);
    std::vector<HWND> lists = ChildrenOfClass(form, L"SysListView32");
    const auto top = [](HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r.top;
    };
    // Z order says nothing about the layout, so the lists are told apart by their top edges on the
    // screen.
    std::sort(lists.begin(), lists.end(), [&](HWND a, HWND b) { return top(a) < top(b); });
    classList = lists.at(0);
    windowList = lists.at(1);
    for (HWND button : ChildrenOfClass(form, L"Button")) {
        if (WindowText(button) == L"At Cursor")
            atCursor = button;
        if (WindowText(button) == L"EnumMostTop")
            enumMostTop = button;
    }
    // The count label is the one on the buttons' line.
    RECT button{};
    GetWindowRect(atCursor, &button);
    for (HWND label : ChildrenOfClass(form, L"Static")) {
        RECT r{};
        GetWindowRect(label, &r);
        // The 10 pixels allow for a label set slightly higher than the buttons: with the button's
        // top at 500, a label from 490 down counts. If several do, the last one in Z order is
        // kept.
        if (r.top >= button.top - 10)
            countLabel = label;
    }
}

} // namespace remote
