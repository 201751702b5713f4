#pragma once
// What "Copy" puts on the clipboard: what a list or a subtree shows, as text
// that pastes anywhere. Lines end with CR LF, with none after the last.

#include "gui/WindowNodes.h"
#include "toolkit/ListView.h"

#include <string>
#include <string_view>
#include <vector>

namespace CopyText {

// The column captions, then one "label<TAB>value" line for each selected
// row (every row when none is selected). Each value is whole: the lines that
// the list shows over several sub-items are joined again with CR LF, and the
// value is written as Cell writes it.
std::wstring ListRows(const toolkit::ListView& list);

// A value as spreadsheets read it in tab-separated text: as it is, unless it
// holds a TAB, a line end or a double quote; then in double quotes, with its
// own double quotes doubled, so that a paste keeps it whole in one cell.
std::wstring Cell(std::wstring_view value);
// A properties window's rows: the column captions, then for each selected
// row (every row when none is selected) "label<TAB>value", or a group's
// name alone for a group's heading. `lines` holds what each row shows.
struct FactLine {
    bool heading;
    std::wstring label;
    std::wstring value;
};
std::wstring FactRows(const toolkit::ListView& list, const std::vector<FactLine>& lines);

// The node and every node below it, in the order shown: one line each as
// Outline::NodeLine writes it, the depth counted from `node`.
std::wstring Subtree(const WindowNodes& nodes, toolkit::TreeNode node);

} // namespace CopyText
