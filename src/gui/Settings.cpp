#include "gui/Settings.h"

#include "base/Handles.h"
#include "toolkit/WorkArea.h"

#include <string>

namespace Settings {

namespace {

const wchar_t kKey[] = L"Software\\wintree";
const wchar_t kPictureFolder[] = L"PictureFolder";

std::optional<DWORD> ReadDword(HKEY key, const wchar_t* name)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return std::nullopt;
    return value;
}

void WriteDword(HKEY key, const wchar_t* name, DWORD value)
{
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

} // namespace

Remembered Load()
{
    Remembered remembered;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return remembered;
    const base::UniqueKey owned(opened);
    const HKEY key = owned.Get();
    const auto left = ReadDword(key, L"Left");
    const auto top = ReadDword(key, L"Top");
    const auto width = ReadDword(key, L"Width");
    const auto height = ReadDword(key, L"Height");
    if (left && top && width && height && static_cast<LONG>(*width) > 0 && static_cast<LONG>(*height) > 0) {
        const auto l = static_cast<LONG>(*left);
        const auto t = static_cast<LONG>(*top);
        remembered.place = RECT{l, t, l + static_cast<LONG>(*width), t + static_cast<LONG>(*height)};
    }
    remembered.showDetails = ReadDword(key, L"ShowDetails").value_or(0) != 0;
    return remembered;
}

void Store(const Remembered& remembered)
{
    HKEY created = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created, nullptr) !=
        ERROR_SUCCESS)
        return;
    const base::UniqueKey owned(created);
    const HKEY key = owned.Get();
    if (const auto& place = remembered.place) {
        WriteDword(key, L"Left", static_cast<DWORD>(place->left));
        WriteDword(key, L"Top", static_cast<DWORD>(place->top));
        WriteDword(key, L"Width", static_cast<DWORD>(place->right - place->left));
        WriteDword(key, L"Height", static_cast<DWORD>(place->bottom - place->top));
    }
    WriteDword(key, L"ShowDetails", remembered.showDetails ? 1 : 0);
}

std::wstring PictureFolder()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return {};
    std::wstring folder;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, kPictureFolder, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
        size >= sizeof(wchar_t)) {
        std::wstring read(size / sizeof(wchar_t), L'\0');
        if (RegQueryValueExW(key, kPictureFolder, nullptr, &type, reinterpret_cast<BYTE*>(read.data()), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
            folder.assign(read.c_str()); // up to the first null, which a REG_SZ may or may not end with
    }
    RegCloseKey(key);
    return folder;
}

void KeepPictureFolder(const std::wstring& folder)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, kPictureFolder, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

bool OnAScreen(const RECT& place)
{
    return MonitorFromRect(&place, MONITOR_DEFAULTTONULL) != nullptr;
}

Remembered Keeper::Restore(HWND window)
{
    restored_ = true;
    remembered_ = Load();
    GetWindowRect(window, &startPlace_);
    RECT place{};
    if (remembered_.place && OnAScreen(*remembered_.place))
        place = *remembered_.place;
    else
        GetWindowRect(window, &place);
    place = toolkit::FitIntoWorkArea(place);
    SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (!remembered_.place)
        startPlace_ = place;
    return remembered_;
}

void Keeper::Store(HWND window, bool showDetails) const
{
    if (!restored_)
        return;
    Remembered now;
    // Minimized or maximized, the place it comes back to.
    RECT place{};
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if ((IsIconic(window) || IsZoomed(window)) && GetWindowPlacement(window, &placement)) {
        // In workspace coordinates, whose (0,0) is the top left of the work
        // area: taken to the screen's, where the place is kept (with a
        // taskbar at the top or left, it would creep on each such run).
        place = placement.rcNormalPosition;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
            OffsetRect(&place, monitor.rcWork.left - monitor.rcMonitor.left,
                       monitor.rcWork.top - monitor.rcMonitor.top);
    } else
        GetWindowRect(window, &place);
    now.place = place;
    now.showDetails = showDetails;
    // Nothing changed since the start: nothing written. A first run that
    // kept the designed place writes nothing either.
    Remembered before = remembered_;
    if (!before.place)
        before.place = startPlace_;
    if (now == before)
        return;
    Settings::Store(now);
}

} // namespace Settings
