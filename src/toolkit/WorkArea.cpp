#include "toolkit/WorkArea.h"

#include <algorithm>

namespace toolkit {

RECT WorkAreaOf(const RECT& place)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST), &monitor))
        return monitor.rcWork;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

RECT FitIntoWorkArea(const RECT& place)
{
    const RECT work = WorkAreaOf(place);
    const LONG width = std::min(place.right - place.left, work.right - work.left);
    const LONG height = std::min(place.bottom - place.top, work.bottom - work.top);
    const LONG left = std::max(work.left, std::min(place.left, work.right - width));
    const LONG top = std::max(work.top, std::min(place.top, work.bottom - height));
    return {left, top, left + width, top + height};
}

} // namespace toolkit
