#include "toolkit/TreeView.h"

#include "base/Error.h"
#include "toolkit/Application.h"
#include "toolkit/Dpi.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace toolkit {

namespace {

// A tip's widest line, in pixels at the design DPI.
constexpr int kTipWidth = 800;

} // namespace

void TreeView::DeletedItems::Add(HTREEITEM item)
{
    items_.push_back(item);
}

bool TreeView::DeletedItems::Has(HTREEITEM item) const
{
    return std::find(items_.begin(), items_.end(), item) != items_.end();
}

void TreeView::DeletedItems::Reused(HTREEITEM item)
{
    if (!items_.empty())
        std::erase(items_, item);
}

void TreeView::DeletedItems::Clear()
{
    std::vector<HTREEITEM>().swap(items_);
}

TreeView::TreeView(HWND parent, const Bounds& bounds)
{
    CreateChild(parent, WC_TREEVIEWW,
                WS_VISIBLE | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_DISABLEDRAGDROP,
                WS_EX_CLIENTEDGE, bounds);
}

void TreeView::SetShowSelectionAlways()
{
    const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    SetWindowLongPtrW(Handle(), GWL_STYLE, style | TVS_SHOWSELALWAYS);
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
    // Nothing of the tree is left to name: no deleted item is told apart.
    deleted_.Clear();
    if (OnClear)
        OnClear();
}

TreeNode TreeView::AddRoot(const base::Text& text, std::uintptr_t data)
{
    return Insert(TVI_ROOT, base::ToWide(text), data);
}

TreeNode TreeView::AddChild(TreeNode parent, const base::Text& text, std::uintptr_t data)
{
    return Insert(parent.Item(), base::ToWide(text), data);
}

TreeNode TreeView::AddRoot(const std::wstring& label, std::uintptr_t data)
{
    return Insert(TVI_ROOT, label, data);
}

TreeNode TreeView::AddChild(TreeNode parent, const std::wstring& label, std::uintptr_t data)
{
    return Insert(parent.Item(), label, data);
}

TreeNode TreeView::Insert(HTREEITEM parent, std::wstring wide, std::uintptr_t data)
{
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = wide.data();
    insert.item.lParam = static_cast<LPARAM>(data);
    auto* item =
        reinterpret_cast<HTREEITEM>(SendMessageW(Handle(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    if (!item)
        throw base::Error("The tree view could not add a node.");
    deleted_.Reused(item);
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

TreeNode TreeView::Parent(TreeNode node) const
{
    return TreeNode(Next(node.Item(), TVGN_PARENT));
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
    if (cursorIndex_ >= 0 && cursorIndex_ <= index && Holds(cursorItem_)) {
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

void TreeView::EnsureVisible(TreeNode node)
{
    SendMessageW(Handle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(node.Item()));
}

TreeNode TreeView::Selected() const
{
    const HTREEITEM item = Next(nullptr, TVGN_CARET);
    return Holds(item) ? TreeNode(item) : TreeNode();
}

TreeNode TreeView::NodeAtPoint(POINT screen) const
{
    TVHITTESTINFO hit{};
    hit.pt = screen;
    ScreenToClient(Handle(), &hit.pt);
    SendMessageW(Handle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // Anywhere on the node's row counts, beside the label as well as on it.
    constexpr UINT onRow = TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON | TVHT_ONITEMRIGHT;
    if (!(hit.flags & onRow) || !Holds(hit.hItem))
        return {};
    return TreeNode(hit.hItem);
}

void TreeView::SetLabel(TreeNode node, const std::wstring& label)
{
    std::wstring text = label;
    TVITEMW item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = node.Item();
    item.pszText = text.data();
    SendMessageW(Handle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void TreeView::ForEachInSubtree(TreeNode node, const std::function<void(TreeNode, int)>& visit) const
{
    const HTREEITEM top = node.Item();
    if (!top)
        return;
    int depth = 0;
    for (HTREEITEM item = top; item;) {
        visit(TreeNode(item), depth);
        if (HTREEITEM child = Next(item, TVGN_CHILD)) {
            item = child;
            ++depth;
            continue;
        }
        // Up until a level with a next sibling, never above `top`.
        while (item != top && !Next(item, TVGN_NEXT)) {
            item = Next(item, TVGN_PARENT);
            --depth;
        }
        item = item == top ? nullptr : Next(item, TVGN_NEXT);
    }
}

POINT TreeView::MenuPoint() const
{
    const TreeNode selected = Selected();
    // The request names the node in the rectangle's first bytes.
    RECT place{};
    const HTREEITEM item = selected.Item();
    std::memcpy(&place, &item, sizeof item);
    if (!selected || !SendMessageW(Handle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&place)))
        return Control::MenuPoint();
    POINT below{place.left, place.bottom};
    ClientToScreen(Handle(), &below);
    return below;
}

void TreeView::SetOnHint(std::function<std::wstring(TreeNode)> onHint)
{
    onHint_ = std::move(onHint);
}

HWND TreeView::TipControl()
{
    if (tip_.Get())
        return tip_.Get();
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!tip)
        return nullptr; // no tips: the tree works on without them
    tip_.Reset(tip);
    // The tree is the tool; its parent gets the requests for the text.
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = GetParent(Handle());
    tool.uId = reinterpret_cast<UINT_PTR>(Handle());
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return tip;
}

void TreeView::SeeMouse(const MSG& msg)
{
    if (!onHint_)
        return;
    HWND tip = msg.message == WM_MOUSEMOVE ? TipControl() : tip_.Get();
    if (!tip)
        return;
    if (msg.message == WM_MOUSEMOVE) {
        TVHITTESTINFO hit{};
        hit.pt = {static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
        SendMessageW(Handle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        const HTREEITEM over = (hit.flags & TVHT_ONITEM) ? hit.hItem : nullptr;
        if (over != hovered_) {
            // Another node: the tip shown goes, and the next one asks anew.
            hovered_ = over;
            SendMessageW(tip, TTM_POP, 0, 0);
        }
    }
    MSG relayed = msg;
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void TreeView::TipText(const NMHDR& header)
{
    tipText_.clear();
    const TreeNode node = Holds(hovered_) ? TreeNode(hovered_) : TreeNode();
    if (node && onHint_)
        Application::Instance().Guard([&] { tipText_ = onHint_(node); });
    // The request is answered in the tip control's own structure. It always
    // asks in Unicode: it is a Unicode control reporting to a Unicode window.
    // Tips of several lines: the control breaks lines only with a width set.
    // Set for each tip, as the tree may have moved to a screen of another DPI.
    SendMessageW(header.hwndFrom, TTM_SETMAXTIPWIDTH, 0, MulDiv(kTipWidth, WindowDpi(Handle()), DesignDpi));
    auto& info = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
    info.hinst = nullptr;
    info.lpszText = tipText_.data();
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
        RedrawWindow(tree_.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

bool TreeView::Notify(const NMHDR& header, LRESULT& result)
{
    if (tip_.Get() && header.hwndFrom == tip_.Get()) {
        if (header.code == TTN_GETDISPINFOW)
            TipText(header);
        result = 0;
        return true;
    }
    switch (header.code) {
    case TVN_SELCHANGINGW: {
        // Given the focus with no node selected, the control selects its
        // first node by itself, which would build that node's tree unasked:
        // the one change that names no old node, has no cause the control
        // knows, and comes while the focus arrives (the control has it, and
        // has not yet said so with NM_SETFOCUS) is refused.
        const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
        result = !focusTold_ && !change.itemOld.hItem && change.action == TVC_UNKNOWN && GetFocus() == Handle();
        return true;
    }
    case NM_SETFOCUS:
        focusTold_ = true;
        return false;
    case NM_KILLFOCUS:
        focusTold_ = false;
        return false;
    case TVN_SELCHANGEDW: {
        const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
        const HTREEITEM item = change.itemNew.hItem;
        const TreeNode node = Holds(item) ? TreeNode(item) : TreeNode();
        if (OnChange)
            OnChange(node);
        return true;
    }
    case TVN_DELETEITEMW: {
        const auto& deleted = reinterpret_cast<const NMTREEVIEWW&>(header);
        deleted_.Add(deleted.itemOld.hItem);
        if (deleted.itemOld.hItem == cursorItem_)
            cursorIndex_ = -1;
        // The tip of a node goes with the node (F5 empties the tree under
        // the mouse).
        if (deleted.itemOld.hItem == hovered_) {
            hovered_ = nullptr;
            if (tip_.Get())
                SendMessageW(tip_.Get(), TTM_POP, 0, 0);
        }
        return true;
    }
    case NM_DBLCLK: {
        // The node under the mouse, not the selected one; the control still
        // opens or closes it as it always does.
        const DWORD at = GetMessagePos();
        const TreeNode node = NodeAtPoint({static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))});
        if (node && OnDoubleClick)
            OnDoubleClick(node);
        return false;
    }
    case TVN_BEGINLABELEDITW:
        // A node shows what was read of its window, never a text typed over
        // it: an edit asked for from outside (TVM_EDITLABEL) is refused too.
        result = TRUE;
        return true;
    default:
        return false;
    }
}

} // namespace toolkit
