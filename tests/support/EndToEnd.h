#pragma once
// The real program beside a fixture program, each a process of its own, as
// the end-to-end tests drive them: what they look for among the fixture's
// windows, the keys they press, the clipboard and tips they read.

#include "support/Desktop.h"
#include "support/RemoteControls.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace endtoend {

// The first child of `parent` whose text is `text`; null when none.
HWND ChildByText(HWND parent, const std::wstring& text);
// A top-level window that `owner` owns, the first with `text` when one is
// given; null when none.
HWND OwnedWindow(HWND owner, const wchar_t* text = nullptr);
// The visible top-level windows of a process with a class name.
std::vector<HWND> ShownWindowsOfClass(DWORD processId, const wchar_t* className);
// What a tip control shows: asked of the control itself (GetWindowText
// would give the caption kept for a window of another process).
std::wstring TipText(HWND tip);
// The window that has the keyboard focus in a form's thread.
HWND FocusOf(HWND form);
// The node of a window in another program's tree; an empty node when none.
remote::Node NodeOf(HWND tree, HWND wnd);
// The window of the tree's selected node; 0 when none is selected.
std::uintptr_t SelectedWindow(HWND tree);

// The entries of the tree's context menu, each of one height.
enum class TreeMenuEntry {
    Highlight,
    Copy,
    Refresh,
    ByProgram,
    OnlyThisProgram,
    LogMessages,
    Properties,
    Find,
    ShowDetails,
    Window,
    Count
};

// A right click at a screen point, then a click on the tree's context menu
// entry `entry` once the program's menu shows; false when no menu showed.
bool ChooseTreeMenuEntry(DWORD processId, POINT at, TreeMenuEntry entry);

// The entries of the "Window" submenu, each of one height.
enum class WindowMenuEntry {
    Front,
    Show,
    Hide,
    Minimize,
    Maximize,
    Restore,
    Enable,
    Disable,
    Topmost,
    NoTopmost,
    Close,
    Undo,
    Changes,
    Edit,
    CopyPicture,
    SavePicture,
    Count
};
// A right click at a screen point, then "Window", the last of the context
// menu's `menuEntries` entries, then `entry` in its submenu; false when a
// menu did not show.
bool ChooseWindowMenuEntry(DWORD processId, POINT at, int menuEntries, WindowMenuEntry entry);
// A double click at a screen point.
void DoubleClickAt(POINT at);

// Keys as xdotool names them ("ctrl+c", "shift+F10 Up Return").
void Keys(const std::string& keys);

// What the clipboard holds as CF_UNICODETEXT; empty while none.
std::wstring ClipboardText();
void EmptyTheClipboard();
// The clipboard's text once there is some.
std::wstring WaitForClipboardText();

// The fixture program in its "hang" mode: its thread has stopped taking
// messages once Hung() is true.
struct HungProgram {
    desktop::Program program{L"wintree_fixture.exe", L"HungFixture", L"hang"};
    HWND root = program.MainWindow();
    HWND child = FindWindowExW(root, nullptr, nullptr, L"child");
    HWND grandchild = FindWindowExW(child, nullptr, nullptr, L"grandchild");

    // Waits until the program no longer answers; false when it still does.
    bool Hung() const;
};

// Puts the pointer on the middle of `wnd` and waits until the system finds
// `wnd` under it.
bool PointerOver(HWND wnd);

// Removes the program's settings; made before the program starts, so that
// an earlier test that failed part way cannot change what a test sees.
struct FreshSettings {
    FreshSettings();
};

// The program started fresh, with no settings left by an earlier run, and
// a fixture program beside it.
class Programs : public ::testing::Test {
protected:
    Programs(const std::wstring& fixtureCaption, const std::wstring& fixtureMode);

    // A pick at cursor with the pointer `dx`, `dy` from the middle of `wnd`:
    // the tree holds the fixture's windows, the window under the pointer is
    // selected and the tree has the focus.
    void PickOver(HWND wnd, int dx, int dy);
    remote::Node NodeOf(HWND wnd) const { return endtoend::NodeOf(controls.tree, wnd); }
    // The middle of the window's node in the program's tree, on the screen.
    POINT NodePoint(HWND wnd) const;
    std::uintptr_t Selected() const { return SelectedWindow(controls.tree); }

private:
    FreshSettings fresh_;

protected:
    desktop::Program fixtureProgram;
    desktop::Program program;
    remote::MainWindow controls{program.MainWindow()};
    HWND root = fixtureProgram.MainWindow();
};

} // namespace endtoend
