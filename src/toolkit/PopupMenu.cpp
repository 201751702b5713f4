#include "toolkit/PopupMenu.h"

#include "base/Error.h"

#include <algorithm>
#include <utility>

namespace toolkit {

int ChooseFromMenu(HWND owner, POINT screen, const std::vector<MenuEntry>& entries)
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        base::RaiseLastError("CreatePopupMenu");
    // Submenus are destroyed with the menu they are in.
    std::vector<std::pair<std::wstring, HMENU>> submenus;
    // Command ids start at 1: 0 is "no choice".
    UINT id = 1;
    for (const MenuEntry& entry : entries) {
        HMENU into = menu;
        if (!entry.submenu.empty()) {
            auto found = std::find_if(submenus.begin(), submenus.end(),
                                      [&](const auto& submenu) { return submenu.first == entry.submenu; });
            if (found == submenus.end()) {
                HMENU submenu = CreatePopupMenu();
                if (!submenu) {
                    DestroyMenu(menu);
                    base::RaiseLastError("CreatePopupMenu");
                }
                AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), entry.submenu.c_str());
                found = submenus.insert(submenus.end(), {entry.submenu, submenu});
            }
            into = found->second;
        }
        AppendMenuW(into, MF_STRING | (entry.checked ? MF_CHECKED : MF_UNCHECKED) | (entry.enabled ? 0 : MF_GRAYED),
                    id++, entry.text.c_str());
    }
    const BOOL chosen =
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, screen.x,
                       screen.y, 0, owner, nullptr);
    DestroyMenu(menu);
    return chosen > 0 ? chosen - 1 : -1;
}

} // namespace toolkit
