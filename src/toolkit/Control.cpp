#include "toolkit/Control.h"

#include "base/Error.h"

namespace toolkit {

TextMeasure MeasureText(HWND wnd, HFONT font, std::wstring_view text)
{
    TextMeasure measure;
    HDC dc = GetDC(wnd);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    if (!text.empty())
        GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &measure.extent);
    GetTextMetricsW(dc, &measure.metrics);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(wnd, dc);
    return measure;
}

void Control::CreateChild(HWND parent, const wchar_t* className, DWORD style, DWORD exStyle, const Bounds& bounds,
                          const wchar_t* caption)
{
    HWND child = CreateWindowExW(exStyle, className, caption, WS_CHILD | style, bounds.left, bounds.top, bounds.width,
                                 bounds.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!child)
        base::RaiseLastError("CreateWindowEx");
    window_.Reset(child);
}

void Control::SetFont(HFONT font)
{
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void Control::Place(const Bounds& bounds)
{
    SetWindowPos(Handle(), nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    Placed();
}

void Control::Rescale(const Scale&) { }

bool Control::Notify(const NMHDR&, LRESULT&)
{
    return false;
}

bool Control::Command(WORD)
{
    return false;
}

void Control::SeeMouse(const MSG&) { }

POINT Control::MenuPoint() const
{
    POINT corner{0, 0};
    ClientToScreen(Handle(), &corner);
    return corner;
}

} // namespace toolkit
