#pragma once
// A context menu: a list of command texts shown at a place on the screen,
// modal until the user chooses one or closes it.

#include <windows.h>

#include <string>
#include <vector>

namespace toolkit {

// Shows the entries at `screen` (its top-left corner) for `owner`; the index
// of the entry chosen, or -1 when the menu was closed without a choice. An
// entry's text may hold a TAB: what follows it is right-aligned (a shortcut).
// `checked`, when given, says which entries show a check mark.
int ChooseFromMenu(HWND owner, POINT screen, const std::vector<std::wstring>& entries,
                   const std::vector<bool>& checked = {});

} // namespace toolkit
