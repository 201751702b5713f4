#include "toolkit/HighlightFrame.h"

#include "base/Error.h"
#include "base/Handles.h"
#include "toolkit/Application.h"
#include "toolkit/Dpi.h"

namespace toolkit {

namespace {

const wchar_t kWindowClass[] = L"ToolkitHighlightFrame";
constexpr UINT_PTR kBlinkTimer = 1;
// Shown, hidden, three times over: six steps of about a sixth of a second.
constexpr UINT kStepMs = 170;
constexpr int kSteps = 6;

void RegisterFrameClass(WNDPROC proc)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClass, &wc))
        return;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&wc))
        base::RaiseLastError("RegisterClassEx");
}

} // namespace

void HighlightFrame::Show(HWND owner, const RECT& place, bool steady)
{
    Hide();
    RegisterFrameClass(ObjectWindowProc<HighlightFrame, &HighlightFrame::Dispatch>);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    HWND wnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST,
                               kWindowClass, L"", WS_POPUP, place.left, place.top, width, height, owner, nullptr,
                               GetModuleHandleW(nullptr), this);
    if (!wnd)
        base::RaiseLastError("CreateWindowEx");
    window_.Reset(wnd);
    // A layered window shows nothing until it is told how; fully opaque here.
    SetLayeredWindowAttributes(wnd, 0, 255, LWA_ALPHA);
    // Only the frame: the inside is cut away, so the window under it shows
    // through. A place too small for an inside is filled whole.
    const int line = MulDiv(kWidth, WindowDpi(wnd), DesignDpi);
    base::UniqueGdiObject<HRGN> frame(CreateRectRgn(0, 0, width, height));
    if (width > 2 * line && height > 2 * line) {
        const base::UniqueGdiObject<HRGN> inside(CreateRectRgn(line, line, width - line, height - line));
        CombineRgn(frame.Get(), frame.Get(), inside.Get(), RGN_DIFF);
    }
    // The window owns the region once it has taken it.
    if (SetWindowRgn(wnd, frame.Get(), FALSE))
        frame.Release();
    ticks_ = 0;
    ShowWindow(wnd, SW_SHOWNOACTIVATE);
    if (!steady)
        SetTimer(wnd, kBlinkTimer, kStepMs, nullptr);
}

void HighlightFrame::Hide() noexcept
{
    window_.Reset();
    ticks_ = 0;
}

void HighlightFrame::Blink()
{
    ++ticks_;
    if (ticks_ >= kSteps) {
        Hide();
        return;
    }
    ShowWindow(window_.Get(), ticks_ % 2 ? SW_HIDE : SW_SHOWNOACTIVATE);
}

LRESULT HighlightFrame::Dispatch(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(wnd, &client);
        const base::UniqueGdiObject<HBRUSH> brush(CreateSolidBrush(kColor));
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush.Get());
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(wnd, &paint);
        EndPaint(wnd, &paint);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_TIMER:
        if (wParam == kBlinkTimer && wnd == window_.Get())
            Blink();
        return 0;
    case WM_NCDESTROY:
        // Gone with its owner: forget it, and let the window go unbound.
        SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
        if (wnd == window_.Get())
            window_.Release();
        break;
    default:
        break;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

} // namespace toolkit
