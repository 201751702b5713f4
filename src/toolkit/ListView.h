#pragma once
// A list view (SysListView32). The program uses it in report view with two
// columns: a caption in the first, the first sub-item of the row in the second.
// A row keeps all of its sub-items, also those for which there is no column.

#include "base/Text.h"
#include "toolkit/ReportList.h"

#include <functional>
#include <string>
#include <vector>

namespace toolkit {

class ListView : public ReportList {
public:
    // Starts as the toolkit's every list view starts: icon view, single
    // selection, no sorting, captions not editable, sunken border.
    ListView(HWND parent, const Bounds& bounds);

    void SetReportView();
    void SetFullRowSelect();

    // Appends a row after the existing ones and returns its index.
    int AddRow(const base::Text& caption);
    // Replaces the row's sub-items; each shows in the column after the
    // caption's, where there is one.
    void SetSubItems(int row, std::vector<std::wstring> subItems);
    const std::vector<std::wstring>& SubItems(int row) const;

    void Clear();

    // As the control shows it.
    std::wstring Caption(int row) const;

    // A check box beside each row; OnCheck is raised when the user changes
    // one, not when SetChecked does.
    void SetCheckBoxes();
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);
    std::function<void(int row)> OnCheck;
    // A double click or Enter on a row.
    std::function<void(int row)> OnActivate;

    bool Notify(const NMHDR& header, LRESULT& result) override;
    POINT MenuPoint() const override;

private:
    void SetCell(int row, int column, std::wstring text);

    std::vector<std::vector<std::wstring>> subItems_;
    bool settingChecks_ = false;
};

} // namespace toolkit
