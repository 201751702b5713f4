#pragma once
// The mouse: where the cursor is, in screen coordinates.

#include <windows.h>

namespace toolkit {

class Mouse {
public:
    // Raises Error, with the system's text, when the position cannot be read.
    static POINT CursorPos();
};

} // namespace toolkit
