#include "gui/ProgramNodes.h"

#include "core/ProgramWindows.h"

#include <string>
#include <vector>

namespace ProgramNodes {

namespace {

// A node that stands for no window: its text is its whole label.
WindowNodes::Node Caption(std::wstring text)
{
    WindowNodes::Node node;
    node.text = std::move(text);
    return node;
}

} // namespace

int Fill(WindowNodes& nodes, std::optional<DWORD> onlyProcess, const std::function<void(toolkit::TreeNode)>& added)
{
    toolkit::TreeView& tree = nodes.Tree();
    const std::vector<ProgramWindows::Program> programs = ProgramWindows::ListPrograms(onlyProcess);
    // Every window is named first, and one gone by then has no node, as
    // "EnumMostTop" leaves out a root gone while it was named.
    std::vector<WindowNodes::Node> listed;
    const auto name = [&](const SubTreeWalk::WalkNode& window) {
        WindowNodes::Node node;
        node.window = window.window;
        node.owned = window.owned;
        node.hidden = window.hidden;
        node.titled = true;
        node.className = window.className;
        node.text = WindowText::GetWndText(window.window);
        listed.push_back(std::move(node));
    };
    for (const auto& program : programs)
        for (const auto& thread : program.threads) {
            for (const auto& window : thread.windows)
                name(window);
            for (const auto& window : thread.messageOnly)
                name(window);
        }
    size_t next = 0;
    tree.Clear();
    const auto addWindows = [&](toolkit::TreeNode parent, const std::vector<SubTreeWalk::WalkNode>& windows) {
        for (size_t i = 0; i < windows.size(); ++i) {
            const WindowNodes::Node& node = listed[next++];
            if (IsWindow(node.window))
                added(nodes.AddChild(parent, node));
        }
    };
    for (const auto& program : programs) {
        const toolkit::TreeNode programNode = nodes.AddRoot(Caption(ProgramWindows::ProgramText(program)));
        for (const auto& thread : program.threads) {
            const toolkit::TreeNode threadNode =
                nodes.AddChild(programNode, Caption(ProgramWindows::ThreadText(thread.threadId)));
            addWindows(threadNode, thread.windows);
            if (!thread.messageOnly.empty())
                addWindows(nodes.AddChild(threadNode, Caption(ProgramWindows::MessageOnlyText())), thread.messageOnly);
        }
        tree.ExpandAll(programNode);
    }
    return static_cast<int>(programs.size());
}

bool StartsWalk(const WindowNodes& nodes, toolkit::TreeNode node)
{
    if (!nodes.Window(node))
        return false;
    const toolkit::TreeNode parent = nodes.Tree().Parent(node);
    return !parent || !nodes.Window(parent);
}

toolkit::TreeNode ListedNode(const WindowNodes& nodes, HWND wnd)
{
    const HWND top = GetAncestor(wnd, GA_ROOT);
    for (const toolkit::TreeNode node : nodes.NodesOf(top))
        if (nodes.Tree().Parent(node) && StartsWalk(nodes, node))
            return node;
    return {};
}

DWORD ProcessOf(const WindowNodes& nodes, toolkit::TreeNode node)
{
    HWND wnd = nodes.Window(node);
    nodes.Tree().ForEachInSubtree(node, [&](toolkit::TreeNode below, int) {
        if (!wnd)
            wnd = nodes.Window(below);
    });
    DWORD processId = 0;
    if (wnd)
        GetWindowThreadProcessId(wnd, &processId);
    return processId;
}

} // namespace ProgramNodes
