#pragma once
// Binding a window to the object that stands for it.

#include "base/Handles.h"

#include <windows.h>

namespace toolkit {

// The object that owns a window, bound at WM_NCCREATE from the lpCreateParams
// of CreateWindowEx (binding later would miss the first messages). Null for
// the few messages that come before WM_NCCREATE.
template <class T>
T* BoundObject(HWND wnd, UINT msg, LPARAM lParam) noexcept
{
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<T*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
}

} // namespace toolkit
