#include "toolkit/TreeView.h"

#include "toolkit/Error.h"

namespace toolkit {

TreeView::TreeView(HWND parent, const Bounds& bounds)
{
    CreateChild(parent, WC_TREEVIEWW,
                WS_VISIBLE | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
                    TVS_EDITLABELS | TVS_DISABLEDRAGDROP,
                WS_EX_CLIENTEDGE, bounds);
}

void TreeView::SetIndent(int pixels)
{
    designIndent_ = pixels;
    SendMessageW(Handle(), TVM_SETINDENT, static_cast<WPARAM>(scale_.Of(pixels)), 0);
}

void TreeView::Rescale(const Scale& scale)
{
    scale_ = scale;
    if (designIndent_ > 0)
        SetIndent(designIndent_);
}

void TreeView::Clear()
{
    cursorIndex_ = -1;
    cursorItem_ = nullptr;
    SendMessageW(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    held_.clear();
}

TreeNode TreeView::AddRoot(const Text& text, std::uintptr_t data)
{
    return Insert(TVI_ROOT, text, data);
}

TreeNode TreeView::AddChild(TreeNode parent, const Text& text, std::uintptr_t data)
{
    return Insert(parent.Item(), text, data);
}

TreeNode TreeView::Insert(HTREEITEM parent, const Text& text, std::uintptr_t data)
{
    std::wstring wide = ToWide(text);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = wide.data();
    insert.item.lParam = static_cast<LPARAM>(data);
    auto* item = reinterpret_cast<HTREEITEM>(
        SendMessageW(Handle(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    if (!item)
        throw Error("The tree view could not add a node.");
    held_.insert(item);
    cursorIndex_ = -1;
    return TreeNode(item);
}

std::uintptr_t TreeView::Data(TreeNode node) const
{
    TVITEMW item{};
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = node.Item();
    SendMessageW(Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<std::uintptr_t>(item.lParam);
}

HTREEITEM TreeView::Next(HTREEITEM item, UINT relation) const
{
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(Handle(), TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

int TreeView::Level(TreeNode node) const
{
    int level = 0;
    for (HTREEITEM parent = Next(node.Item(), TVGN_PARENT); parent; parent = Next(parent, TVGN_PARENT))
        ++level;
    return level;
}

int TreeView::ChildCount(TreeNode node) const
{
    int count = 0;
    for (HTREEITEM child = Next(node.Item(), TVGN_CHILD); child; child = Next(child, TVGN_NEXT))
        ++count;
    return count;
}

int TreeView::Count() const
{
    return static_cast<int>(SendMessageW(Handle(), TVM_GETCOUNT, 0, 0));
}

HTREEITEM TreeView::PreOrderNext(HTREEITEM item) const
{
    if (HTREEITEM child = Next(item, TVGN_CHILD))
        return child;
    for (HTREEITEM at = item; at; at = Next(at, TVGN_PARENT)) {
        if (HTREEITEM sibling = Next(at, TVGN_NEXT))
            return sibling;
    }
    return nullptr;
}

TreeNode TreeView::NodeAt(int index) const
{
    if (index < 0)
        return {};
    int at = 0;
    HTREEITEM item = Next(nullptr, TVGN_ROOT);
    if (cursorIndex_ >= 0 && cursorIndex_ <= index && held_.count(cursorItem_)) {
        at = cursorIndex_;
        item = cursorItem_;
    }
    for (; item && at < index; ++at)
        item = PreOrderNext(item);
    if (!item)
        return {};
    cursorIndex_ = index;
    cursorItem_ = item;
    return TreeNode(item);
}

void TreeView::Select(TreeNode node)
{
    SendMessageW(Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node.Item()));
}

void TreeView::ExpandAll(TreeNode node)
{
    UpdateLock lock(*this);
    // Deepest nodes first and `node` last: a node opened while its parent is
    // still closed is not on show, so the control only marks it open; the
    // last opening lays out the whole subtree once. Opening from the top
    // down would lay out the shown tree again at every node.
    const HTREEITEM stop = node.Item();
    if (!stop)
        return;
    const auto deepestFirst = [this](HTREEITEM at) {
        while (HTREEITEM child = Next(at, TVGN_CHILD))
            at = child;
        return at;
    };
    for (HTREEITEM item = deepestFirst(stop);;) {
        if (Next(item, TVGN_CHILD))
            SendMessageW(Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        if (item == stop)
            break;
        if (HTREEITEM sibling = Next(item, TVGN_NEXT))
            item = deepestFirst(sibling);
        else
            item = Next(item, TVGN_PARENT);
    }
}

TreeView::UpdateLock::UpdateLock(TreeView& tree) : tree_(tree)
{
    if (tree_.locks_++ == 0)
        SendMessageW(tree_.Handle(), WM_SETREDRAW, FALSE, 0);
}

TreeView::UpdateLock::~UpdateLock()
{
    if (--tree_.locks_ == 0) {
        SendMessageW(tree_.Handle(), WM_SETREDRAW, TRUE, 0);
        RedrawWindow(tree_.Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

bool TreeView::Notify(const NMHDR& header, LRESULT& result)
{
    switch (header.code) {
    case TVN_SELCHANGEDW: {
        const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
        const HTREEITEM item = change.itemNew.hItem;
        const TreeNode node = item && held_.count(item) ? TreeNode(item) : TreeNode();
        if (OnChange)
            OnChange(node);
        return true;
    }
    case TVN_DELETEITEMW: {
        const auto& deleted = reinterpret_cast<const NMTREEVIEWW&>(header);
        held_.erase(deleted.itemOld.hItem);
        if (deleted.itemOld.hItem == cursorItem_)
            cursorIndex_ = -1;
        return true;
    }
    case TVN_ENDLABELEDITW: {
        // An accepted edit changes only the text shown, never the data.
        const auto& edit = reinterpret_cast<const NMTVDISPINFOW&>(header);
        result = edit.item.pszText != nullptr;
        return true;
    }
    default:
        return false;
    }
}

} // namespace toolkit
