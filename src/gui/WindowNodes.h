#pragma once
// The main window's tree as data: for each node, the window it stands for
// and what was found of it (owned, hidden, gone), the texts its label is
// drawn from and its note, with an index from a window to its nodes (a
// window can have several: in the tree of its root and in the tree by
// program, or as a root and inside a built tree). A node's label is drawn
// from this data alone and never read back: a window whose class name or
// text begins with "*" or ends with "$" is not taken for an owned or a hidden
// one, and a mark follows the data when a node is read again.
//
// The control keeps each node's label and, as its data word, its window's
// handle, as it always did (a reader of the tree from outside finds a
// window's node by it). An entry here is 16 bytes (12 in the 32-bit build),
// the only memory a node costs beside the control's own: a big tree has
// thousands of nodes. Texts are kept apart, only for the nodes that show
// one (roots, windows listed by program, the program, thread and group
// nodes), and notes only while they are shown.

#include "toolkit/TreeView.h"

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class WindowNodes {
public:
    // What a node is drawn from.
    struct Node {
        // The node's window; none for a program's, a thread's or a group's node.
        HWND window = nullptr;
        bool owned = false;  // found as an owned window, not as a child window
        bool hidden = false; // not visible when its node was made or last read again
        // Gone when its node was last read again: the label stays as it was.
        bool gone = false;
        // Shows its window's text after its class name (a root, a window
        // listed by program).
        bool titled = false;
        std::wstring className;
        // The window's text (a titled node), or the whole label of a node
        // without a window.
        std::wstring text;
    };

    // The tree whose nodes these are; they go when it is emptied.
    void Attach(toolkit::TreeView& tree);
    toolkit::TreeView& Tree() const noexcept { return *tree_; }

    // Adds a node at the end of the roots, or as the last child of `parent`.
    toolkit::TreeNode AddRoot(const Node& node);
    toolkit::TreeNode AddChild(toolkit::TreeNode parent, const Node& node);

    // A node's data; none for a node that was not added here.
    Node Of(toolkit::TreeNode node) const;
    // The node's window, its data word; none for no node.
    HWND Window(toolkit::TreeNode node) const;
    // Gives the node new data (its note stays) and draws its label again.
    void Change(toolkit::TreeNode node, const Node& changed);
    // Shows `note` after the node's label; an empty note shows none.
    void SetNote(toolkit::TreeNode node, const std::wstring& note);
    // The node's text as drawn, before it is made to show on one line and
    // without its note: what a copy of the node writes.
    std::wstring Text(toolkit::TreeNode node) const;

    // The window's nodes, in the order they were added (within one build,
    // the order shown).
    std::vector<toolkit::TreeNode> NodesOf(HWND wnd) const;
    // Calls `visit` for every node added here, in no order of the tree's.
    void ForEach(const std::function<void(toolkit::TreeNode)>& visit) const;

private:
    // A window handle's significant bits are its low 32, in both builds
    // (the system shares handles between 32-bit and 64-bit programs so).
    struct Entry {
        HTREEITEM item = nullptr;
        std::uint32_t window = 0;
        std::uint32_t className : 24 = 0; // its number in classNames_
        std::uint32_t owned : 1 = 0;
        std::uint32_t hidden : 1 = 0;
        std::uint32_t gone : 1 = 0;
        std::uint32_t titled : 1 = 0;
        std::uint32_t texted : 1 = 0; // has a text in texts_
        std::uint32_t noted : 1 = 0;  // has a note in notes_
    };

    toolkit::TreeNode Add(toolkit::TreeNode parent, const Node& node);
    // The node's entry; null for a node that has none.
    Entry* EntryOf(toolkit::TreeNode node) const;
    // The entries of one window, in the order added.
    std::pair<std::deque<Entry>::iterator, std::deque<Entry>::iterator> EntriesOf(std::uint32_t window) const;
    void Keep(Entry& entry, const Node& node);
    Node DataOf(const Entry& entry) const;
    // A node's text as drawn, before it is made to show on one line.
    static std::wstring TextOf(const Node& node);
    std::wstring LabelOf(const Entry& entry) const;
    std::uint32_t ClassNumber(const std::wstring& className);
    void Forget();

    toolkit::TreeView* tree_ = nullptr;
    // The index from a window to its nodes: the entries by window, those of
    // one window in the order added, sorted again (keeping that order) when
    // asked after an entry came out of order. The entry added last is found
    // without: a node is given its note right after it is added.
    mutable std::deque<Entry> entries_;
    mutable bool sorted_ = true;
    // Each class name once: a big tree has thousands of nodes of a few classes.
    std::vector<std::wstring> classNames_;
    std::unordered_map<std::wstring, std::uint32_t> classNumbers_;
    std::unordered_map<HTREEITEM, std::wstring> texts_;
    std::unordered_map<HTREEITEM, std::wstring> notes_;
};
