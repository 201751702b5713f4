#include "toolkit/Edit.h"

#include <vector>

namespace toolkit {

Edit::Edit(HWND parent, const Bounds& bounds)
{
    CreateChild(parent, L"EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, bounds);
}

std::wstring Edit::Text() const
{
    // The box is this program's own: asking it cannot wait on another program.
    const int length = GetWindowTextLengthW(Handle());
    std::vector<wchar_t> text(static_cast<size_t>(length > 0 ? length : 0) + 1);
    const int copied = GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()));
    return std::wstring(text.data(), static_cast<size_t>(copied > 0 ? copied : 0));
}

void Edit::SetText(const std::wstring& text)
{
    SetWindowTextW(Handle(), text.c_str());
}

void Edit::SelectAll()
{
    SendMessageW(Handle(), EM_SETSEL, 0, -1);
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
