#pragma once
// The tree "By program": one root per program, a node per thread below it,
// below each thread its top-level windows and its message-only group, as
// ProgramWindows::ListPrograms finds them. Program, thread and group nodes
// carry no window; each window node carries its window and, like a root of
// "EnumMostTop", has its subtree built when selected.

#include "gui/WindowNodes.h"

#include <windows.h>

#include <functional>
#include <optional>

namespace ProgramNodes {

// Empties the tree and fills it with every program that has windows, or
// with `onlyProcess` alone; `added` sees each window node added. A window
// gone while its node's text was read has no node. Returns the number of
// programs added.
int Fill(WindowNodes& nodes, std::optional<DWORD> onlyProcess, const std::function<void(toolkit::TreeNode)>& added);

// Whether the node's window is where a walk starts: a root of the tree, or
// a window right below a node that carries none (a thread or a group).
bool StartsWalk(const WindowNodes& nodes, toolkit::TreeNode node);

// The node of the listed window whose subtree holds `wnd` (the window's
// topmost parent); the null node when the tree does not show it.
toolkit::TreeNode ListedNode(const WindowNodes& nodes, HWND wnd);

// The process whose program the node stands in or belongs to: its window's,
// or for a program, thread or group node, that of the first window below
// it. 0 when none is known.
DWORD ProcessOf(const WindowNodes& nodes, toolkit::TreeNode node);

} // namespace ProgramNodes
