#include "support/FixtureWindows.h"

#include "toolkit/Error.h"

#include <commctrl.h>

#include <cstdio>

namespace fixture {

namespace {

LRESULT CALLBACK FixtureProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(wnd, message, wParam, lParam);
}

ATOM RegisterFixtureClass()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSA wc{};
    wc.style = kClassStyle;
    wc.lpfnWndProc = FixtureProc;
    wc.cbClsExtra = kClassExtra;
    wc.cbWndExtra = kWindowExtra;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = ClassIcon();
    wc.hCursor = ClassCursor();
    wc.hbrBackground = reinterpret_cast<HBRUSH>(kBrush);
    wc.lpszClassName = "WintreeFixture";
    return RegisterClassA(&wc);
}

} // namespace

const char* ClassName()
{
    static const ATOM atom = RegisterFixtureClass();
    (void)atom;
    return "WintreeFixture";
}

WNDPROC ClassProc()
{
    return FixtureProc;
}

HICON ClassIcon()
{
    return LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
}

HCURSOR ClassCursor()
{
    return LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
}

toolkit::UniqueWindow Make(DWORD style, HWND parent, const char* text, const char* className,
                           HMENU idOrMenu)
{
    const char* cls = className ? className : ClassName();
    HWND wnd = CreateWindowExA(0, cls, text, style, 10, 10, 200, 150, parent, idOrMenu,
                               GetModuleHandleA(nullptr), nullptr);
    if (!wnd)
        toolkit::RaiseLastError("CreateWindowEx (fixture)");
    return toolkit::UniqueWindow(wnd);
}

namespace {

// Waits for an event while handling this thread's messages.
void WaitPumping(HANDLE event)
{
    while (MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
        PumpMessages();
}

} // namespace

OtherThreadWindow::OtherThreadWindow(HWND owner)
    : made_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), done_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    thread_ = std::thread([this, owner] {
        {
            toolkit::UniqueWindow wnd = TopLevel(true, owner);
            wnd_ = wnd.Get();
            SetEvent(made_);
            WaitPumping(done_);
        }
        finished_ = true;
    });
    WaitPumping(made_);
}

OtherThreadWindow::~OtherThreadWindow()
{
    SetEvent(done_);
    // The thread's window goes with it; its owner's thread may be asked.
    while (!finished_) {
        PumpMessages();
        Sleep(1);
    }
    thread_.join();
    CloseHandle(made_);
    CloseHandle(done_);
}

ReportList::ReportList() : parent(TopLevel(false))
{
    list = std::make_unique<toolkit::ListView>(parent.Get(), toolkit::Bounds{0, 0, 300, 200});
    list->SetReportView();
    list->AddColumn("name", 90);
    list->AddColumn("value", 140);
}

std::wstring CellText(const toolkit::ListView& list, int row, int column)
{
    wchar_t buffer[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 512;
    SendMessageW(list.Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
    return buffer;
}

std::string Hex(unsigned long long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "$%08llX", value);
    return text;
}

std::string HexDec(unsigned long long value, long long decimal)
{
    return Hex(value) + " (" + std::to_string(decimal) + ")";
}

void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace fixture
