#include "toolkit/Mouse.h"

#include "base/Error.h"

namespace toolkit {

POINT Mouse::CursorPos()
{
    POINT point{};
    if (!GetCursorPos(&point))
        base::RaiseLastError("GetCursorPos");
    return point;
}

} // namespace toolkit
