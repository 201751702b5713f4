#pragma once
// The class rows and the window rows of a window (what the main window's
// class info and window info lists show) put into a two-column report list.

#include "base/Text.h"
#include "toolkit/ListView.h"

#include <windows.h>

#include <string_view>

namespace InfoList {

void AddColumn(toolkit::ListView& listView, const base::Text& caption, int width);
// Appends a row: the name as its caption, the lines of the value as its
// sub-items (CR LF, a lone CR and a lone LF each end a line).
void AddItem(toolkit::ListView& listView, std::string_view name, std::wstring_view value);

// Append the 9 class rows and the 8 window rows of a window.
void ShowClassInfo(toolkit::ListView& listView, HWND wnd);
void ShowWindowInfo(toolkit::ListView& listView, HWND wnd);

} // namespace InfoList
