#include "toolkit/ListView.h"

#include "base/Error.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

namespace toolkit {

ListView::ListView(HWND parent, const Bounds& bounds)
{
    // No LVS_EDITLABELS: a row's caption names what was read, and a list
    // shows nothing the user typed over it.
    CreateChild(parent, WC_LISTVIEWW, WS_VISIBLE | WS_TABSTOP | LVS_ICON | LVS_SINGLESEL | LVS_SHAREIMAGELISTS,
                WS_EX_CLIENTEDGE, bounds);
}

void ListView::SetReportView()
{
    const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    SetWindowLongPtrW(Handle(), GWL_STYLE, (style & ~LONG_PTR{LVS_TYPEMASK}) | LVS_REPORT);
}

void ListView::SetFullRowSelect()
{
    const DWORD exStyle = LVS_EX_FULLROWSELECT;
    SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, exStyle, exStyle);
}

int ListView::AddRow(const base::Text& caption)
{
    std::wstring text = base::ToWide(caption);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = RowCount();
    item.pszText = text.data();
    const auto row = static_cast<int>(SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (row < 0)
        throw base::Error("The list view refused a row.");
    subItems_.insert(subItems_.begin() + row, std::vector<std::wstring>{});
    return row;
}

void ListView::SetSubItems(int row, std::vector<std::wstring> subItems)
{
    if (row < 0 || row >= static_cast<int>(subItems_.size()))
        throw std::out_of_range("list view row");
    for (int column = 1; column < ColumnCount(); ++column) {
        const auto index = static_cast<size_t>(column - 1);
        SetCell(row, column, index < subItems.size() ? subItems[index] : std::wstring());
    }
    subItems_[static_cast<size_t>(row)] = std::move(subItems);
}

const std::vector<std::wstring>& ListView::SubItems(int row) const
{
    return subItems_.at(static_cast<size_t>(row));
}

void ListView::Clear()
{
    SendMessageW(Handle(), LVM_DELETEALLITEMS, 0, 0);
    subItems_.clear();
}

std::wstring ListView::Caption(int row) const
{
    // The control answers with the length copied: a full buffer is grown.
    std::vector<wchar_t> buffer(256);
    for (;;) {
        LVITEMW query{};
        query.iSubItem = 0;
        query.pszText = buffer.data();
        query.cchTextMax = static_cast<int>(buffer.size());
        const auto length = static_cast<size_t>(
            SendMessageW(Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&query)));
        if (length + 1 < buffer.size() || buffer.size() >= (1u << 22))
            return std::wstring(query.pszText, std::min(length, buffer.size() - 1));
        buffer.resize(buffer.size() * 4);
    }
}

POINT ListView::MenuPoint() const
{
    int row = static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    RECT place{};
    place.left = LVIR_LABEL;
    if (row < 0 || !SendMessageW(Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&place)))
        return Control::MenuPoint();
    POINT below{place.left, place.bottom};
    ClientToScreen(Handle(), &below);
    return below;
}

void ListView::SetCheckBoxes()
{
    SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
}

bool ListView::Checked(int row) const
{
    const auto state =
        static_cast<UINT>(SendMessageW(Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
    return (state >> 12) == 2;
}

void ListView::SetChecked(int row, bool checked)
{
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    settingChecks_ = true;
    SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    settingChecks_ = false;
}

bool ListView::Notify(const NMHDR& header, LRESULT&)
{
    if (header.code == LVN_ITEMCHANGED) {
        const auto& changed = reinterpret_cast<const NMLISTVIEW&>(header);
        if (!settingChecks_ && OnCheck && (changed.uChanged & LVIF_STATE) && changed.iItem >= 0 &&
            ((changed.uNewState ^ changed.uOldState) & LVIS_STATEIMAGEMASK) &&
            (changed.uOldState & LVIS_STATEIMAGEMASK))
            OnCheck(changed.iItem);
        return false;
    }
    if (header.code == LVN_ITEMACTIVATE) {
        const auto& activated = reinterpret_cast<const NMITEMACTIVATE&>(header);
        if (OnActivate && activated.iItem >= 0)
            OnActivate(activated.iItem);
        return false;
    }
    return false;
}

void ListView::SetCell(int row, int column, std::wstring text)
{
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text.data();
    SendMessageW(Handle(), LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

} // namespace toolkit
