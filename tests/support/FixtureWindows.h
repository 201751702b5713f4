#pragma once
// Real windows for the tests: a plain window class with known class values,
// and owners of the windows that a test creates.

#include "toolkit/ListView.h"
#include "toolkit/Window.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fixture {

// The fixture class's known values.
inline constexpr int kClassExtra = 4;
inline constexpr int kWindowExtra = 255;
inline constexpr UINT kClassStyle = CS_DBLCLKS | CS_HREDRAW;
inline constexpr INT_PTR kBrush = COLOR_WINDOW + 1;

// Registered once per process with RegisterClassA.
const char* ClassName();
WNDPROC ClassProc();
HICON ClassIcon();
HCURSOR ClassCursor();

// A window of the fixture class (or another class). For a child, `parent`
// is its parent; for a top-level window it is its owner.
base::UniqueWindow Make(DWORD style, HWND parent = nullptr, const char* text = "", const char* className = nullptr,
                        HMENU idOrMenu = nullptr);

inline base::UniqueWindow Child(HWND parent, const char* text = "", DWORD extra = WS_VISIBLE)
{
    return Make(WS_CHILD | extra, parent, text);
}
inline base::UniqueWindow TopLevel(bool visible, HWND owner = nullptr, const char* text = "")
{
    return Make(WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), owner, text);
}

// A window handle as a tree node's data word.
inline std::uintptr_t Data(HWND wnd)
{
    return reinterpret_cast<std::uintptr_t>(wnd);
}

// A thread of its own with a message loop, on which a test makes and
// destroys windows. Its windows go when it ends.
class WindowThread {
public:
    WindowThread();
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;
    ~WindowThread();

    // Runs `work` on the thread and waits for it, handling the calling
    // thread's messages meanwhile.
    void Run(const std::function<void()>& work);
    // A visible top-level window made on the thread, owned by `owner`.
    HWND TopLevel(HWND owner, const char* text = "");

private:
    DWORD id_ = 0;
    HANDLE ready_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// A parent window with a two-column report list view, as the program's lists are.
struct ReportList {
    ReportList();
    base::UniqueWindow parent;
    std::unique_ptr<toolkit::ListView> list;
};

// What the list view shows in a cell, read from the control itself.
std::wstring CellText(const toolkit::ListView& list, int row, int column);

// The number formats, computed independently of the code under test.
std::string Hex(unsigned long long value);
std::string HexDec(unsigned long long value, long long decimal);
// The "HANDLE" row's value for a window: its handle in both forms.
std::string HandleRow(HWND wnd);

void PumpMessages();

// Counts the text requests (WM_GETTEXT) that the given windows of this
// thread get, while it lives.
class TextRequests {
public:
    explicit TextRequests(std::initializer_list<HWND> windows);
    ~TextRequests();
    TextRequests(const TextRequests&) = delete;
    TextRequests& operator=(const TextRequests&) = delete;
    int count = 0;

private:
    std::vector<HWND> windows_;
};

} // namespace fixture
