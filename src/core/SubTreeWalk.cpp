#include "core/SubTreeWalk.h"

#include "core/WindowTree.h"

#include <algorithm>
#include <deque>

namespace SubTreeWalk {

namespace {

// A window whose subtree is being walked: its list of windows and how far
// its two passes (child windows, then owned windows) have come.
struct Level {
    HWND window = nullptr;
    bool ownedPass = false;
    // Whether the window is visible, as the system said when the walk came
    // to its child windows (asked only of a window that has some).
    bool visible = false;
    DWORD thread = 0; // the window's, when asked before its owned pass
    int count = 0;
    int next = 1;
    WindowTree::TWindowList list;
};

// A window is visible when it has WS_VISIBLE and its parent is visible,
// as the system defines visibility (the window and every parent up to the
// desktop have WS_VISIBLE; the desktop, a top-level window's parent, is
// visible): one question of the window where IsWindowVisible asks one for
// it and one for each of its parents. Nothing is asked of a window whose
// parent is hidden.
bool Visible(bool parentVisible, HWND wnd)
{
    return parentVisible && (GetWindowLongW(wnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

} // namespace

std::wstring WalkNode::Text() const
{
    std::wstring text = owned ? L"*" : L"";
    text += className;
    if (hidden)
        text += L'$';
    return text;
}

void WalkSubTree(HWND root, const std::function<void(const WalkNode&)>& visit)
{
    WindowTree::OwnedWindowIndex owned; // each thread listed once for the whole walk
    WalkSubTree(root, visit, owned);
}

void WalkSubTree(HWND root, const std::function<void(const WalkNode&)>& visit, WindowTree::OwnedWindowIndex& owned)
{
    // The levels in progress live on the heap: windows nest deeper than a
    // thread's stack could follow with a list of handles per level.
    std::deque<Level> levels; // grows and shrinks at the back: levels stay put
    // `parentVisible`: whether the window's parent is visible, as the walk
    // found it. The window's own style is asked again, after its node was
    // handed on: a window hidden or shown since counts for its children as
    // it now is.
    const auto enter = [&](HWND window, bool parentVisible, DWORD thread) {
        Level& level = levels.emplace_back();
        level.window = window;
        level.thread = thread;
        level.count = WindowTree::EnumChildWnds(level.list, window);
        level.visible = level.count > 0 && Visible(parentVisible, window);
    };
    // The root's own parents are none of the walk's: the system is asked.
    levels.emplace_back().window = root;
    levels.back().count = WindowTree::EnumChildWnds(levels.back().list, root);
    levels.back().visible = levels.back().count > 0 && IsWindowVisible(root);
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next > level.count) {
            if (level.ownedPass) {
                levels.pop_back();
                continue;
            }
            // The same list serves the owned pass.
            level.ownedPass = true;
            level.next = 1;
            level.count = level.thread ? owned.EnumOwnedWnds(level.list, level.window, level.thread)
                                       : owned.EnumOwnedWnds(level.list, level.window);
            continue;
        }
        WalkNode node;
        node.depth = static_cast<int>(levels.size());
        node.window = WindowTree::WindowAt(level.list, level.next++);
        node.owned = level.ownedPass;
        // An owned window is a top-level window, whose parent is the desktop.
        const bool parentVisible = level.ownedPass || level.visible;
        if (parentVisible) {
            node.style = static_cast<DWORD>(GetWindowLongW(node.window, GWL_STYLE));
            node.styleRead = true;
        }
        node.hidden = !(node.styleRead && (node.style & WS_VISIBLE));
        node.className = WindowTree::GetWndClassName(node.window);
        // Every window has a class name: none, and the window is gone (its
        // windows went with it).
        if (node.className.empty())
            continue;
        node.thread = GetWindowThreadProcessId(node.window, &node.process);
        visit(node);
        enter(node.window, parentVisible, node.thread);
    }
}

namespace {

// Whether `wnd` is among the first MaxWindows of a list the walk makes.
bool Listed(const WindowTree::TWindowList& list, int count, HWND wnd)
{
    for (int i = 1; i <= count; ++i)
        if (WindowTree::WindowAt(list, i) == wnd)
            return true;
    return false;
}

} // namespace

std::vector<WalkNode> WalkPath(HWND wnd)
{
    // From the window up: each window, and whether the walk finds it as an
    // owned window of the next one up.
    std::vector<std::pair<HWND, bool>> up;
    WindowTree::TWindowList list;
    for (HWND at = wnd; at;) {
        if (up.size() > 100000 || !IsWindow(at))
            return {}; // gone, or a loop of links that windows cannot make
        const HWND parent = GetAncestor(at, GA_PARENT);
        if (parent && parent != GetDesktopWindow()) {
            // A child window, found among its parent's children.
            if (!Listed(list, WindowTree::EnumChildWnds(list, parent), at))
                return {};
            up.emplace_back(at, false);
            at = parent;
            continue;
        }
        const HWND owner = GetWindow(at, GW_OWNER);
        if (!owner) {
            // A root, as "EnumMostTop" lists them, or a hidden one, as a
            // search goes through them after those.
            if (IsWindowVisible(at) && !Listed(list, WindowTree::EnumTopWindows(list), at))
                return {};
            up.emplace_back(at, false);
            break;
        }
        // An owned window, found among its owner's thread's windows.
        if (!Listed(list, WindowTree::EnumOwnedWnds(list, owner), at))
            return {};
        up.emplace_back(at, true);
        at = owner;
    }
    std::vector<WalkNode> path;
    for (auto step = up.rbegin(); step != up.rend(); ++step) {
        WalkNode node;
        node.depth = static_cast<int>(path.size());
        node.window = step->first;
        // The root's node is the root's, as "EnumMostTop" adds it.
        node.owned = path.empty() ? false : step->second;
        node.hidden = !IsWindowVisible(node.window);
        node.className = WindowTree::GetWndClassName(node.window);
        if (node.className.empty())
            return {};
        path.push_back(std::move(node));
    }
    return path;
}

} // namespace SubTreeWalk
