#include "toolkit/Dpi.h"

#include "base/Handles.h"

namespace toolkit {

namespace {

// Entries that older systems do not have are looked up where they are used;
// the program still starts there.
template <class Function>
Function Entry(HMODULE module, const char* name)
{
    if (!module)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
// MDT_EFFECTIVE_DPI = 0
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

} // namespace

int WindowDpi(HWND wnd)
{
    // Windows 10 (1607) and later, and Wine.
    static const auto getDpiForWindow =
        Entry<GetDpiForWindowFunction>(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(wnd))
            return static_cast<int>(dpi);
    } else {
        // Windows 8.1: per monitor, through the shell's scaling library,
        // taken from the system's folder only (never from the current folder
        // or the program's) and kept loaded while its entry may be called.
        static const base::UniqueModule shcore(LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
        static const auto getDpiForMonitor = Entry<GetDpiForMonitorFunction>(shcore.Get(), "GetDpiForMonitor");
        UINT x = 0;
        UINT y = 0;
        if (getDpiForMonitor &&
            SUCCEEDED(getDpiForMonitor(MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST), 0, &x, &y)) && y)
            return static_cast<int>(y);
    }
    // One DPI for the whole desktop.
    const base::WindowDC screen(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : DesignDpi;
}

} // namespace toolkit
