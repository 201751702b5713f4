#include "toolkit/Button.h"

#include "toolkit/Application.h"

#include <cstdlib>

namespace toolkit {

Button::Button(HWND parent, const Bounds& bounds, const base::Text& caption)
{
    CreateChild(parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, bounds, base::ToWide(caption).c_str());
}

void Button::SetCaption(const base::Text& caption)
{
    SetWindowTextW(Handle(), base::ToWide(caption).c_str());
}

bool Button::Command(WORD code)
{
    if (code != BN_CLICKED)
        return false;
    if (OnClick)
        OnClick();
    return true;
}

void Button::SeeMouse(const MSG& msg)
{
    if (!OnDrag)
        return;
    const POINT at{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
    switch (msg.message) {
    case WM_LBUTTONDOWN:
        pressed_ = true;
        pressedAt_ = at;
        break;
    case WM_LBUTTONUP:
        pressed_ = false;
        break;
    case WM_MOUSEMOVE:
        if (pressed_ && (msg.wParam & MK_LBUTTON) &&
            (std::abs(at.x - pressedAt_.x) > GetSystemMetrics(SM_CXDRAG) ||
             std::abs(at.y - pressedAt_.y) > GetSystemMetrics(SM_CYDRAG))) {
            pressed_ = false;
            // Seen by the message loop, outside any window procedure: the
            // handler's errors go to the error box here.
            Application::Instance().Guard([&] { OnDrag(); });
        }
        break;
    default:
        break;
    }
}

} // namespace toolkit
