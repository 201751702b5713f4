#include "gui/ProgramNodes.h"

#include "core/ProgramWindows.h"

#include <string>
#include <vector>

namespace ProgramNodes {

namespace {

HWND WindowOf(const toolkit::TreeView& tree, toolkit::TreeNode node)
{
    return reinterpret_cast<HWND>(tree.Data(node));
}

std::uintptr_t DataOf(HWND wnd)
{
    return reinterpret_cast<std::uintptr_t>(wnd);
}

} // namespace

int Fill(toolkit::TreeView& tree, std::optional<DWORD> onlyProcess, const std::function<void(toolkit::TreeNode)>& added)
{
    const std::vector<ProgramWindows::Program> programs = ProgramWindows::ListPrograms(onlyProcess);
    // Every window is named first, and one gone by then has no node, as
    // "EnumMostTop" leaves out a root gone while it was named.
    struct Text {
        HWND window;
        std::wstring text;
    };
    std::vector<Text> texts;
    for (const auto& program : programs)
        for (const auto& thread : program.threads) {
            for (const auto& window : thread.windows)
                texts.push_back({window.window, ProgramWindows::ListedWindowText(window)});
            for (const auto& window : thread.messageOnly)
                texts.push_back({window.window, ProgramWindows::ListedWindowText(window)});
        }
    size_t next = 0;
    tree.Clear();
    const auto addWindows = [&](toolkit::TreeNode parent, const std::vector<SubTreeWalk::WalkNode>& windows) {
        for (size_t i = 0; i < windows.size(); ++i) {
            const Text& text = texts[next++];
            if (IsWindow(text.window))
                added(tree.AddChild(parent, text.text, DataOf(text.window)));
        }
    };
    for (const auto& program : programs) {
        const toolkit::TreeNode programNode = tree.AddRoot(ProgramWindows::ProgramText(program), 0);
        for (const auto& thread : program.threads) {
            const toolkit::TreeNode threadNode =
                tree.AddChild(programNode, ProgramWindows::ThreadText(thread.threadId), 0);
            addWindows(threadNode, thread.windows);
            if (!thread.messageOnly.empty())
                addWindows(tree.AddChild(threadNode, ProgramWindows::MessageOnlyText(), 0), thread.messageOnly);
        }
        tree.ExpandAll(programNode);
    }
    return static_cast<int>(programs.size());
}

bool StartsWalk(const toolkit::TreeView& tree, toolkit::TreeNode node)
{
    if (!WindowOf(tree, node))
        return false;
    const toolkit::TreeNode parent = tree.Parent(node);
    return !parent || !WindowOf(tree, parent);
}

toolkit::TreeNode ListedNode(const toolkit::TreeView& tree, HWND wnd)
{
    const HWND top = GetAncestor(wnd, GA_ROOT);
    const int count = tree.Count();
    for (int index = 0; index < count; ++index) {
        const toolkit::TreeNode node = tree.NodeAt(index);
        if (tree.Level(node) > 0 && WindowOf(tree, node) == top && StartsWalk(tree, node))
            return node;
    }
    return {};
}

DWORD ProcessOf(const toolkit::TreeView& tree, toolkit::TreeNode node)
{
    HWND wnd = WindowOf(tree, node);
    tree.ForEachInSubtree(node, [&](toolkit::TreeNode below, int) {
        if (!wnd)
            wnd = WindowOf(tree, below);
    });
    DWORD processId = 0;
    if (wnd)
        GetWindowThreadProcessId(wnd, &processId);
    return processId;
}

} // namespace ProgramNodes
