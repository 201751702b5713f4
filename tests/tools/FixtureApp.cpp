// A program with a known window hierarchy, for the end-to-end tests:
//   "PickFixture" (top-level, visible)
//     child "child" (visible), and in it "grandchild" (visible)
//     child "hidden" (hidden)
//   owned: "owned" (visible), "owned hidden" (hidden)
// It runs until its root window is closed. Started with the argument "hang",
// its root is captioned "HungFixture" and its one thread stops handling
// messages once the windows exist, as a hung program's does.

#include <windows.h>

namespace {

LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DESTROY && !GetParent(wnd) && !GetWindow(wnd, GW_OWNER))
        PostQuitMessage(0);
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

HWND Make(const wchar_t* text, DWORD style, int x, int y, int w, int h, HWND parent)
{
    return CreateWindowExW(0, L"PickFixture", text, style, x, y, w, h, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    const bool hang = lstrcmpA(commandLine, "hang") == 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"PickFixture";
    RegisterClassW(&wc);

    HWND root = Make(hang ? L"HungFixture" : L"PickFixture", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 820, 100, 400, 300, nullptr);
    HWND child = Make(L"child", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 300, 200, root);
    Make(L"grandchild", WS_CHILD | WS_VISIBLE | WS_BORDER, 50, 50, 100, 80, child);
    Make(L"hidden", WS_CHILD | WS_BORDER, 10, 220, 100, 30, root);
    Make(L"owned", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 820, 600, 200, 100, root);
    Make(L"owned hidden", WS_OVERLAPPED | WS_CAPTION, 820, 750, 200, 100, root);

    // Waiting for the timer makes the program idle (a starter waiting for
    // that goes on); the timer's message then hangs it for good.
    if (hang)
        SetTimer(nullptr, 0, 50, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (hang && msg.message == WM_TIMER) {
            for (;;)
                Sleep(INFINITE);
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
