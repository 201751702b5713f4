#include "support/FixtureWindows.h"

#include "base/Error.h"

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

base::UniqueWindow Make(DWORD style, HWND parent, const char* text, const char* className, HMENU idOrMenu)
{
    const char* cls = className ? className : ClassName();
    HWND wnd =
        CreateWindowExA(0, cls, text, style, 10, 10, 200, 150, parent, idOrMenu, GetModuleHandleA(nullptr), nullptr);
    if (!wnd)
        base::RaiseLastError("CreateWindowEx (fixture)");
    return base::UniqueWindow(wnd);
}

namespace {

// Waits for an event while handling this thread's messages.
void WaitPumping(HANDLE event)
{
    while (MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
        PumpMessages();
}

} // namespace

WindowThread::WindowThread() : ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    thread_ = std::thread([this] {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // the thread now has a queue
        id_ = GetCurrentThreadId();
        SetEvent(ready_);
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (!msg.hwnd && msg.message == WM_APP)
                (*reinterpret_cast<std::function<void()>*>(msg.lParam))();
            DispatchMessageW(&msg);
        }
        finished_ = true; // its windows are destroyed as it ends
    });
    WaitPumping(ready_);
}

WindowThread::~WindowThread()
{
    PostThreadMessageW(id_, WM_QUIT, 0, 0);
    // While its windows go, the thread may ask the owners' thread.
    while (!finished_) {
        PumpMessages();
        Sleep(1);
    }
    thread_.join();
    CloseHandle(ready_);
}

void WindowThread::Run(const std::function<void()>& work)
{
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::function<void()> job = [&] {
        work();
        SetEvent(done);
    };
    PostThreadMessageW(id_, WM_APP, 0, reinterpret_cast<LPARAM>(&job));
    WaitPumping(done);
    CloseHandle(done);
}

HWND WindowThread::TopLevel(HWND owner, const char* text)
{
    HWND wnd = nullptr;
    Run([&] { wnd = fixture::TopLevel(true, owner, text).Release(); });
    return wnd;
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
    SendMessageW(list.Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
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

std::string HandleRow(HWND wnd)
{
    const auto handle = reinterpret_cast<std::intptr_t>(wnd);
    return HexDec(static_cast<std::uintptr_t>(handle), handle);
}

void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

namespace {

constexpr UINT_PTR kTextRequestsId = 0x7E47;

LRESULT CALLBACK CountTextRequests(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR count)
{
    if (msg == WM_GETTEXT)
        ++*reinterpret_cast<int*>(count);
    return DefSubclassProc(wnd, msg, wParam, lParam);
}

} // namespace

TextRequests::TextRequests(std::initializer_list<HWND> windows) : windows_(windows)
{
    for (HWND wnd : windows_)
        SetWindowSubclass(wnd, CountTextRequests, kTextRequestsId, reinterpret_cast<DWORD_PTR>(&count));
}

TextRequests::~TextRequests()
{
    for (HWND wnd : windows_)
        RemoveWindowSubclass(wnd, CountTextRequests, kTextRequestsId);
}

} // namespace fixture
