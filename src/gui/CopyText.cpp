#include "gui/CopyText.h"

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

// The column captions as shown, then `line(row)` for each selected row of
// the list, or for each of its `count` rows when none is selected.
template <class Line>
std::wstring CopyRows(const toolkit::ListView& list, int count, Line line)
{
    std::wstring header;
    for (int column = 0; column < list.ColumnCount(); ++column) {
        if (column > 0)
            header += L'\t';
        header += list.ColumnCaption(column);
    }
    std::vector<std::wstring> lines{header};
    std::vector<int> rows = list.SelectedRows();
    if (rows.empty()) {
        for (int row = 0; row < count; ++row)
            rows.push_back(row);
    }
    for (const int row : rows)
        if (row >= 0 && row < count)
            lines.push_back(line(row));
    return JoinLines(lines);
}

} // namespace

std::wstring ListRows(const toolkit::ListView& list)
{
    // Values as the rows hold them: the lines shown over several sub-items
    // are one value again.
    return CopyRows(list, list.RowCount(), [&](int row) {
        std::wstring value;
        const std::vector<std::wstring>& subItems = list.SubItems(row);
        for (size_t i = 0; i < subItems.size(); ++i) {
            if (i > 0)
                value += L"\r\n";
            value += subItems[i];
        }
        return list.Caption(row) + L'\t' + Cell(value);
    });
}

std::wstring Cell(std::wstring_view value)
{
    if (value.find_first_of(L"\t\r\n\"") == std::wstring_view::npos)
        return std::wstring(value);
    std::wstring quoted = L"\"";
    for (const wchar_t c : value) {
        if (c == L'"')
            quoted += L'"';
        quoted += c;
    }
    quoted += L'"';
    return quoted;
}

std::wstring FactRows(const toolkit::ListView& list, const std::vector<FactLine>& lines)
{
    return CopyRows(list, static_cast<int>(lines.size()), [&](int row) {
        const FactLine& line = lines[static_cast<size_t>(row)];
        return line.heading ? line.label : line.label + L'\t' + Cell(line.value);
    });
}

std::wstring Subtree(const WindowNodes& nodes, toolkit::TreeNode node)
{
    std::vector<std::wstring> lines;
    nodes.Tree().ForEachInSubtree(node, [&](toolkit::TreeNode at, int depth) {
        lines.push_back(Outline::NodeLine(depth, nodes.Text(at), nodes.Window(at)));
    });
    return JoinLines(lines);
}

} // namespace CopyText
