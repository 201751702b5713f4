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

void VirtualList::AddColumn(const base::Text& caption, int width)
{
    std::wstring text = base::ToWide(caption);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = scale_.Of(width);
    column.pszText = text.data();
    column.iSubItem = ColumnCount();
    if (SendMessageW(Handle(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(ColumnCount()),
                     reinterpret_cast<LPARAM>(&column)) < 0)
        throw base::Error("The list view refused a column.");
    designWidths_.push_back(width);
}

void VirtualList::Rescale(const Scale& scale)
{
    scale_ = scale;
    for (int column = 0; column < ColumnCount(); ++column)
        SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column),
                     MAKELPARAM(scale_.Of(designWidths_[static_cast<size_t>(column)]), 0));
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

int VirtualList::RowCount() const
{
    return static_cast<int>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0));
}

std::vector<int> VirtualList::SelectedRows() const
{
    std::vector<int> rows;
    for (int row = -1;;) {
        row = static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                            MAKELPARAM(LVNI_SELECTED, 0)));
        if (row < 0 || (!rows.empty() && row <= rows.back()))
            return rows;
        rows.push_back(row);
    }
}

bool VirtualList::Notify(const NMHDR& header, LRESULT& result)
{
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
