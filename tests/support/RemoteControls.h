#pragma once
// Reading the standard common controls the way an accessibility or test tool
// does: through messages, with the buffers placed in the control's own
// process. Works for controls of this process and of another alike.

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace remote {

struct Node {
    HTREEITEM item = nullptr; // valid in the control's own process only
    std::wstring text;
    std::uintptr_t data = 0;
    int level = 0;
    bool selected = false;
    bool expanded = false;
    bool hasChildren = false;
};

struct Column {
    std::wstring text;
    int width = 0;
};

// Every node in depth-first pre-order.
std::vector<Node> ReadTree(HWND tree);
// The data words of the nodes, in their order.
std::vector<std::uintptr_t> DataOf(const std::vector<Node>& nodes);
std::vector<Column> ReadColumns(HWND list);
// Each row's cells, one per column.
std::vector<std::vector<std::wstring>> ReadRows(HWND list);

std::wstring WindowText(HWND wnd);
std::wstring ClassOf(HWND wnd);

// Where a node's text shows, in screen coordinates.
RECT NodeRect(HWND tree, HTREEITEM item);
// Where a row's first cell shows, in screen coordinates.
RECT RowRect(HWND list, int row);

// The node whose data is `data`, the selected node: null when there is none.
// Each points into `nodes`, which must outlive it: a list read for the call
// alone (`SelectedNode(ReadTree(tree))`) is refused, as its nodes and their
// texts are freed at the end of the statement, and a text read through the
// pointer after that is whatever the heap has put there since.
const Node* FindNode(const std::vector<Node>& nodes, std::uintptr_t data);
const Node* FindNode(const std::vector<Node>&& nodes, std::uintptr_t data) = delete;
const Node* SelectedNode(const std::vector<Node>& nodes);
const Node* SelectedNode(const std::vector<Node>&& nodes) = delete;

// The top-level windows of a process, in Z order.
std::vector<HWND> TopWindowsOf(DWORD processId);
// The direct children of a window with the given class, in Z order.
std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className);
// The visible top-level window of a process with the given caption; waits.
HWND WaitForWindow(DWORD processId, const std::wstring& caption, DWORD timeoutMs);

// The controls of the program's main window, found by class and place.
struct MainWindow {
    MainWindow() = default;
    explicit MainWindow(HWND form);
    HWND form = nullptr;
    HWND tree = nullptr;
    HWND classList = nullptr;  // the upper list
    HWND windowList = nullptr; // the lower list
    HWND atCursor = nullptr;
    HWND enumMostTop = nullptr;
    HWND countLabel = nullptr; // "Label3"
};

} // namespace remote
