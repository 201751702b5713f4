#include "toolkit/Mouse.h"

#include "toolkit/Error.h"

namespace toolkit {

POINT Mouse::CursorPos()
{
    POINT point{};
    if (!GetCursorPos(&point))
        RaiseLastError("GetCursorPos");
    return point;
}

} // namespace toolkit
