#include "toolkit/Label.h"

#include <vector>

namespace toolkit {

Label::Label(HWND parent, const Bounds& bounds, const base::Text& caption)
{
    CreateChild(parent, L"STATIC", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, bounds, base::ToWide(caption).c_str());
}

void Label::SetCaption(const base::Text& caption)
{
    SetWindowTextW(Handle(), base::ToWide(caption).c_str());
    FitToText();
}

std::wstring Label::Caption() const
{
    const int length = GetWindowTextLengthW(Handle());
    std::vector<wchar_t> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1);
    const int copied = GetWindowTextW(Handle(), buffer.data(), static_cast<int>(buffer.size()));
    return std::wstring(buffer.data(), static_cast<size_t>(copied > 0 ? copied : 0));
}

void Label::FitToText()
{
    const auto font = reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
    const TextMeasure measure = MeasureText(Handle(), font, Caption());
    RECT before{};
    GetWindowRect(Handle(), &before);
    SetWindowPos(Handle(), nullptr, 0, 0, measure.extent.cx, measure.metrics.tmHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A new text is drawn whole, and a shorter one leaves nothing of the
    // old behind it.
    RECT after{};
    GetWindowRect(Handle(), &after);
    RECT both{};
    UnionRect(&both, &before, &after);
    const HWND parent = GetParent(Handle());
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&both), 2);
    RedrawWindow(parent, &both, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

} // namespace toolkit
