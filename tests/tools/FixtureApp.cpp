// A program with known windows, for the end-to-end tests and the benchmark.
// Without an argument:
//   "PickFixture" (top-level, visible)
//     child "child" (visible), and in it "grandchild" (visible)
//     child "hidden" (hidden)
//   owned: "owned" (visible), "owned hidden" (hidden)
// "hang": the same, its root captioned "HungFixture", and three more visible
//   top-level windows "HungFixture 2" to "HungFixture 4"; its one thread
//   stops handling messages once the windows exist, as a hung program's does.
// "big": "BigFixture" with 30 children, each with 30 children, each with 5
//   children, and 50 owned windows.
// "many": 450 visible top-level windows, the first captioned "ManyFixture".
// "codepage": "CodePageFixture" with one child whose text is the process's
//   ANSI code page (GetACP), in decimal.
// "copy": "CopyFixture<TAB>ソ表" (the second byte of each of these two
//   characters is a backslash in code page 932), with, in this order:
//     child "line one<CR><LF>line two" (visible), and in it "grandchild"
//     child of 150 characters (visible)
//     child "zero" of no size (visible)
//     child "big", larger than the screen and partly left of and above it
//     child "hidden" (hidden)
//   owned: "owned" (visible).
// "unicode": a top-level window of a class whose name holds characters outside
//   code pages 932 and 1252 (see UnicodeFixture.h), its text likewise, and
//   in it an Edit made with the text "created" into which the program then
//   puts "typed" and more (EM_REPLACESEL), as a user's typing does; and a
//   child of the same class whose text is 1 MiB of "x" and "end".
// "messages": "MessageFixture" with one child "child" (id 77) and a push
//   button "Press" (id 55, at 150,150 in the client area). Each time
//   it is posted WM_USER+100 it sends and posts itself, in this order:
//   WM_SETTEXT "Log \u2713 \u00E9" (characters of no ANSI code page),
//   WM_USER+5 (0x1234, 0x5678), WM_APP+1 (7, 8) which returns 42, the
//   registered message "WintreeFixtureMessage" (1, 2), a WM_NOTIFY from the
//   child (id 77, NM_CLICK), WM_USER+7 sent to the child, WM_USER+6 posted
//   (3, 4), and last WM_USER+9 sent (the end of the round). With wParam 1
//   it first sends itself WM_USER+8 2000 times. Sent WM_USER+101, it sends
//   itself WM_USER+8 wParam times (the benchmark's flood). Posted
//   WM_USER+102, it has a thread of its own send the window a WM_NOTIFY
//   (id 78) whose lParam points at memory that cannot be read, as a pointer
//   from another program would. Sent WM_USER+104, it plays the round of
//   messages whose group is the class's (the log's groups): BM_SETSTATE
//   (1) to the button, the same number (0x00F3, 1) to itself, a WM_COMMAND
//   from the button (55, BN_CLICKED) and one from a menu (56, no control),
//   a WM_NOTIFY from the child (id 79, LVN_ITEMCHANGED), and last
//   WM_USER+10 sent (the end of that round).
// "programs": two threads, each with top-level windows of every kind:
//   the first thread (made last; its root shown last): "ProgramFixture"
//     (visible) with child
//     "child" (visible); "owned" (visible, owned by ProgramFixture); "hidden
//     top" (hidden); message-only "worker";
//   the second thread: "second" (visible), "second hidden" (hidden),
//     message-only "second worker"; made before the first thread's, so that
//     all are there once "ProgramFixture" shows.
// "acting": windows to act on, of the class "ActFixture", in one thread
//   that is busy for a second after any of its windows is hidden (as a
//   program doing work is): "Twin 1" and "Twin 2" (visible); "Asks", which
//   keeps itself when asked to close (as a program asking its user does);
//   "Closes", which goes when asked; "Least", which is never smaller than
//   200x150; a message-only "act worker"; and, in a second thread, "Slow",
//   which takes three seconds to take a text.
// "picture": "PictureFixture" with its child "cover", painting known colours
//   at known places (see PictureFixture.h); posted WM_USER+103, its one
//   thread stops handling messages, as a hung program's does.
// "vanish": "VanishFixture" (visible) and "vanishing" (visible, made first, so
//   that a listing of them names it after the other).
//   Sent WM_USER+105, "VanishFixture" takes "vanishing" away the next time
//   it is asked for its text (WM_GETTEXT), before it answers.
// It runs until its first window (with "vanish", "VanishFixture") is closed.

#include "PictureFixture.h"
#include "UnicodeFixture.h"

#include <windows.h>

#include <commctrl.h>

#include <string>

namespace {

HWND first = nullptr;
HWND messageChild = nullptr;
HWND messageButton = nullptr;
HWND vanishing = nullptr;
bool vanishWhenNamed = false;

// One round of the "messages" mode's known messages.
void PlayMessages(HWND wnd, bool flood)
{
    if (flood)
        for (int i = 0; i < 2000; ++i)
            SendMessageW(wnd, WM_USER + 8, static_cast<WPARAM>(i), 0);
    SendMessageW(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Log \u2713 \u00E9"));
    SendMessageW(wnd, WM_USER + 5, 0x1234, 0x5678);
    SendMessageW(wnd, WM_APP + 1, 7, 8);
    SendMessageW(wnd, RegisterWindowMessageW(L"WintreeFixtureMessage"), 1, 2);
    NMHDR notify{messageChild, 77, static_cast<UINT>(NM_CLICK)};
    SendMessageW(wnd, WM_NOTIFY, 77, reinterpret_cast<LPARAM>(&notify));
    SendMessageW(messageChild, WM_USER + 7, 0, 0);
    PostMessageW(wnd, WM_USER + 6, 3, 4);
    MSG posted;
    // The posted message is taken from the queue before the round ends.
    while (PeekMessageW(&posted, wnd, WM_USER + 6, WM_USER + 6, PM_REMOVE))
        DispatchMessageW(&posted);
    SendMessageW(wnd, WM_USER + 9, 0, 0);
}

// The round of messages that the log's groups put with a class.
void PlayClassMessages(HWND wnd)
{
    SendMessageW(messageButton, BM_SETSTATE, 1, 0);
    SendMessageW(wnd, BM_SETSTATE, 1, 0);
    SendMessageW(wnd, WM_COMMAND, MAKEWPARAM(55, BN_CLICKED), reinterpret_cast<LPARAM>(messageButton));
    SendMessageW(wnd, WM_COMMAND, MAKEWPARAM(56, 0), 0);
    NMHDR notify{messageChild, 79, static_cast<UINT>(LVN_ITEMCHANGED)};
    SendMessageW(wnd, WM_NOTIFY, 79, reinterpret_cast<LPARAM>(&notify));
    SendMessageW(wnd, WM_USER + 10, 0, 0);
}

DWORD WINAPI SendUnreadableNotify(void*)
{
    // Reserved, never committed: any read of it faults.
    void* nowhere = VirtualAlloc(nullptr, 65536, MEM_RESERVE, PAGE_NOACCESS);
    SendMessageW(first, WM_NOTIFY, 78, reinterpret_cast<LPARAM>(nowhere));
    return 0;
}

DWORD WINAPI LaterThread(void* made)
{
    CreateWindowExW(0, L"PickFixture", L"later thread", WS_OVERLAPPEDWINDOW, 700, 400, 200, 100, nullptr, nullptr,
                    GetModuleHandleW(nullptr), nullptr);
    SetEvent(static_cast<HANDLE>(made));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

// Windows made when asked, after the program's start: one of this thread
// and one of a thread that had none before ("programs" mode).
void MakeLaterWindows()
{
    CreateWindowExW(0, L"PickFixture", L"later here", WS_OVERLAPPEDWINDOW, 500, 400, 200, 100, nullptr, nullptr,
                    GetModuleHandleW(nullptr), nullptr);
    HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (HANDLE thread = CreateThread(nullptr, 0, LaterThread, made, 0, nullptr)) {
        WaitForSingleObject(made, 10000);
        CloseHandle(thread);
    }
    CloseHandle(made);
}

LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER + 103 && wnd == first) {
        MakeLaterWindows();
        return 0;
    }
    if (msg == WM_USER + 102 && wnd == first) {
        if (HANDLE thread = CreateThread(nullptr, 0, SendUnreadableNotify, nullptr, 0, nullptr))
            CloseHandle(thread);
        return 0;
    }
    if (msg == WM_DESTROY && wnd == first)
        PostQuitMessage(0);
    if (msg == WM_USER + 100 && wnd == first) {
        PlayMessages(wnd, wParam == 1);
        return 0;
    }
    if (msg == WM_USER + 104 && wnd == first) {
        PlayClassMessages(wnd);
        return 0;
    }
    if (msg == WM_USER + 101 && wnd == first) {
        for (WPARAM i = 0; i < wParam; ++i)
            SendMessageW(wnd, WM_USER + 8, i, 0);
        return 0;
    }
    if (msg == WM_APP + 1)
        return 42;
    if (msg == WM_USER + 105 && wnd == first) {
        vanishWhenNamed = true;
        return 0;
    }
    if (msg == WM_GETTEXT && wnd == first && vanishWhenNamed) {
        vanishWhenNamed = false;
        DestroyWindow(vanishing);
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

HWND Make(const wchar_t* text, DWORD style, int x, int y, int w, int h, HWND parent)
{
    HWND wnd = CreateWindowExW(0, L"PickFixture", text, style, x, y, w, h, parent, nullptr, GetModuleHandleW(nullptr),
                               nullptr);
    if (!first)
        first = wnd;
    return wnd;
}

void MakePickWindows(bool hang)
{
    HWND root =
        Make(hang ? L"HungFixture" : L"PickFixture", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 820, 100, 400, 300, nullptr);
    HWND child = Make(L"child", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 300, 200, root);
    Make(L"grandchild", WS_CHILD | WS_VISIBLE | WS_BORDER, 50, 50, 100, 80, child);
    Make(L"hidden", WS_CHILD | WS_BORDER, 10, 220, 100, 30, root);
    Make(L"owned", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 820, 600, 200, 100, root);
    Make(L"owned hidden", WS_OVERLAPPED | WS_CAPTION, 820, 750, 200, 100, root);
    if (hang) {
        for (int i = 2; i <= 4; ++i)
            Make((L"HungFixture " + std::to_wstring(i)).c_str(), WS_POPUP | WS_CAPTION | WS_VISIBLE, 700 + 30 * i, 500,
                 100, 60, nullptr);
    }
}

void MakeMessageWindows()
{
    HWND root = Make(L"MessageFixture", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 820, 100, 400, 300, nullptr);
    messageChild = CreateWindowExW(0, L"PickFixture", L"child", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, root,
                                   reinterpret_cast<HMENU>(77), GetModuleHandleW(nullptr), nullptr);
    // A standard control, so that a real click brings its parent a
    // WM_COMMAND by the control's own notification.
    messageButton = CreateWindowExW(0, L"Button", L"Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 150, 150, 120, 40,
                                    root, reinterpret_cast<HMENU>(55), GetModuleHandleW(nullptr), nullptr);
}

void MakeUnicodeWindows()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = unicode_fixture::kClassName;
    RegisterClassW(&wc);
    HWND root =
        CreateWindowExW(0, unicode_fixture::kClassName, unicode_fixture::kText, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 820,
                        100, 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    first = root;
    HWND edit = CreateWindowExW(0, L"Edit", unicode_fixture::kEditCreated, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10,
                                300, 30, root, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(unicode_fixture::kEditShown));
    const std::wstring huge = std::wstring(unicode_fixture::kHugeLength, L'x') + L"end";
    HWND big = CreateWindowExW(0, unicode_fixture::kClassName, L"", WS_CHILD | WS_VISIBLE, 10, 50, 100, 30, root,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowTextW(big, huge.c_str());
}

void MakeBigTree()
{
    HWND root = Make(L"BigFixture", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 820, 100, 400, 300, nullptr);
    const DWORD child = WS_CHILD | WS_VISIBLE;
    for (int i = 0; i < 30; ++i) {
        HWND level1 = Make(L"level 1", child, i, 0, 300, 200, root);
        for (int j = 0; j < 30; ++j) {
            HWND level2 = Make(L"level 2", child, j, 0, 100, 100, level1);
            for (int k = 0; k < 5; ++k)
                Make(L"level 3", child, k, 0, 10, 10, level2);
        }
    }
    for (int i = 0; i < 50; ++i)
        Make(L"owned", WS_POPUP | WS_VISIBLE, 1000 + i, 800, 50, 50, root);
}

void MakeManyTopLevelWindows()
{
    for (int i = 0; i < 450; ++i) {
        const std::wstring text = i == 0 ? L"ManyFixture" : L"many " + std::to_wstring(i);
        Make(text.c_str(), WS_POPUP | WS_CAPTION | WS_VISIBLE, 700 + i % 50, 600 + i / 50, 100, 60, nullptr);
    }
}

void MakeCopyWindows()
{
    HWND root = Make(L"CopyFixture\t\u30BD\u8868", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 820, 100, 400, 300, nullptr);
    HWND child = Make(L"line one\r\nline two", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 300, 100, root);
    Make(L"grandchild", WS_CHILD | WS_VISIBLE | WS_BORDER, 50, 20, 100, 50, child);
    Make(std::wstring(150, L'x').c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 120, 300, 30, root);
    Make(L"zero", WS_CHILD | WS_VISIBLE, 10, 160, 0, 0, root);
    Make(L"big", WS_CHILD | WS_VISIBLE, -2000, -1000, 4000, 3000, root);
    Make(L"hidden", WS_CHILD | WS_BORDER, 10, 220, 100, 30, root);
    Make(L"owned", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 820, 600, 200, 100, root);
}

// A group box framing a list box, as a settings page has them: the group
// box is on top, so the window manager gives it for points on the list box.
void MakeGroupWindows()
{
    HWND root = Make(L"GroupFixture", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 820, 100, 400, 300, nullptr);
    CreateWindowExW(0, L"Button", L"group", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 10, 10, 300, 200, root, nullptr,
                    GetModuleHandleW(nullptr), nullptr);
    CreateWindowExW(WS_EX_CLIENTEDGE, L"ListBox", L"list", WS_CHILD | WS_VISIBLE, 30, 60, 200, 120, root, nullptr,
                    GetModuleHandleW(nullptr), nullptr);
}

void MakePictureWindows()
{
    first = picture_fixture::Make(820, 100, true);
}

DWORD WINAPI SecondThread(void* made)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    CreateWindowExW(0, L"PickFixture", L"second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 100, 200, 100, nullptr,
                    nullptr, instance, nullptr);
    CreateWindowExW(0, L"PickFixture", L"second hidden", WS_OVERLAPPEDWINDOW, 700, 250, 200, 100, nullptr, nullptr,
                    instance, nullptr);
    CreateWindowExW(0, L"PickFixture", L"second worker", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    SetEvent(static_cast<HANDLE>(made));
    // Its windows answer for their texts as any program's do.
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

// The "acting" mode's windows: what each does differently, by its GWLP_USERDATA.
enum ActFixtureKind : LONG_PTR { kPlain = 0, kAsks = 1, kLeast = 2, kSlow = 3 };

LRESULT CALLBACK ActProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const LONG_PTR kind = GetWindowLongPtrW(wnd, GWLP_USERDATA);
    switch (msg) {
    case WM_WINDOWPOSCHANGED:
        if (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW)
            PostMessageW(wnd, WM_APP + 50, 0, 0);
        break;
    case WM_APP + 50:
        Sleep(1000); // busy once the window is hidden
        return 0;
    case WM_CLOSE:
        if (kind == kAsks)
            return 0;
        break;
    case WM_GETMINMAXINFO:
        if (kind == kLeast) {
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {200, 150};
            return 0;
        }
        break;
    case WM_SETTEXT:
        if (kind == kSlow)
            Sleep(3000);
        break;
    case WM_DESTROY:
        if (wnd == first)
            PostQuitMessage(0);
        break;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

HWND MakeActWindow(const wchar_t* text, LONG_PTR kind, int x, int y, HWND parent = nullptr)
{
    HWND wnd = CreateWindowExW(0, L"ActFixture", text, parent ? 0 : WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, 300, 200,
                               parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(wnd, GWLP_USERDATA, kind);
    if (!first)
        first = wnd;
    return wnd;
}

DWORD WINAPI SlowThread(void* made)
{
    MakeActWindow(L"Slow", kSlow, 600, 500);
    SetEvent(static_cast<HANDLE>(made));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

void MakeActingWindows()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = ActProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"ActFixture";
    RegisterClassW(&wc);
    MakeActWindow(L"Twin 1", kPlain, 700, 100);
    MakeActWindow(L"Twin 2", kPlain, 740, 140);
    MakeActWindow(L"Asks", kAsks, 780, 180);
    MakeActWindow(L"Closes", kPlain, 820, 220);
    MakeActWindow(L"Least", kLeast, 860, 260);
    MakeActWindow(L"act worker", kPlain, 0, 0, HWND_MESSAGE);
    HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (HANDLE thread = CreateThread(nullptr, 0, SlowThread, made, 0, nullptr)) {
        WaitForSingleObject(made, 10000);
        CloseHandle(thread);
    }
    CloseHandle(made);
}

void MakeProgramWindows()
{
    HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (HANDLE thread = CreateThread(nullptr, 0, SecondThread, made, 0, nullptr)) {
        WaitForSingleObject(made, 10000);
        CloseHandle(thread);
    }
    CloseHandle(made);
    HWND root = Make(L"ProgramFixture", WS_OVERLAPPEDWINDOW, 820, 100, 400, 300, nullptr);
    Make(L"child", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 300, 200, root);
    Make(L"owned", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 820, 600, 200, 100, root);
    Make(L"hidden top", WS_OVERLAPPEDWINDOW, 820, 750, 200, 100, nullptr);
    Make(L"worker", 0, 0, 0, 0, 0, HWND_MESSAGE);
    // Shown last: once it shows, every window is there.
    ShowWindow(root, SW_SHOW);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    const std::string mode = commandLine;
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"PickFixture";
    RegisterClassW(&wc);

    const bool hang = mode == "hang";
    if (mode == "big")
        MakeBigTree();
    else if (mode == "many")
        MakeManyTopLevelWindows();
    else if (mode == "codepage")
        Make(std::to_wstring(GetACP()).c_str(), WS_CHILD | WS_VISIBLE, 10, 10, 100, 30,
             Make(L"CodePageFixture", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 820, 100, 400, 300, nullptr));
    else if (mode == "copy")
        MakeCopyWindows();
    else if (mode == "group")
        MakeGroupWindows();
    else if (mode == "programs")
        MakeProgramWindows();
    else if (mode == "acting")
        MakeActingWindows();
    else if (mode == "unicode")
        MakeUnicodeWindows();
    else if (mode == "picture")
        MakePictureWindows();
    else if (mode == "messages")
        MakeMessageWindows();
    else if (mode == "vanish") {
        // Made last, "VanishFixture" is above the other, and listed first.
        vanishing = Make(L"vanishing", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 860, 140, 300, 200, nullptr);
        first = Make(L"VanishFixture", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 820, 100, 300, 200, nullptr);
    } else
        MakePickWindows(hang);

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
