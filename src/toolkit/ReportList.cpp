#include "toolkit/ReportList.h"

#include "base/Error.h"

#include <commctrl.h>

#include <algorithm>

namespace toolkit {

void ReportList::AddColumn(const base::Text& caption, int width)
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

void ReportList::Rescale(const Scale& scale)
{
    scale_ = scale;
    for (int column = 0; column < ColumnCount(); ++column)
        SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column),
                     MAKELPARAM(scale_.Of(designWidths_[static_cast<size_t>(column)]), 0));
    FitLastColumn();
}

void ReportList::SetLastColumnFills()
{
    RECT place{};
    GetWindowRect(Handle(), &place);
    const int width = place.right - place.left;
    fillFromWidth_ = scale_.actual > 0 ? MulDiv(width, scale_.design, scale_.actual) : width;
    lastColumnFills_ = true;
    FitLastColumn();
}

void ReportList::Placed()
{
    FitLastColumn();
}

void ReportList::FitLastColumn()
{
    if (!lastColumnFills_ || ColumnCount() == 0)
        return;
    const int last = ColumnCount() - 1;
    // What the list gained over its design width, measured outside: its
    // border does not scale with the design.
    RECT place{};
    GetWindowRect(Handle(), &place);
    const int gained = static_cast<int>(place.right - place.left) - scale_.Of(fillFromWidth_);
    // Within the client area, where a scroll bar may take some of the gain.
    RECT client{};
    GetClientRect(Handle(), &client);
    int others = 0;
    for (int column = 0; column < last; ++column)
        others += static_cast<int>(SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    const int design = scale_.Of(designWidths_.back());
    const int width = std::max(design, std::min(design + gained, static_cast<int>(client.right) - others));
    if (SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(last), 0) != width)
        SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(last), MAKELPARAM(width, 0));
}

std::wstring ReportList::ColumnCaption(int column) const
{
    std::vector<wchar_t> buffer(512);
    LVCOLUMNW query{};
    query.mask = LVCF_TEXT;
    query.pszText = buffer.data();
    query.cchTextMax = static_cast<int>(buffer.size());
    if (!SendMessageW(Handle(), LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&query)))
        return {};
    return query.pszText;
}

int ReportList::RowCount() const
{
    return static_cast<int>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0));
}

std::vector<int> ReportList::SelectedRows() const
{
    std::vector<int> rows;
    for (int row = -1;;) {
        row = static_cast<int>(
            SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(row), MAKELPARAM(LVNI_SELECTED, 0)));
        if (row < 0 || (!rows.empty() && row <= rows.back()))
            return rows;
        rows.push_back(row);
    }
}

} // namespace toolkit
