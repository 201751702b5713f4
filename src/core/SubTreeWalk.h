#pragma once
// The walk over a window's whole subtree, as the tree shows it: below each
// window first its child windows (top of the Z order first), then the windows
// it owns among the top-level windows of its own thread, each followed at
// once by its own subtree. The tree view and the command line both present
// what this one walk finds.

#include "core/WindowTree.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace SubTreeWalk {

struct WalkNode {
    int depth = 0; // 1 for the windows right below the walk's root
    HWND window = nullptr;
    bool owned = false;  // found as an owned window, not as a child window
    bool hidden = false; // not visible when it was found
    std::wstring className;
    // The window's thread and process (GetWindowThreadProcessId), which the
    // walk asks for the windows it owns: for a presenter that needs them
    // too (a window's text), so that they are asked once. 0 when not asked.
    DWORD thread = 0;
    DWORD process = 0;
    // The window's style, when the walk read it for its visibility (it
    // reads none below a hidden window).
    DWORD style = 0;
    bool styleRead = false;

    // The node's text in the tree: "*" for an owned window, the class name,
    // "$" for a hidden window.
    std::wstring Text() const;
};

// Hands every window below `root` to `visit`, depth first, before anything
// below it is asked for. Visibility is asked before the class name, and is
// what IsWindowVisible says, worked out as the system defines it: a
// window's own WS_VISIBLE and its parent's visibility (the root's asked of
// the system; an owned window's parent is the desktop). A parent's style is
// asked again when the walk comes to its children, after its node was
// handed on, so that a parent hidden or shown meanwhile counts as it then
// is; a window further up that changes during the walk counts as the walk
// found it. A window
// that no longer exists when the walk comes to it (it has no class name) is
// left out, and so is everything below it: the walk is a snapshot taken
// while windows may change, and writes no window that is gone as if it were
// there. An error raised by `visit` ends the walk. At most MaxWindows child
// windows and MaxWindows owned windows are taken for each window.
void WalkSubTree(HWND root, const std::function<void(const WalkNode&)>& visit);
// The same, for walks of many roots in one step: each thread's owned
// windows are listed once for all of them.
void WalkSubTree(HWND root, const std::function<void(const WalkNode&)>& visit, WindowTree::OwnedWindowIndex& owned);

// The nodes from a window's root down to the window, as "EnumMostTop" lists
// the root (depth 0) and WalkSubTree finds the windows below it, found by
// walking up from the window alone: no other window is asked anything.
// Empty when the tree would not hold the window: its root is not listed
// (hidden, or past the first MaxWindows), a link on the way is one the walk
// does not follow (an owned window of another thread than its owner's), a
// window on the way is past the first MaxWindows of its kind there, or one
// is gone.
std::vector<WalkNode> WalkPath(HWND wnd);

} // namespace SubTreeWalk
