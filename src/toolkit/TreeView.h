#pragma once
// A tree view (SysTreeView32) whose nodes carry a label and a data word.
// The labels are its user's: the wrapper sets them and never reads them back.
//
// Nodes are handles of the control's items. The wrapper knows which items the
// control deleted, so that a selection change naming an item already deleted
// (or none) reaches OnChange as "no node". The control never selects a node
// by itself when it gets the focus: only the user or the program does.
//
// Node tips: the control's own tool tips show only cut-off node texts (and
// some versions never ask for info tips), so a tip about the node under the
// mouse comes from a tool tip control of the wrapper's own, which asks
// OnHint for its text each time it is about to show, never before. The tip
// control sees the mouse through the message loop (SeeMouse) and asks the
// form for its text, which routes the request here. The tree itself is not
// subclassed: under Wine a subclassed tree made the tree's part of a big
// build about 25 times slower (2 s instead of 80 ms for 5,481 nodes).

#include "base/Text.h"
#include "toolkit/Control.h"

#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace toolkit {

// A node of a tree view; the null node is "no node". Not owning.
class TreeNode {
public:
    TreeNode() = default;
    explicit TreeNode(HTREEITEM item) : item_(item) { }
    HTREEITEM Item() const noexcept { return item_; }
    explicit operator bool() const noexcept { return item_ != nullptr; }
    friend bool operator==(TreeNode a, TreeNode b) noexcept { return a.item_ == b.item_; }

private:
    HTREEITEM item_ = nullptr;
};

class TreeView : public Control {
public:
    // Starts as every tree view of the toolkit: lines, buttons and lines at the
    // root, no dragging, tool tips, selection shown only with the focus,
    // sunken border. Labels are read-only: neither a second click nor F2
    // edits them.
    TreeView(HWND parent, const Bounds& bounds);

    // Shows the selected node while another control has the focus too.
    void SetShowSelectionAlways();
    // Pixels per level in the design; drawn in the control's scale.
    void SetIndent(int pixels);
    void Rescale(const Scale& scale) override;

    // Deletes every node with one request.
    void Clear();
    // Adds a node after the existing roots, or as the last child of `parent`.
    // Raises Error when the control refuses the node.
    TreeNode AddRoot(const base::Text& text, std::uintptr_t data);
    TreeNode AddChild(TreeNode parent, const base::Text& text, std::uintptr_t data);
    // The same with the label as the control shows it, converted no more.
    TreeNode AddRoot(const std::wstring& label, std::uintptr_t data);
    TreeNode AddChild(TreeNode parent, const std::wstring& label, std::uintptr_t data);

    std::uintptr_t Data(TreeNode node) const;
    // The number of ancestors: 0 for a root.
    int Level(TreeNode node) const;
    // The node right above; the null node for a root.
    TreeNode Parent(TreeNode node) const;
    // The child nodes that the node really has (not its expand button).
    int ChildCount(TreeNode node) const;
    // Every node, whether its parent is open or not.
    int Count() const;
    // The node at an index of the depth-first pre-order (0: the first root).
    // Walking the indices in order costs one step each.
    TreeNode NodeAt(int index) const;

    // Gives the node a new label, shown as it is: what a label says is its
    // maker's to keep, the control only shows it.
    void SetLabel(TreeNode node, const std::wstring& label);
    // Calls `visit` for the node and every node below it, in the order shown
    // (depth first), with the depth below `node` (0 for `node` itself).
    void ForEachInSubtree(TreeNode node, const std::function<void(TreeNode, int)>& visit) const;

    // Selecting raises OnChange before it returns.
    void Select(TreeNode node);
    TreeNode Selected() const;
    // Scrolls the node into view, opening its ancestors.
    void EnsureVisible(TreeNode node);
    // The node whose row is at a point of the screen, if any: on its text or
    // icon, or beside them on the same row.
    TreeNode NodeAtPoint(POINT screen) const;
    // Opens the node and every node below it that has children.
    void ExpandAll(TreeNode node);

    // While a lock lives the control does not draw; it draws once when the
    // last lock goes. For big builds, so that nothing repaints per node.
    class UpdateLock {
    public:
        explicit UpdateLock(TreeView& tree);
        UpdateLock(const UpdateLock&) = delete;
        UpdateLock& operator=(const UpdateLock&) = delete;
        ~UpdateLock();

    private:
        TreeView& tree_;
    };

    std::function<void(TreeNode)> OnChange;
    // Raised when Clear has deleted every node, so that what is kept beside
    // the nodes goes with them.
    std::function<void()> OnClear;
    // A double click on a node.
    std::function<void(TreeNode)> OnDoubleClick;
    // The tip for a node, asked when the tip is about to show; an empty text
    // shows none. The tip control is made when the mouse first moves over
    // the tree: until then the program has no window more than it shows.
    void SetOnHint(std::function<std::wstring(TreeNode)> onHint);

    bool Notify(const NMHDR& header, LRESULT& result) override;
    void SeeMouse(const MSG& msg) override;
    POINT MenuPoint() const override;

private:
    TreeNode Insert(HTREEITEM parent, std::wstring label, std::uintptr_t data);
    HTREEITEM Next(HTREEITEM item, UINT relation) const;
    HTREEITEM PreOrderNext(HTREEITEM item) const;
    // Answers the tip control's request for the hovered node's text.
    void TipText(const NMHDR& header);
    // The tip control, made on first use; null when the system refuses it.
    HWND TipControl();

    int designIndent_ = 0; // 0: the control's own
    Scale scale_;
    // The items the control deleted and has not given out again, so that an
    // item it names after deleting it (while the tree is emptied) is told
    // from one it holds. Emptied with the tree: a node costs nothing here
    // while it lives (a list of every item held took 8 bytes a node, a hash
    // set about 40).
    class DeletedItems {
    public:
        void Add(HTREEITEM item);
        bool Has(HTREEITEM item) const;
        // The control gave the item's handle out again, to a new node.
        void Reused(HTREEITEM item);
        void Clear();

    private:
        std::vector<HTREEITEM> items_;
    };
    DeletedItems deleted_;
    bool Holds(HTREEITEM item) const { return item && !deleted_.Has(item); }
    int locks_ = 0;
    // NM_SETFOCUS came, and NM_KILLFOCUS not since.
    bool focusTold_ = false;
    // The last node that NodeAt found, for walks in index order.
    mutable int cursorIndex_ = -1;
    mutable HTREEITEM cursorItem_ = nullptr;

    std::function<std::wstring(TreeNode)> onHint_;
    base::UniqueWindow tip_;
    HTREEITEM hovered_ = nullptr;
    std::wstring tipText_; // the text handed to the tip control
};

} // namespace toolkit
