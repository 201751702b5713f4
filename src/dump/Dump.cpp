#include "dump/Dump.h"

#include "base/Error.h"
#include "base/Text.h"
#include "base/Version.h"
#include "base/WholeFile.h"
#include "core/SubTreeWalk.h"
#include "core/Texts.h"
#include "core/WindowAtPoint.h"
#include "core/WindowFacts.h"
#include "core/WindowSearch.h"
#include "core/WindowTree.h"
#include "dump/ActCommand.h"
#include "dump/CommandLine.h"
#include "dump/Report.h"
#include "dump/TreeWriter.h"

#include <algorithm>
#include <optional>
#include <variant>
#include <vector>

namespace Dump {

namespace {

// A root and its whole subtree, as selecting the root builds it. A root that
// is gone by now is left out, as the walk leaves out the windows that are.
void WriteTree(TreeWriter& writer, HWND root)
{
    Node node;
    node.window = root;
    node.hidden = !IsWindowVisible(root);
    node.className = WindowTree::GetWndClassName(root);
    if (node.className.empty())
        return;
    node.text = WindowTree::RootText(root);
    writer.Add(node);
    WindowTree::WalkSubTree(root, [&](const WindowTree::WalkNode& found) {
        writer.Add({found.depth, found.window, found.Text(), found.className, found.owned, found.hidden});
    });
}

Node NodeOf(const WindowTree::WalkNode& found)
{
    if (found.depth == 0)
        return {0, found.window, WindowTree::RootText(found.window), found.className, false, found.hidden};
    return {found.depth, found.window, found.Text(), found.className, found.owned, found.hidden};
}

// The windows that match, each under its ancestors from its root (written
// once each, before the first match below them). False when none matches.
bool WriteMatches(TreeWriter& writer, const std::wstring& text)
{
    WindowTree::WindowQuery query(text);
    std::vector<Node> path; // the nodes from the root down to the window in hand
    size_t written = 0;     // how many of them are written
    bool any = false;
    WindowTree::SearchDesktop(query, {}, [&](const WindowTree::WalkNode& found, bool match) {
        const auto depth = static_cast<size_t>(found.depth);
        path.resize(depth);
        written = std::min(written, depth);
        path.push_back(NodeOf(found));
        if (!match)
            return;
        any = true;
        path.back().match = true;
        for (; written < path.size(); ++written)
            writer.Add(path[written]);
    });
    return any;
}

} // namespace

Outcome Run(const std::vector<std::wstring>& args)
{
    const auto parsed = ParseCommandLine(args);
    if (const auto* usage = std::get_if<UsageError>(&parsed))
        return {2, {}, "wintree-dump: " + usage->message + "\n" + UsageHint};
    const Options& options = std::get<Options>(parsed);
    if (options.help)
        return {0, Usage, {}};
    if (options.version)
        return {0, "wintree-dump " WINTREE_VERSION_TEXT "\n", {}};
    if (!options.actions.empty())
        return RunActions(options);

    HWND target = nullptr;
    HWND root = nullptr;
    switch (options.scope) {
    case Options::Scope::Window:
        // Named by the handle the window manager gives it, whatever form was typed.
        target = WindowFacts::WindowHandle(options.window);
        if (!target)
            return NotAWindow(options.window);
        root = WindowTree::GetRootWindow(target);
        break;
    case Options::Scope::At:
        target = WindowTree::WindowAtPoint(options.at);
        root = WindowTree::GetRootWindow(target);
        if (!root)
            return Failed(base::ToUtf8(base::OwnText(texts::NotFound)));
        break;
    case Options::Scope::Desktop:
        break;
    }

    // Where the output goes is looked at before the walk, which may take
    // seconds: a place that cannot be written is refused at once.
    std::optional<base::OutputTarget> output;
    if (auto refused = OpenOutput(options.output, output))
        return std::move(*refused);

    // The whole dump is one action: a program that does not answer for its
    // windows' texts costs it one wait at most.
    WindowTree::ActionScope action;
    const std::unique_ptr<TreeWriter> writer = options.json ? MakeJsonWriter(target, options.details)
                                                                : MakeTextWriter(target, options.details);
    if (options.find) {
        if (!WriteMatches(*writer, *options.find))
            return Failed("no window matches " + base::FromWide(*options.find, CP_UTF8));
    } else if (root) {
        WriteTree(*writer, root);
    } else {
        WindowTree::TWindowList list;
        const int n = WindowTree::EnumTopWindows(list);
        for (int i = 1; i <= n; ++i)
            WriteTree(*writer, WindowTree::WindowAt(list, i));
    }
    std::string document = writer->Finish();

    if (!output)
        return {0, std::move(document), {}};
    try {
        output->Write(document);
    } catch (const base::Error& error) {
        return CannotWrite(*options.output, error);
    }
    return {};
}

} // namespace Dump
