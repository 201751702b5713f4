#pragma once
// What the toolkit's list views in report view share: columns whose widths
// are the design's, drawn in the control's scale, and the rows as the
// control counts and selects them.

#include "base/Text.h"
#include "toolkit/Control.h"

#include <string>
#include <vector>

namespace toolkit {

class ReportList : public Control {
public:
    // Appends a column on the right, left-aligned; its width is the design's,
    // drawn in the control's scale.
    void AddColumn(const base::Text& caption, int width);
    void Rescale(const Scale& scale) override;
    // From now on the last column grows with the list: by as much as the
    // list is wider than it is now (at its design size), never narrower
    // than its design width. For a list of values, which show more of
    // themselves in a wider list.
    void SetLastColumnFills();

    int ColumnCount() const noexcept { return static_cast<int>(designWidths_.size()); }
    // As the control shows it (a caption may have been edited in place).
    std::wstring ColumnCaption(int column) const;

    int RowCount() const;
    // The selected rows, in order.
    std::vector<int> SelectedRows() const;

protected:
    ReportList() = default;
    void Placed() override;

private:
    void FitLastColumn();

    std::vector<int> designWidths_; // one a column, in the design's pixels
    Scale scale_;
    bool lastColumnFills_ = false;
    int fillFromWidth_ = 0; // the list's width it grows from, in the design's pixels
};

} // namespace toolkit
