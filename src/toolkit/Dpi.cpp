#include "toolkit/Dpi.h"

namespace toolkit {

namespace {

// Entries that older systems do not have are looked up where they are used;
// the program still starts there. A library loaded for one is taken from the
// system's folder only, never from the current folder or the program's.
template <class Function>
Function Entry(const wchar_t* module, const char* name, bool load)
{
    HMODULE handle = load ? LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32) : GetModuleHandleW(module);
    if (!handle)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(handle, name)));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
// MDT_EFFECTIVE_DPI = 0
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

} // namespace

int WindowDpi(HWND wnd)
{
    // Windows 10 (1607) and later, and Wine.
    static const auto getDpiForWindow = Entry<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow", false);
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(wnd))
            return static_cast<int>(dpi);
    } else {
        // Windows 8.1: per monitor, through the shell's scaling library.
        static const auto getDpiForMonitor =
            Entry<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor", true);
        UINT x = 0;
        UINT y = 0;
        if (getDpiForMonitor &&
            SUCCEEDED(getDpiForMonitor(MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST), 0, &x, &y)) && y)
            return static_cast<int>(y);
    }
    // One DPI for the whole desktop.
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : DesignDpi;
}

} // namespace toolkit
