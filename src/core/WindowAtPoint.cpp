#include "core/WindowAtPoint.h"

#include <cwchar>
#include <vector>

namespace WindowAtPoint {

namespace {

long long Area(const RECT& r)
{
    return static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}

// The smallest visible window under the point, not a group box, among
// `first` and the windows after it in its parent's Z order, and below them
// at every depth. A window not under the point covers nothing below it
// there, and a hidden one shows nothing below it: neither is entered. Of
// two of the same size, one on top of the other, the one on top is taken
// (a window over its parent, the first of siblings).
HWND SmallestUnder(HWND first, POINT screen)
{
    HWND smallest = nullptr;
    long long smallestArea = 0;
    // The next window to look at on each level, from the siblings down: a
    // loop, not a recursion, since windows nest deeper than a stack follows.
    std::vector<HWND> next{first};
    while (!next.empty()) {
        const HWND wnd = next.back();
        if (!wnd) {
            next.pop_back();
            continue;
        }
        next.back() = GetWindow(wnd, GW_HWNDNEXT);
        RECT place{};
        if (!IsWindowVisible(wnd) || !GetWindowRect(wnd, &place) || !PtInRect(&place, screen))
            continue;
        const long long area = Area(place);
        if (!IsGroupBox(wnd) &&
            (!smallest || area < smallestArea || (area == smallestArea && IsChild(smallest, wnd)))) {
            smallest = wnd;
            smallestArea = area;
        }
        next.push_back(GetWindow(wnd, GW_CHILD));
    }
    return smallest;
}

} // namespace

bool IsGroupBox(HWND wnd)
{
    wchar_t className[16] = {};
    if (GetClassNameW(wnd, className, 16) <= 0 || _wcsicmp(className, L"Button") != 0)
        return false;
    return (GetWindowLongW(wnd, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

HWND Picked(POINT screen)
{
    const HWND under = WindowFromPoint(screen);
    // A top-level group box stands: its siblings are every other program's
    // windows.
    if (!under || !IsGroupBox(under) || !(GetWindowLongW(under, GWL_STYLE) & WS_CHILD))
        return under;
    const HWND parent = GetAncestor(under, GA_PARENT);
    const HWND smallest = SmallestUnder(GetWindow(parent, GW_CHILD), screen);
    return smallest ? smallest : under;
}

} // namespace WindowAtPoint
