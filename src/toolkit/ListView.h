#pragma once
// A list view (SysListView32). The program uses it in report view with two
// columns: a caption in the first, the first sub-item of the row in the second.
// A row keeps all of its sub-items, also those for which there is no column.

#include "base/Text.h"
#include "toolkit/Control.h"

#include <string>
#include <vector>

namespace toolkit {

class ListView : public Control {
public:
    // Starts as the toolkit's every list view starts: icon view, single
    // selection, no sorting, captions editable in place, sunken border.
    ListView(HWND parent, const Bounds& bounds);

    void SetReportView();
    void SetFullRowSelect();

    // Appends a column on the right, left-aligned; its width is the design's,
    // drawn in the control's scale.
    void AddColumn(const base::Text& caption, int width);
    void Rescale(const Scale& scale) override;

    // Appends a row after the existing ones and returns its index.
    int AddRow(const base::Text& caption);
    // Replaces the row's sub-items (texts in `codePage`, ANSI unless said);
    // each shows in the column after the caption's, where there is one.
    // SubItems gives them back as they were given.
    void SetSubItems(int row, std::vector<std::string> subItems, UINT codePage = CP_ACP);
    const std::vector<std::string>& SubItems(int row) const;

    int RowCount() const;
    void Clear();

    int ColumnCount() const noexcept { return static_cast<int>(designWidths_.size()); }
    // Texts as the control shows them (a caption may have been edited in place).
    std::wstring ColumnCaption(int column) const;
    std::wstring Caption(int row) const;
    // The selected rows, in order.
    std::vector<int> SelectedRows() const;

    bool Notify(const NMHDR& header, LRESULT& result) override;
    POINT MenuPoint() const override;

private:
    void SetCell(int row, int column, std::wstring text);

    std::vector<int> designWidths_; // one a column, in the design's pixels
    Scale scale_;
    std::vector<std::vector<std::string>> subItems_;
};

} // namespace toolkit
