#include "toolkit/Crosshair.h"

#include "base/Error.h"

#include <commctrl.h>

namespace toolkit {

namespace {

// A tip that follows the pointer, shown without ever taking the mouse.
class PointerTip {
public:
    explicit PointerTip(HWND owner)
    {
        window_.Reset(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TRANSPARENT, TOOLTIPS_CLASSW, nullptr,
                                      WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleW(nullptr),
                                      nullptr));
        if (!window_.Get())
            return;
        tool_.cbSize = sizeof tool_;
        tool_.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        tool_.hwnd = owner;
        tool_.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(window_.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool_));
        SendMessageW(window_.Get(), TTM_SETMAXTIPWIDTH, 0, 600);
    }

    void Show(const std::wstring& text, POINT pointer)
    {
        if (!window_.Get())
            return;
        text_ = text;
        tool_.lpszText = text_.data();
        SendMessageW(window_.Get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool_));
        // Below and right of the pointer, clear of the crosshair's hot spot.
        const int offset = GetSystemMetrics(SM_CXCURSOR);
        SendMessageW(window_.Get(), TTM_TRACKPOSITION, 0, MAKELPARAM(pointer.x + offset, pointer.y + offset));
        SendMessageW(window_.Get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool_));
    }

    HWND Handle() const noexcept { return window_.Get(); }

private:
    base::UniqueWindow window_;
    TTTOOLINFOW tool_{};
    std::wstring text_;
};

} // namespace

HWND PointAtWindow(HWND capture, HighlightFrame& frame, const std::function<HWND(POINT)>& windowAt,
                   const std::function<std::wstring(HWND)>& describe)
{
    HWND owner = GetAncestor(capture, GA_ROOT);
    PointerTip tip(owner);
    const HCURSOR cross = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_CROSS));
    SetCapture(capture);
    SetCursor(cross);
    HWND under = nullptr;
    HWND chosen = nullptr;
    std::wstring text;
    const auto follow = [&] {
        POINT pointer{};
        GetCursorPos(&pointer);
        SetCursor(cross);
        HWND now = windowAt(pointer);
        if (now && GetAncestor(now, GA_ROOT) == tip.Handle())
            now = under;
        if (now != under) {
            under = now;
            RECT place{};
            if (now && GetWindowRect(now, &place) && !IsRectEmpty(&place))
                frame.Show(owner, place, true);
            else
                frame.Hide();
            text = under ? describe(under) : std::wstring();
        }
        tip.Show(text, pointer);
    };
    follow();
    bool done = false;
    MSG msg{};
    while (!done && GetCapture() == capture && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        switch (msg.message) {
        case WM_MOUSEMOVE:
            follow();
            continue;
        case WM_LBUTTONUP:
            follow();
            chosen = under;
            done = true;
            continue;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_LBUTTONDOWN:
            done = true;
            continue;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                done = true;
            continue;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
            continue;
        default:
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (msg.message == WM_QUIT && !done)
        PostQuitMessage(static_cast<int>(msg.wParam));
    if (GetCapture() == capture)
        ReleaseCapture();
    frame.Hide();
    return chosen;
}

} // namespace toolkit
