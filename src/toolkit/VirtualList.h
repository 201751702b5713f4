#pragma once
// A list view in report view that holds no rows of its own (owner data): it
// is told how many rows there are and asks for the text of each cell it
// draws. For lists of any length: a million rows cost the control nothing.
// It keeps to the end of the list as rows are added, unless the user has
// scrolled away from the end.

#include "toolkit/ReportList.h"

#include <functional>
#include <string>
#include <vector>

namespace toolkit {

class VirtualList : public ReportList {
public:
    VirtualList(HWND parent, const Bounds& bounds);

    // The text of a cell, asked when the control draws it.
    std::function<std::wstring(int row, int column)> CellText;
    // A click on a column's header (to sort by it).
    std::function<void(int column)> OnColumnClick;

    // The number of rows, as rows are added at the end: the rows there were
    // stay as drawn. When the last row was in view, the new last row is
    // brought into view.
    void SetRowCount(int rows);
    // The number of rows, when any row may have changed: all are drawn again.
    void ResetRows(int rows);
    // Whether the last row is in view (or there are no rows).
    bool AtEnd() const;

    bool Notify(const NMHDR& header, LRESULT& result) override;

private:
    std::wstring cell_; // the text handed to the control, kept until it asks again
};

} // namespace toolkit
