#include "gui/InfoList.h"

#include "core/WindowTree.h"

#include <vector>

namespace InfoList {

void AddColumn(toolkit::ListView& listView, const base::Text& caption, int width)
{
    listView.AddColumn(caption, width);
}

void AddItem(toolkit::ListView& listView, std::string_view name, std::wstring_view value)
{
    const int row = listView.AddRow(name);
    std::vector<std::wstring> lines;
    size_t at = 0;
    while (at < value.size()) {
        size_t end = value.find_first_of(L"\r\n", at);
        if (end == std::wstring_view::npos)
            end = value.size();
        lines.emplace_back(value.substr(at, end - at));
        at = end;
        if (at < value.size() && value[at] == L'\r')
            ++at;
        if (at < value.size() && value[at] == L'\n')
            ++at;
    }
    listView.SetSubItems(row, std::move(lines));
}

void ShowClassInfo(toolkit::ListView& listView, HWND wnd)
{
    WindowTree::ClassRows(wnd,
                          [&](std::string_view label, std::wstring_view value) { AddItem(listView, label, value); });
}

void ShowWindowInfo(toolkit::ListView& listView, HWND wnd)
{
    WindowTree::WindowRows(wnd,
                           [&](std::string_view label, std::wstring_view value) { AddItem(listView, label, value); });
}

} // namespace InfoList
