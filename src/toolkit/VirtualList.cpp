#include "toolkit/VirtualList.h"

#include "base/Error.h"

#include <commctrl.h>

namespace toolkit {

VirtualList::VirtualList(HWND parent, const Bounds& bounds)
{
    CreateChild(parent, WC_LISTVIEWW,
                WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                WS_EX_CLIENTEDGE, bounds);
    const DWORD exStyle = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
    SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, exStyle, exStyle);
}

bool VirtualList::AtEnd() const
{
    const int rows = RowCount();
    if (rows == 0)
        return true;
    const int top = static_cast<int>(SendMessageW(Handle(), LVM_GETTOPINDEX, 0, 0));
    const int page = static_cast<int>(SendMessageW(Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
    return top + page >= rows;
}

void VirtualList::SetRowCount(int rows)
{
    const bool follow = AtEnd();
    // Only the rows added are drawn (the control works out where they are).
    SendMessageW(Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    if (follow && rows > 0)
        SendMessageW(Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(rows - 1), FALSE);
}

void VirtualList::ResetRows(int rows)
{
    SetRowCount(rows);
    InvalidateRect(Handle(), nullptr, FALSE);
}

bool VirtualList::Notify(const NMHDR& header, LRESULT& result)
{
    if (header.code == LVN_COLUMNCLICK) {
        if (OnColumnClick)
            OnColumnClick(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
        return false;
    }
    if (header.code != LVN_GETDISPINFOW)
        return false;
    auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
    if ((info.item.mask & LVIF_TEXT) && info.item.pszText && info.item.cchTextMax > 0) {
        cell_ = CellText ? CellText(info.item.iItem, info.item.iSubItem) : std::wstring();
        const size_t room = static_cast<size_t>(info.item.cchTextMax) - 1;
        const size_t length = cell_.size() < room ? cell_.size() : room;
        cell_.copy(info.item.pszText, length);
        info.item.pszText[length] = L'\0';
    }
    result = 0;
    return true;
}

} // namespace toolkit
