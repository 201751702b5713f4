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

} // namespace

std::wstring ListRows(const toolkit::ListView& list)
{
    std::vector<std::wstring> lines;
    // Captions and headers are read as shown; values as the rows hold them.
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
        std::wstring value;
        const std::vector<std::wstring>& subItems = list.SubItems(row);
        for (size_t i = 0; i < subItems.size(); ++i) {
            if (i > 0)
                value += L"\r\n";
            value += subItems[i];
        }
        lines.push_back(list.Caption(row) + L'\t' + Cell(value));
    }
    return JoinLines(lines);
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
        text.push_back(line.heading ? line.label : line.label + L'\t' + Cell(line.value));
    }
    return JoinLines(text);
}

std::wstring Subtree(const toolkit::TreeView& tree, toolkit::TreeNode node)
{
    std::vector<std::wstring> lines;
    tree.ForEachInSubtree(node, [&](toolkit::TreeNode at, int depth) {
        lines.push_back(Outline::NodeLine(depth, tree.NodeText(at), reinterpret_cast<HWND>(tree.Data(at))));
    });
    return JoinLines(lines);
}

} // namespace CopyText
