#pragma once
// The picture window of the fixture program's "picture" mode, shared with
// the tests that make it in their own process: known colours at known
// places of its client area, and a child that covers part of it, painted
// alike on the screen and into a print (WM_PRINTCLIENT). Sent or posted
// WM_USER+103, its thread stops handling messages, as a hung program's does.

#include <windows.h>

namespace picture_fixture {

inline constexpr wchar_t kClassName[] = L"PictureFixture";
inline constexpr wchar_t kCoverClassName[] = L"PictureCover";
inline constexpr wchar_t kText[] = L"PictureFixture";
inline constexpr wchar_t kCoverText[] = L"cover";
inline constexpr UINT kHang = WM_USER + 103;

// In the window's client area: red, with a blue square; the child green.
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr RECT kSquare{200, 100, 260, 160};
inline constexpr RECT kCover{20, 20, 120, 80}; // the child, in the client area
inline constexpr int kWidth = 400;
inline constexpr int kHeight = 300;

// Points of the client area and the colour a picture has there, as the
// tests look for them.
struct Spot {
    const char* what;
    POINT inClient;
    COLORREF colour;
};
inline constexpr Spot kSpots[] = {
    {"the window's red", {5, 5}, kRed},
    {"the window's red, right of the child", {150, 40}, kRed},
    {"the blue square", {230, 130}, kBlue},
    {"the child's green", {50, 40}, kGreen},
    {"the child's green, its last pixel", {119, 79}, kGreen},
};

inline void Paint(HWND wnd, HDC dc)
{
    RECT client{};
    GetClientRect(wnd, &client);
    const bool cover = GetWindowLongW(wnd, GWL_STYLE) & WS_CHILD;
    HBRUSH fill = CreateSolidBrush(cover ? kGreen : kRed);
    FillRect(dc, &client, fill);
    DeleteObject(fill);
    if (!cover) {
        HBRUSH blue = CreateSolidBrush(kBlue);
        FillRect(dc, &kSquare, blue);
        DeleteObject(blue);
    }
}

// The window's GWLP_USERDATA is 1 when its going ends its thread's loop.
inline LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(wnd, &paint);
        Paint(wnd, dc);
        EndPaint(wnd, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(wnd, reinterpret_cast<HDC>(wParam));
        return 0;
    case kHang:
        for (;;)
            Sleep(INFINITE);
    case WM_DESTROY:
        if (GetWindowLongPtrW(wnd, GWLP_USERDATA) == 1)
            PostQuitMessage(0);
        break;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

// The window at (x, y) with its child, shown and painted; the end of its
// thread's loop when it goes with `quitWhenDestroyed`.
inline HWND Make(int x, int y, bool quitWhenDestroyed)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc); // fails harmlessly once the class is there
    wc.lpszClassName = kCoverClassName;
    RegisterClassW(&wc);
    HWND root = CreateWindowExW(0, kClassName, kText, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, kWidth, kHeight, nullptr,
                                nullptr, instance, nullptr);
    if (!root)
        return nullptr;
    SetWindowLongPtrW(root, GWLP_USERDATA, quitWhenDestroyed ? 1 : 0);
    CreateWindowExW(0, kCoverClassName, kCoverText, WS_CHILD | WS_VISIBLE, kCover.left, kCover.top,
                    kCover.right - kCover.left, kCover.bottom - kCover.top, root, nullptr, instance, nullptr);
    UpdateWindow(root);
    return root;
}

} // namespace picture_fixture
