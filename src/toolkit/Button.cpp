#include "toolkit/Button.h"

namespace toolkit {

Button::Button(HWND parent, const Bounds& bounds, const base::Text& caption)
{
    CreateChild(parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, bounds,
                base::ToWide(caption).c_str());
}

bool Button::Command(WORD code)
{
    if (code != BN_CLICKED)
        return false;
    if (OnClick)
        OnClick();
    return true;
}

} // namespace toolkit
