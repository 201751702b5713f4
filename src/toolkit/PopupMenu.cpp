#include "toolkit/PopupMenu.h"

#include "base/Error.h"

namespace toolkit {

int ChooseFromMenu(HWND owner, POINT screen, const std::vector<std::wstring>& entries,
                   const std::vector<bool>& checked)
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        base::RaiseLastError("CreatePopupMenu");
    // Command ids start at 1: 0 is "no choice".
    UINT id = 1;
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool check = i < checked.size() && checked[i];
        AppendMenuW(menu, MF_STRING | (check ? MF_CHECKED : MF_UNCHECKED), id++, entries[i].c_str());
    }
    const BOOL chosen = TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD |
                                                 TPM_NONOTIFY,
                                       screen.x, screen.y, 0, owner, nullptr);
    DestroyMenu(menu);
    return chosen > 0 ? chosen - 1 : -1;
}

} // namespace toolkit
