#include "gui/CopyText.h"

#include "base/Text.h"
#include "core/Outline.h"

#include <vector>

namespace CopyText {

namespace {

std::wstring JoinLines(const std::vector<std::wstring>& lines)
{
    std::wstring text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += L"\r\n";
        text += lines[i];
    }
    return text;
}

} // namespace

std::wstring ListRows(const toolkit::ListView& list)
{
    std::vector<std::wstring> lines;
    // Captions and headers are read as shown, already wide; values are the
    // ANSI texts of other windows.
    std::wstring header;
    for (int column = 0; column < list.ColumnCount(); ++column) {
        if (column > 0)
            header += L'\t';
        header += list.ColumnCaption(column);
    }
    lines.push_back(header);
    std::vector<int> rows = list.SelectedRows();
    if (rows.empty()) {
        for (int row = 0; row < list.RowCount(); ++row)
            rows.push_back(row);
    }
    for (const int row : rows) {
        std::string value;
        const std::vector<std::string>& subItems = list.SubItems(row);
        for (size_t i = 0; i < subItems.size(); ++i) {
            if (i > 0)
                value += "\r\n";
            value += subItems[i];
        }
        lines.push_back(list.Caption(row) + L'\t' + base::ToWide(base::Text(value)));
    }
    return JoinLines(lines);
}

std::wstring FactRows(const toolkit::ListView& list, const std::vector<FactLine>& lines)
{
    std::vector<std::wstring> text;
    std::wstring header;
    for (int column = 0; column < list.ColumnCount(); ++column) {
        if (column > 0)
            header += L'\t';
        header += list.ColumnCaption(column);
    }
    text.push_back(header);
    std::vector<int> rows = list.SelectedRows();
    if (rows.empty()) {
        for (int row = 0; row < static_cast<int>(lines.size()); ++row)
            rows.push_back(row);
    }
    for (const int row : rows) {
        if (row < 0 || row >= static_cast<int>(lines.size()))
            continue;
        const FactLine& line = lines[static_cast<size_t>(row)];
        text.push_back(line.heading ? line.label : line.label + L'\t' + line.value);
    }
    return JoinLines(text);
}

std::wstring Subtree(const toolkit::TreeView& tree, toolkit::TreeNode node)
{
    std::vector<std::wstring> lines;
    tree.ForEachInSubtree(node, [&](toolkit::TreeNode at, int depth) {
        // Node texts are other windows' ANSI texts (class names and window
        // texts); as shown, they go back to those bytes unchanged.
        const std::string shown = base::FromWide(tree.NodeText(at));
        const std::string line = Outline::NodeLine(depth, shown, reinterpret_cast<HWND>(tree.Data(at)));
        lines.push_back(base::ToWide(base::Text(line)));
    });
    return JoinLines(lines);
}

} // namespace CopyText
