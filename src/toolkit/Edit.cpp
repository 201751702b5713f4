#include "toolkit/Edit.h"

namespace toolkit {

Edit::Edit(HWND parent, const Bounds& bounds)
{
    CreateChild(parent, L"EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, bounds);
}

std::wstring Edit::Text() const
{
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

void Edit::SetText(const std::wstring& text)
{
    SetWindowTextW(Handle(), text.c_str());
}

bool Edit::Command(WORD code)
{
    if (code != EN_CHANGE)
        return false;
    if (OnChange)
        OnChange();
    return true;
}

} // namespace toolkit
