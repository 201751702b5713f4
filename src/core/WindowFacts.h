#pragma once
// What there is to know about one window beyond its property rows: where it
// is, its state, its styles by name, its relations, its process and thread,
// its DPI, its window props and its class. Gathered by one routine,
// Gather, and handed on as data: the node tips, the properties window and
// the command line's details all present these facts through one table
// (FactTable.h), so that they never disagree. Like the other queries, nothing here raises an error of its
// own: what cannot be read is said to be so.

#include "core/WindowTree.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace WindowFacts {

// The window's rectangle on the screen, cut to the virtual screen (every
// monitor). False, with `place` untouched, for a window that is gone,
// hidden, of no size or wholly off the screen: there is nothing to point at.
bool ShownPlace(HWND wnd, RECT& place);

// The handle that the window manager gives the window that `typed` names.
// The window manager ignores some bits of a handle, so several numbers name
// one window (for $00010062 also $62, $FFFF0062, $100010062); the tree and
// the rows speak of the one it gives. Null when `typed` names no window.
HWND WindowHandle(HWND typed);

// The full path of the program that runs a process; empty when the process
// cannot be asked. Never waits on that program.
std::optional<std::wstring> ProcessImagePath(DWORD processId);
// Its file name, without the folder; empty when it cannot be read.
std::wstring ProcessImageName(DWORD processId);

// The program paths of processes, each asked once: a dump of thousands of
// windows of a few processes opens each process once, not once a window.
class ProcessImages {
public:
    const std::optional<std::wstring>& Path(DWORD processId);
    // As ProcessImageName, from the path asked once.
    std::wstring Name(DWORD processId);

private:
    std::unordered_map<DWORD, std::optional<std::wstring>> paths_;
};

// Rectangles in physical pixels, whatever the calling program declared:
// the thread sees every window per monitor while one of these lives.
class PhysicalPixels {
public:
    PhysicalPixels();
    PhysicalPixels(const PhysicalPixels&) = delete;
    PhysicalPixels& operator=(const PhysicalPixels&) = delete;
    ~PhysicalPixels();

private:
    HANDLE previous_ = nullptr; // the thread's DPI awareness context before
};

enum class DpiAwareness { Unknown, Unaware, System, PerMonitor, PerMonitorV2, UnawareGdiScaled };

// A window's prop (SetProp): its name, or "#<atom>" for an atom that has
// no name, and its value.
struct WindowProp {
    std::wstring name;
    std::uintptr_t value = 0;
};

struct Facts {
    HWND window = nullptr;
    bool exists = false; // the rest is empty when the window is gone

    std::wstring text;
    std::wstring className;

    // Screen coordinates, in physical pixels.
    RECT rect{};
    RECT clientRect{};
    // For a child window: its rectangle in its parent's client area.
    bool child = false;
    RECT rectInParent{};

    bool visible = false;
    bool enabled = false;
    bool minimized = false;
    bool maximized = false;
    bool unicode = false;
    bool topmost = false;

    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD classStyle = 0;
    std::vector<std::string> styleNames;
    std::vector<std::string> exStyleNames;
    std::vector<std::string> classStyleNames;

    HWND parent = nullptr; // a child's parent; null for a top-level window
    HWND owner = nullptr;
    HWND root = nullptr;      // GetAncestor GA_ROOT
    HWND rootOwner = nullptr; // GetAncestor GA_ROOTOWNER
    HWND previous = nullptr;  // in Z order
    HWND next = nullptr;
    HWND firstChild = nullptr;

    DWORD processId = 0;
    DWORD threadId = 0;
    std::optional<std::wstring> processImage; // the full path; empty: not readable

    std::optional<UINT> dpi; // empty: the system cannot tell
    DpiAwareness dpiAwareness = DpiAwareness::Unknown;

    std::vector<WindowProp> props;

    ATOM classAtom = 0;
    // The class's menu name: the name, "#<id>" for a resource number, empty
    // for none; not known when it lies in another process's memory.
    std::optional<std::wstring> menuName;
    std::uintptr_t icon = 0;
    std::uintptr_t smallIcon = 0;
    std::uintptr_t cursor = 0;
    HMENU menu = nullptr; // a top-level window's menu bar
};

// Everything above about a window, asked at the moment; the processes'
// paths through `images`.
Facts Gather(HWND wnd, ProcessImages& images);
Facts Gather(HWND wnd);
// The same, with the window manager's copy of the text: the window's
// program is asked nothing, so this never waits on it (a change posted to a
// busy program reads what it is before and after this way).
Facts GatherUnasked(HWND wnd);

// Only what the tip beside the crosshair tells: the class name, the text
// and the rectangle; nothing else is asked of the window.
Facts GatherBrief(HWND wnd);

// The file name of a program's path, without the folder; empty for none.
std::wstring FileName(const std::optional<std::wstring>& path);

} // namespace WindowFacts
