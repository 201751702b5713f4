#include "core/SubTreeWalk.h"

#include "core/WindowTree.h"

#include <deque>

namespace WindowTree {

namespace {

// A window whose subtree is being walked: its list of windows and how far
// its two passes (child windows, then owned windows) have come.
struct Level {
    HWND window = nullptr;
    bool ownedPass = false;
    int count = 0;
    int next = 1;
    TWindowList list;
};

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
    // The levels in progress live on the heap: windows nest deeper than a
    // thread's stack could follow with a list of handles per level.
    std::deque<Level> levels; // grows and shrinks at the back: levels stay put
    OwnedWindowIndex owned;   // each thread listed once for the whole walk
    const auto enter = [&](HWND window) {
        Level& level = levels.emplace_back();
        level.window = window;
        level.count = EnumChildWnds(level.list, window);
    };
    enter(root);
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
            level.count = owned.EnumOwnedWnds(level.list, level.window);
            continue;
        }
        WalkNode node;
        node.depth = static_cast<int>(levels.size());
        node.window = WindowAt(level.list, level.next++);
        node.owned = level.ownedPass;
        node.hidden = !IsWindowVisible(node.window);
        node.className = GetWndClassName(node.window);
        // Every window has a class name: none, and the window is gone (its
        // windows went with it).
        if (node.className.empty())
            continue;
        visit(node);
        enter(node.window);
    }
}

} // namespace WindowTree
