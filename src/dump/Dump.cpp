#include "dump/Dump.h"

#include "base/Error.h"
#include "base/Text.h"
#include "base/Version.h"
#include "base/WholeFile.h"
#include "core/ProgramWindows.h"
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
        Node walked{found.depth, found.window, found.Text(), found.className, found.owned, found.hidden};
        walked.thread = found.thread;
        walked.process = found.process;
        if (found.styleRead)
            walked.style = found.style;
        writer.Add(walked);
    });
}

Node NodeOf(const WindowTree::WalkNode& found)
{
    if (found.depth == 0)
        return {0, found.window, WindowTree::RootText(found.window), found.className, false, found.hidden};
    Node node{found.depth, found.window, found.Text(), found.className, found.owned, found.hidden};
    node.thread = found.thread;
    node.process = found.process;
    if (found.styleRead)
        node.style = found.style;
    return node;
}

// Writes the nodes that match, each under the nodes above it (written once
// each, before the first match below them), as a walk hands them on.
class MatchesWriter {
public:
    explicit MatchesWriter(TreeWriter& writer) : writer_(writer) {}

    void See(Node node, bool match)
    {
        const auto depth = static_cast<size_t>(node.depth);
        path_.resize(depth);
        written_ = std::min(written_, depth);
        path_.push_back(std::move(node));
        if (!match)
            return;
        any_ = true;
        path_.back().match = true;
        for (; written_ < path_.size(); ++written_)
            writer_.Add(path_[written_]);
    }

    // False when none matched.
    bool Any() const { return any_; }

private:
    TreeWriter& writer_;
    std::vector<Node> path_; // the nodes from the top down to the node in hand
    size_t written_ = 0;     // how many of them are written
    bool any_ = false;
};

// The windows that match, each under its ancestors from its root. False
// when none matches.
bool WriteMatches(TreeWriter& writer, const std::wstring& text)
{
    WindowTree::WindowQuery query(text);
    MatchesWriter matches(writer);
    WindowTree::SearchDesktop(query, {}, [&](const WindowTree::WalkNode& found, bool match) {
        matches.See(NodeOf(found), match);
    });
    return matches.Any();
}

// A node of the tree by program: a program's, a thread's or a group's line,
// a listed window as a root of its own walk, or a window below one.
Node NodeOf(const WindowTree::ListingNode& at)
{
    using WindowTree::ListingPart;
    const WindowTree::WalkNode& found = at.node;
    Node node;
    node.depth = found.depth;
    node.part = at.part;
    switch (at.part) {
    case ListingPart::Program:
        node.text = WindowTree::ProgramText(*at.program);
        node.id = at.program->processId;
        node.image = at.program->image;
        return node;
    case ListingPart::Thread:
        node.text = WindowTree::ThreadText(at.thread->threadId);
        node.id = at.thread->threadId;
        return node;
    case ListingPart::MessageOnlyGroup:
        node.text = WindowTree::MessageOnlyText();
        return node;
    case ListingPart::Window:
        break;
    }
    node.window = found.window;
    node.text = found.window == at.listed ? WindowTree::ListedWindowText(found) : found.Text();
    node.className = found.className;
    node.owned = found.owned;
    node.hidden = found.hidden;
    return node;
}

// The tree by program, or with `find` only its windows that match, each
// under its program, thread and ancestors. False when `find` matches none.
bool WriteByProgram(TreeWriter& writer, const std::vector<WindowTree::ProgramWindows>& programs,
                    const std::optional<std::wstring>& find)
{
    if (!find) {
        WindowTree::WalkPrograms(programs, [&](const WindowTree::ListingNode& at) { writer.Add(NodeOf(at)); });
        return true;
    }
    WindowTree::WindowQuery query(*find);
    MatchesWriter matches(writer);
    WindowTree::WalkPrograms(programs, [&](const WindowTree::ListingNode& at) {
        const bool window = at.part == WindowTree::ListingPart::Window;
        matches.See(NodeOf(at), window && query.Matches(at.node));
    });
    return matches.Any();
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

    // The whole dump is one step: a program that does not answer for its
    // windows' texts costs it one wait at most.
    WindowTree::WaitScope scope;
    const std::unique_ptr<TreeWriter> writer = options.json
                                                   ? MakeJsonWriter(target, options.details, options.byProgram)
                                                   : MakeTextWriter(target, options.details);
    if (options.byProgram) {
        const auto programs = WindowTree::ListPrograms(options.processId);
        if (options.processId && programs.empty())
            return Failed("process " + std::to_string(*options.processId) + " has no window");
        if (!WriteByProgram(*writer, programs, options.find))
            return Failed("no window matches " + base::Utf8(*options.find));
    } else if (options.find) {
        if (!WriteMatches(*writer, *options.find))
            return Failed("no window matches " + base::Utf8(*options.find));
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
