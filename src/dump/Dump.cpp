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
#include "dump/CaptureCommand.h"
#include "dump/CommandLine.h"
#include "dump/Report.h"
#include "dump/TreeWriter.h"

#include <algorithm>
#include <atomic>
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
    node.text = WindowTree::RootText(root, node.hidden);
    writer.Add(node);
    SubTreeWalk::WalkSubTree(root, [&](const SubTreeWalk::WalkNode& found) {
        Node walked{found.depth, found.window, found.Text(), found.className, found.owned, found.hidden};
        walked.thread = found.thread;
        walked.process = found.process;
        if (found.styleRead)
            walked.style = found.style;
        writer.Add(walked);
    });
}

Node NodeOf(const SubTreeWalk::WalkNode& found)
{
    if (found.depth == 0)
        return {0,     found.window, WindowTree::RootText(found.window, found.hidden), found.className,
                false, found.hidden};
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
    // With `max`, the first `max` matches alone.
    MatchesWriter(TreeWriter& writer, std::optional<unsigned long> max) : writer_(writer), max_(max) { }

    void See(Node node, bool match)
    {
        if (Full())
            return;
        const auto depth = static_cast<size_t>(node.depth);
        path_.resize(depth);
        written_ = std::min(written_, depth);
        path_.push_back(std::move(node));
        if (!match)
            return;
        any_ = true;
        ++matches_;
        path_.back().match = true;
        for (; written_ < path_.size(); ++written_)
            writer_.Add(path_[written_]);
    }

    // False when none matched.
    bool Any() const { return any_; }
    // The matches asked for are written: the rest of the walk is not.
    bool Full() const { return max_ && matches_ >= *max_; }

private:
    TreeWriter& writer_;
    std::optional<unsigned long> max_;
    unsigned long matches_ = 0;
    std::vector<Node> path_; // the nodes from the top down to the node in hand
    size_t written_ = 0;     // how many of them are written
    bool any_ = false;
};

// The windows that match, each under its ancestors from its root. False
// when none matches.
bool WriteMatches(TreeWriter& writer, const std::wstring& text, std::optional<unsigned long> max)
{
    WindowSearch::WindowQuery query(text);
    MatchesWriter matches(writer, max);
    std::atomic<bool> full{false};
    WindowSearch::SearchDesktop(
        query, {},
        [&](const SubTreeWalk::WalkNode& found, bool match) {
            matches.See(NodeOf(found), match);
            full = matches.Full();
        },
        &full);
    return matches.Any();
}

// A node of the tree by program: a program's, a thread's or a group's line,
// a listed window as a root of its own walk, or a window below one.
Node NodeOf(const ProgramWindows::ListingNode& at)
{
    using ProgramWindows::ListingPart;
    const SubTreeWalk::WalkNode& found = at.node;
    Node node;
    node.depth = found.depth;
    node.part = at.part;
    switch (at.part) {
    case ListingPart::Program:
        node.text = ProgramWindows::ProgramText(*at.program);
        node.id = at.program->processId;
        node.image = at.program->image;
        return node;
    case ListingPart::Thread:
        node.text = ProgramWindows::ThreadText(at.thread->threadId);
        node.id = at.thread->threadId;
        return node;
    case ListingPart::MessageOnlyGroup:
        node.text = ProgramWindows::MessageOnlyText();
        return node;
    case ListingPart::Window:
        break;
    }
    node.window = found.window;
    node.text = found.window == at.listed ? ProgramWindows::ListedWindowText(found) : found.Text();
    node.className = found.className;
    node.owned = found.owned;
    node.hidden = found.hidden;
    return node;
}

// The tree by program, or with `find` only its windows that match, each
// under its program, thread and ancestors. False when `find` matches none.
bool WriteByProgram(TreeWriter& writer, const std::vector<ProgramWindows::Program>& programs,
                    const std::optional<std::wstring>& find, std::optional<unsigned long> max)
{
    if (!find) {
        ProgramWindows::WalkPrograms(programs, [&](const ProgramWindows::ListingNode& at) { writer.Add(NodeOf(at)); });
        return true;
    }
    WindowSearch::WindowQuery query(*find);
    MatchesWriter matches(writer, max);
    ProgramWindows::WalkPrograms(programs, [&](const ProgramWindows::ListingNode& at) {
        const bool window = at.part == ProgramWindows::ListingPart::Window;
        matches.See(NodeOf(at), window && query.Matches(at.node));
    });
    return matches.Any();
}

// Feeds the same nodes to the text and the JSON writer: both forms of one
// walk, for a question asked of the server.
class BothForms : public TreeWriter {
public:
    BothForms(TreeWriter& text, TreeWriter& json) : text_(text), json_(json) { }
    void Add(const Node& node) override
    {
        text_.Add(node);
        json_.Add(node);
    }
    void LeftOut(size_t count) override
    {
        text_.LeftOut(count);
        json_.LeftOut(count);
    }
    std::string Finish() override { return {}; }

private:
    TreeWriter& text_;
    TreeWriter& json_;
};

// Hands on the nodes down to --depth and no more than --max-nodes of them,
// and counts the others.
class Limited : public TreeWriter {
public:
    Limited(TreeWriter& writer, std::optional<unsigned long> depth, std::optional<unsigned long> nodes)
        : writer_(writer), depth_(depth), nodes_(nodes)
    {
    }
    void Add(const Node& node) override
    {
        if ((depth_ && static_cast<unsigned long>(node.depth) > *depth_) || (nodes_ && passed_ >= *nodes_)) {
            ++leftOut_;
            return;
        }
        ++passed_;
        writer_.Add(node);
    }
    void LeftOut(size_t count) override { writer_.LeftOut(count); }
    std::string Finish() override { return {}; }
    size_t Count() const { return leftOut_; }

private:
    TreeWriter& writer_;
    std::optional<unsigned long> depth_;
    std::optional<unsigned long> nodes_;
    unsigned long passed_ = 0;
    size_t leftOut_ = 0;
};

} // namespace

std::variant<TreeQuestion, Outcome> AimTree(const Options& options)
{
    TreeQuestion question;
    switch (options.scope) {
    case Options::Scope::Window:
        // Named by the handle the window manager gives it, whatever form was typed.
        question.target = WindowFacts::WindowHandle(options.window);
        if (!question.target)
            return NotAWindow(options.window);
        question.root = WindowTree::GetRootWindow(question.target);
        break;
    case Options::Scope::At:
        question.target = WindowAtPoint::Picked(options.at);
        question.root = WindowTree::GetRootWindow(question.target);
        if (!question.root)
            return Failed(base::ToUtf8(base::OwnText(texts::NotFound)));
        break;
    case Options::Scope::Desktop:
        break;
    }
    return question;
}

std::optional<Outcome> WalkTree(const Options& options, const TreeQuestion& question, TreeWriter& writer)
{
    Limited limited(writer, options.depth, options.maxNodes);
    TreeWriter& to = options.depth || options.maxNodes ? limited : writer;
    if (options.byProgram) {
        const auto programs = ProgramWindows::ListPrograms(options.processId);
        if (options.processId && programs.empty())
            return Failed("process " + std::to_string(*options.processId) + " has no window");
        if (!WriteByProgram(to, programs, options.find, options.max))
            return Failed("no window matches " + base::Utf8(*options.find));
    } else if (options.find) {
        if (!WriteMatches(to, *options.find, options.max))
            return Failed("no window matches " + base::Utf8(*options.find));
    } else if (question.root) {
        WriteTree(to, question.root);
    } else {
        WindowTree::TWindowList list;
        const int n = WindowTree::EnumTopWindows(list);
        for (int i = 1; i <= n; ++i)
            WriteTree(to, WindowTree::WindowAt(list, i));
    }
    if (options.depth || options.maxNodes)
        writer.LeftOut(limited.Count());
    return std::nullopt;
}

std::variant<TreeForms, Outcome> AnswerTree(const Options& options)
{
    auto aimed = AimTree(options);
    if (auto* failed = std::get_if<Outcome>(&aimed))
        return std::move(*failed);
    const TreeQuestion& question = std::get<TreeQuestion>(aimed);
    WindowText::WaitScope scope;
    const auto text = MakeTextWriter(question.target, options.details);
    const auto json = MakeJsonWriter(question.target, options.details, options.byProgram);
    BothForms both(*text, *json);
    if (auto failed = WalkTree(options, question, both))
        return std::move(*failed);
    return TreeForms{text->Finish(), json->Finish()};
}

Outcome Run(const std::vector<std::wstring>& args)
{
    const auto parsed = ParseCommandLine(args);
    if (const auto* usage = std::get_if<UsageError>(&parsed))
        return {2, {}, "wintree-dump: " + usage->message + "\n" + UsageHint};
    const Options& options = std::get<Options>(parsed);
    if (options.help)
        return {0, Usage(), {}};
    if (options.version)
        return {0, "wintree-dump " WINTREE_VERSION_TEXT "\n", {}};
    if (!options.actions.empty())
        return RunActions(options);
    if (options.capture)
        return RunCapture(options);

    auto aimed = AimTree(options);
    if (auto* failed = std::get_if<Outcome>(&aimed))
        return std::move(*failed);
    const TreeQuestion& question = std::get<TreeQuestion>(aimed);

    // Where the output goes is looked at before the walk, which may take
    // seconds: a place that cannot be written is refused at once.
    std::optional<base::OutputTarget> output;
    if (auto refused = OpenOutput(options.output, output))
        return std::move(*refused);

    // The whole dump is one step: a program that does not answer for its
    // windows' texts costs it one wait at most.
    WindowText::WaitScope scope;
    const std::unique_ptr<TreeWriter> writer = options.json
                                                   ? MakeJsonWriter(question.target, options.details, options.byProgram)
                                                   : MakeTextWriter(question.target, options.details);
    if (auto failed = WalkTree(options, question, *writer))
        return std::move(*failed);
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
