// The second yardstick for start-up: the program's window, content for
// content, made with bare Win32 calls and no toolkit. The program against
// this one shows what the toolkit and the program's own start code cost; this
// one against the empty window shows what the window's content costs.

#include <windows.h>

#include <commctrl.h>

namespace {

// Registers one window class and builds two top-level windows from it, fills the second with
// labels, buttons and, unless WINTREE_BENCH_WITHOUT_VIEWS is defined, two list views and a tree,
// then pumps messages. Both windows share this procedure, so destroying either one posts the quit
// message that ends the loop. The controls are created and given fonts and columns while the form
// is still hidden, and it is shown only once complete.
LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

// The font stays the caller's: WM_SETFONT hands over no ownership, so it must outlive the control.
// FALSE asks for no immediate redraw.
HWND Child(HWND parent, const wchar_t* className, const wchar_t* caption, DWORD style, DWORD exStyle, int x, int y,
           int width, int height, HFONT font)
{
    HWND child = CreateWindowExW(exStyle, className, caption, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                 parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

#ifndef WINTREE_BENCH_WITHOUT_VIEWS
void AddColumns(HWND list)
{
    // The lists are created without view-type bits, which means icon view. Clearing LVS_TYPEMASK
    // before setting LVS_REPORT keeps the other styles; columns show only in report view.
    SetWindowLongPtrW(list, GWL_STYLE, (GetWindowLongPtrW(list, GWL_STYLE) & ~LONG_PTR{LVS_TYPEMASK}) | LVS_REPORT);
    // The first value is a mask, so only the full-row bit changes.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    const wchar_t* captions[] = {L" \x9805   \x76EE", L" \x5185   \x5BB9"};
    // Together 230 pixels, within the 250 of each list.
    const int widths[] = {90, 140};
    for (int i = 0; i < 2; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = widths[i];
        column.pszText = const_cast<wchar_t*>(captions[i]);
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
}
#endif

HFONT Font(const wchar_t* face)
{
    // A negative height asks for characters 12 pixels high, not a cell of 12; width 0 lets the
    // system choose the matching width.
    return CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES |
                                                       ICC_WIN95_CLASSES};
    // Must come before the children: creating a list view or tree fails while its class is
    // unregistered.
    InitCommonControlsEx(&controls);
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, L"MAINICON");
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // The system expects a colour index plus one here, so that index 0 differs from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"SameWindow";
    RegisterClassW(&wc);
    // A zero-size window for the taskbar, owning the main window.
    HWND app = CreateWindowExW(0, L"SameWindow", L"same", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                               GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                               nullptr, instance, nullptr);
    HWND form = CreateWindowExW(0, L"SameWindow", L"Form1", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 192, 107, 610, 421,
                                app, nullptr, instance, nullptr);
    // "ＭＳ Ｐゴシック" and "ＭＳ ゴシック"
    HFONT formFont = Font(L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF");
    // Only the lists use this font, but it is created in the build without them too.
    [[maybe_unused]] HFONT listFont = Font(L"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF");
    // The children's creation order is also the Tab order that IsDialogMessageW follows.
    Child(form, L"STATIC", L"\x30AF\x30E9\x30B9\x60C5\x5831", SS_LEFT | SS_NOPREFIX, 0, 356, 8, 55, 12, formFont);
    Child(form, L"STATIC", L"\x30A6\x30A3\x30F3\x30C9\x30A6\x60C5\x5831", SS_LEFT | SS_NOPREFIX, 0, 356, 188, 72, 12,
          formFont);
    Child(form, L"STATIC", L"Label3", SS_LEFT | SS_NOPREFIX, 0, 556, 360, 33, 12, formFont);
#ifndef WINTREE_BENCH_WITHOUT_VIEWS
    HWND classList = Child(form, WC_LISTVIEWW, L"", WS_TABSTOP | LVS_SINGLESEL | LVS_EDITLABELS | LVS_SHAREIMAGELISTS,
                           WS_EX_CLIENTEDGE, 348, 24, 250, 149, listFont);
#endif
    Child(form, L"BUTTON", L"At Cursor", WS_TABSTOP | BS_PUSHBUTTON, 0, 360, 356, 75, 25, formFont);
#ifndef WINTREE_BENCH_WITHOUT_VIEWS
    HWND windowList = Child(form, WC_LISTVIEWW, L"", WS_TABSTOP | LVS_SINGLESEL | LVS_EDITLABELS | LVS_SHAREIMAGELISTS,
                            WS_EX_CLIENTEDGE, 348, 204, 250, 137, listFont);
    HWND tree =
        Child(form, WC_TREEVIEWW, L"",
              WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS | TVS_DISABLEDRAGDROP,
              WS_EX_CLIENTEDGE, 4, 4, 337, 377, formFont);
    SendMessageW(tree, TVM_SETINDENT, 19, 0);
#endif
    Child(form, L"BUTTON", L"EnumMostTop", WS_TABSTOP | BS_PUSHBUTTON, 0, 460, 356, 83, 25, formFont);
#ifndef WINTREE_BENCH_WITHOUT_VIEWS
    AddColumns(classList);
    AddColumns(windowList);
#endif
    // Shown without activation, which is left to the form.
    ShowWindow(app, SW_SHOWNA);
    ShowWindow(form, SW_SHOWNORMAL);
    SetForegroundWindow(form);
#ifndef WINTREE_BENCH_WITHOUT_VIEWS
    SetFocus(classList);
#endif
    MSG msg;
    // Stops on 0, the quit message, and also on -1, an error.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Keyboard navigation such as Tab is processed here; a message handled this way must not
        // be dispatched again.
        if (IsDialogMessageW(form, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
