#pragma once
// A context menu: a list of command texts shown at a place on the screen,
// modal until the user chooses one or closes it.

#include <windows.h>

#include <string>
#include <vector>

namespace toolkit {

// An entry's text may hold a TAB: what follows it is right-aligned (a
// shortcut). An entry with a submenu name goes into that submenu, which
// stands where its first entry would.
struct MenuEntry {
    std::wstring text;
    bool checked = false;
    std::wstring submenu;
    bool enabled = true; // false: shown greyed, cannot be chosen
};

// Shows the entries at `screen` (its top-left corner) for `owner`; the index
// of the entry chosen, or -1 when the menu was closed without a choice.
int ChooseFromMenu(HWND owner, POINT screen, const std::vector<MenuEntry>& entries);

} // namespace toolkit
