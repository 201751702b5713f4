#pragma once
// Questions to the window manager about other windows, and the property rows
// that give the answers as label/value pairs. A window's text is read by
// core/WindowText.h.
//
// Every answer is used as returned: a query that fails reads as 0 or as an
// empty string, and no routine here raises an error of its own. Nothing here
// keeps state, except the index of owned windows that one build keeps.
//
// Class names and texts are UTF-16, as the window manager and the windows
// hold them.

#include "core/WindowText.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace WindowTree {

inline constexpr int MaxWindows = 500;

// A list of windows, kept by its caller as a local: slot 0 holds the count n,
// slots 1..n the handles in the order found. A slot is pointer-sized, so it
// holds a whole window handle in the 32-bit and the 64-bit build alike.
using TWindowList = std::array<std::uintptr_t, MaxWindows + 1>;

inline HWND WindowAt(const TWindowList& list, int index)
{
    return reinterpret_cast<HWND>(list[static_cast<size_t>(index)]);
}

// The whole class name (the window manager allows up to 256 characters);
// empty for a window that no longer exists.
std::wstring GetWndClassName(HWND wnd);

// The "HANDLE" row's value for a window: "$%.8x (%d)" of the handle itself.
std::string HandleText(HWND wnd);

// "%s ...... %s": the class name and the window text, as a root node shows them.
std::wstring RootText(HWND wnd);
// The same for a root that may be hidden (found by a search, or hidden
// since): a hidden one is marked "$" after its class name, as a child is.
std::wstring RootText(HWND wnd, bool hidden);
// The text of a node that shows its window's text (a root, a window listed
// by program), from what was read: its head (the class name with its
// marks), " ...... ", the window's text.
std::wstring WithWindowText(std::wstring_view head, std::wstring_view text);

// The class names of one listing, each class's name asked once: a window is
// asked for its class's atom (one question, where GetClassName asks two:
// the atom, then its name), and only the first window of each atom for the
// name, which is GetClassName's. An atom stands for one name for as long
// as a window of its class is there.
class ClassNames {
public:
    std::wstring Of(HWND wnd);

private:
    std::unordered_map<ATOM, std::wstring> names_;
};

// A root as "EnumMostTop" names it (its class name and text), and whether its window was
// still there once named: one of another program that answered for its text
// was there when it answered, and nothing more is asked of it; of any other
// (one of this program, one gone or silent) the window manager is asked.
struct NamedRoot {
    std::wstring className;
    std::wstring text; // the window's own
    bool there = false;
};
NamedRoot NameRoot(HWND wnd, ClassNames& classNames);

// Receives a window's property rows one at a time: a label and the whole
// value, in the order the lists show them. Each value is read just before
// its row is handed on.
using RowSink = std::function<void(std::string_view label, std::wstring_view value)>;
// The 9 class rows and the 8 window rows of a window. `textFrom`, when given,
// is where the "TEXT" row's value came from.
void ClassRows(HWND wnd, const RowSink& row);
void WindowRows(HWND wnd, const RowSink& row, WindowText::TextFrom* textFrom = nullptr);

// What a caller that walked to the window holds of it already, so that its
// rows ask each value once: a document that writes every window's rows
// (wintree-dump's JSON) asks nothing twice.
struct HeldOfWindow {
    std::wstring_view className; // the "ClassName" row's value
    DWORD thread = 0;            // GetWindowThreadProcessId's answers, 0: not asked
    DWORD process = 0;
    std::optional<DWORD> style = std::nullopt; // the "STYLE" row's value, when read
};
// The same rows; "HWNDPARENT" and "ID" are read once each, for both of
// their forms, where WindowRows reads each form apart.
void ClassRows(HWND wnd, const RowSink& row, const HeldOfWindow& held);
void WindowRows(HWND wnd, const RowSink& row, WindowText::TextFrom* textFrom, const HeldOfWindow& held);

bool HasOwner(HWND wnd);

// The fill routines store at most MaxWindows handles, end the enumeration
// once the list is full, and return the number stored.
BOOL CALLBACK TopWindowProc(HWND wnd, LPARAM list);
// Visible top-level windows without an owner, in enumeration order.
int EnumTopWindows(TWindowList& list);
BOOL CALLBACK ThreadWindowProc(HWND wnd, LPARAM list);
// Top-level windows of the thread that created `wnd`.
int EnumThreadWnds(TWindowList& list, HWND wnd);
// Direct children of `wnd`, from the top of the Z order down.
int EnumChildWnds(TWindowList& list, HWND wnd);
// Windows that `wnd` owns among the top-level windows of its own thread.
int EnumOwnedWnds(TWindowList& list, HWND wnd);

// EnumOwnedWnds for many windows, as one build asks it of every node: each
// thread's top-level windows are listed, and asked for their owners, once,
// when the thread is first met; later answers come from that listing.
// Without it, a build of n nodes would list the thread n times and ask each
// of its windows for its owner n times (the bulk of a big build's time).
// Keep one only as long as one build: it does not see later changes.
class OwnedWindowIndex {
public:
    // As EnumOwnedWnds.
    int EnumOwnedWnds(TWindowList& list, HWND wnd);
    // The same, for a window whose thread the caller has asked already.
    int EnumOwnedWnds(TWindowList& list, HWND wnd, DWORD thread);

private:
    struct Listed {
        HWND window;
        HWND owner;
    };
    std::unordered_map<DWORD, std::vector<Listed>> threads_;
};

// The topmost ancestor: parents first, then owners (never parents again).
HWND GetRootWindow(HWND wnd);

} // namespace WindowTree
