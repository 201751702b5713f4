#include "dump/TreeWriter.h"

#include "base/Json.h"
#include "base/Text.h"
#include "core/Outline.h"
#include "core/FactTable.h"
#include "core/WindowTree.h"

#include <cstdint>
#include <vector>

namespace Dump {

namespace {

using base::JsonWriter;
using base::Utf8;

void Rect(JsonWriter& json, const RECT& r)
{
    json.BeginArray();
    for (const LONG edge : {r.left, r.top, r.right, r.bottom})
        json.Number(edge);
    json.EndArray();
}

// A fact's value in JSON, as its kind is written.
void Json(JsonWriter& json, const FactTable::Fact& fact, const FactTable::Value& value)
{
    using FactTable::Kind;
    switch (fact.kind) {
    case Kind::Window:
        json.Handle(value.window);
        return;
    case Kind::Text:
        json.String(*value.text);
        return;
    case Kind::YesNo:
        json.Bool(value.yes);
        return;
    case Kind::Rect:
        Rect(json, value.rect);
        return;
    case Kind::Size:
        json.BeginArray().Number(value.rect.right - value.rect.left).Number(value.rect.bottom - value.rect.top);
        json.EndArray();
        return;
    case Kind::Style:
        // The number, and its names as a member of their own beside it.
        json.Number(value.number).Key(std::string(fact.jsonKey) + "Names").BeginArray();
        for (const std::string& name : *value.names)
            json.String(name);
        json.EndArray();
        return;
    case Kind::Number:
    case Kind::Hex:
    case Kind::Atom:
        json.Number(value.number);
        return;
    case Kind::Program:
    case Kind::MenuName:
        value.text ? json.String(*value.text) : json.Null();
        return;
    case Kind::Dpi:
        value.known ? json.Number(value.number) : json.Null();
        return;
    case Kind::Awareness:
        value.known ? json.String(std::string_view(FactTable::DpiAwarenessName(value.awareness))) : json.Null();
        return;
    case Kind::Props:
        json.BeginArray();
        for (const WindowFacts::WindowProp& prop : *value.props) {
            json.BeginObject().Key("name").String(prop.name);
            json.Key("value").Number(static_cast<unsigned long long>(prop.value)).EndObject();
        }
        json.EndArray();
        return;
    }
    json.Null();
}

using FactTable::DetailFacts;

} // namespace

// A node's facts, one object on the node's line; a fact that is not told
// of such a window (a child's menu) is null.
std::string DetailsJson(const WindowFacts::Facts& facts)
{
    if (!facts.exists)
        return "null";
    std::string d;
    JsonWriter json(d);
    json.BeginObject();
    for (const FactTable::Fact* fact : DetailFacts()) {
        json.Key(fact->jsonKey);
        if (FactTable::Applies(*fact, facts))
            Json(json, *fact, fact->read(facts));
        else
            json.Null();
    }
    json.EndObject();
    return d;
}

namespace {

// Lines of text: two spaces per depth, the node's text, TAB, the handle;
// with details, the node's facts below it, indented a level more, one
// "label: value" line each; then, for a target, its rows as "label<TAB>value".
class TextWriter : public TreeWriter {
public:
    TextWriter(HWND target, bool details) : target_(target), details_(details) { }

    void Add(const Node& node) override
    {
        // Below a node left out, everything is left out with it.
        if (leftOutDepth_ >= 0) {
            if (node.depth > leftOutDepth_)
                return;
            leftOutDepth_ = -1;
        }
        // A program's, a thread's or a group's line: its text alone.
        if (node.part != ProgramWindows::ListingPart::Window) {
            out_.append(2 * static_cast<size_t>(node.depth), ' ');
            out_ += Utf8(Outline::Escape(node.text));
            out_ += '\n';
            return;
        }
        std::string facts;
        if (details_) {
            facts = FactLines(node);
            // A window that went while its facts were read has facts of
            // zeros: it is written as gone, that is, not at all.
            if (!IsWindow(node.window)) {
                leftOutDepth_ = node.depth;
                return;
            }
        }
        out_ += Utf8(Outline::NodeLine(node.depth, node.text, node.window));
        if (target_ && node.window == target_ && !targetMarked_) {
            out_ += "\t<- target";
            targetMarked_ = true;
        }
        if (node.match)
            out_ += "\t<- match";
        out_ += '\n';
        out_ += facts;
    }

    void LeftOut(size_t count) override
    {
        if (count)
            out_ += "... " + std::to_string(count) + " more nodes left out (--depth, --max-nodes)\n";
    }

    std::string Finish() override
    {
        if (target_) {
            std::string rows;
            const auto row = [&](std::string_view label, std::wstring_view value) {
                rows += label;
                rows += '\t';
                rows += Utf8(Outline::Escape(value));
                rows += '\n';
            };
            WindowTree::ClassRows(target_, row);
            WindowTree::WindowRows(target_, row);
            // Rows read from a window that went meanwhile are no rows of it.
            if (IsWindow(target_))
                out_ += '\n' + rows;
        }
        return std::move(out_);
    }

private:
    std::string FactLines(const Node& node)
    {
        return Dump::FactLines(WindowFacts::Gather(node.window, images_), 2 * static_cast<size_t>(node.depth) + 4);
    }

    HWND target_;
    bool details_;
    bool targetMarked_ = false;
    int leftOutDepth_ = -1; // the depth of the node left out, while below it
    WindowFacts::ProcessImages images_;
    std::string out_;
};

// One JSON document, written as the nodes come: each node's object stays
// open until the walk leaves its subtree. A node per line, indented by depth.
class JsonTreeWriter : public TreeWriter {
public:
    JsonTreeWriter(HWND target, bool details, bool byProgram) : details_(details)
    {
        json_.BeginObject();
        json_.NextOnLine(2).Key("format").String("wintree-dump");
        json_.NextOnLine(2).Key("version").Number(1);
        json_.NextOnLine(2).Key("target").Handle(target);
        json_.NextOnLine(2).Key(byProgram ? "programs" : "roots").BeginArray();
        levels_.push_back(Level::Top);
    }

    void Add(const Node& node) override
    {
        // Below a node left out, everything is left out with it.
        if (leftOutDepth_ >= 0) {
            if (node.depth > leftOutDepth_)
                return;
            leftOutDepth_ = -1;
        }
        if (node.part != ProgramWindows::ListingPart::Window) {
            AddListing(node);
            return;
        }
        // The rows first: the window's whole text is its "TEXT" row, read once.
        std::wstring windowText;
        WindowText::TextFrom textFrom = WindowText::TextFrom::Window;
        // Each value asked once: what the walk holds is not asked again.
        const WindowTree::HeldOfWindow held{node.className, node.thread, node.process, node.style};
        const std::string classInfo =
            Rows([&](const WindowTree::RowSink& row) { WindowTree::ClassRows(node.window, row, held); });
        const std::string windowInfo = Rows([&](const WindowTree::RowSink& row) {
            WindowTree::WindowRows(
                node.window,
                [&](std::string_view label, std::wstring_view value) {
                    if (label == "TEXT")
                        windowText = value;
                    row(label, value);
                },
                &textFrom, held);
        });
        const std::string details = details_ ? DetailsJson(WindowFacts::Gather(node.window, images_)) : std::string();
        // A window that went while its rows or its details were read has
        // zeros there: it is written as gone, that is, not at all.
        if (!IsWindow(node.window)) {
            leftOutDepth_ = node.depth;
            return;
        }
        Open(node.depth);
        json_.BeginObject();
        json_.Key("handle").Handle(node.window);
        json_.Key("text").String(node.text);
        json_.Key("className").String(node.className);
        json_.Key("windowText").String(windowText);
        json_.Key("textFrom").String(textFrom == WindowText::TextFrom::Window ? "window" : "title");
        json_.Key("hidden").Bool(node.hidden);
        json_.Key("owned").Bool(node.owned);
        if (node.match)
            json_.Key("match").Bool(true);
        json_.Key("classInfo").Raw(classInfo);
        json_.Key("windowInfo").Raw(windowInfo);
        if (details_)
            json_.Key("details").Raw(details);
        json_.Key("children").BeginArray();
        levels_.push_back(Level::Children);
    }

    void LeftOut(size_t count) override { leftOut_ = count; }

    std::string Finish() override
    {
        while (levels_.size() > 1)
            Close();
        json_.EndOnLine(2).EndArray();
        if (leftOut_)
            json_.NextOnLine(2).Key("leftOut").Number(*leftOut_);
        json_.EndOnLine(0).EndObject();
        out_ += '\n';
        return std::move(out_);
    }

private:
    // The rows that `query` hands on, as [label, value] pairs.
    template <class Query>
    static std::string Rows(Query query)
    {
        std::string rows;
        JsonWriter json(rows);
        json.BeginArray();
        query([&](std::string_view label, std::wstring_view value) {
            json.BeginArray().String(label).String(value).EndArray();
        });
        json.EndArray();
        return rows;
    }

    // Ends the nodes open below `depth`, and starts the line of a node at
    // `depth` in the list of the node above it.
    void Open(int depth)
    {
        while (static_cast<int>(levels_.size()) > depth + 1)
            Close();
        json_.NextOnLine(Indent());
    }

    // A program, a thread, or the switch from a thread's windows to its
    // message-only windows.
    void AddListing(const Node& node)
    {
        using ProgramWindows::ListingPart;
        if (node.part == ListingPart::MessageOnlyGroup) {
            while (static_cast<int>(levels_.size()) > node.depth + 1)
                Close();
            // The thread's "windows" list ends; "messageOnly" takes its place.
            json_.EndOnLine(Indent()).EndArray();
            json_.Key("messageOnly").BeginArray();
            levels_.back() = Level::Thread;
            levels_.push_back(Level::MessageOnly);
            return;
        }
        Open(node.depth);
        json_.BeginObject();
        if (node.part == ListingPart::Program) {
            json_.Key("processId").Number(node.id);
            json_.Key("image");
            node.image ? json_.String(*node.image) : json_.Null();
            json_.Key("threads").BeginArray();
            levels_.push_back(Level::Children);
        } else {
            json_.Key("threadId").Number(node.id);
            json_.Key("windows").BeginArray();
            levels_.push_back(Level::ThreadWindows);
        }
    }

    // Ends the innermost open list and what holds it.
    void Close()
    {
        const Level level = levels_.back();
        levels_.pop_back();
        if (level == Level::Thread) {
            json_.EndObject();
            return;
        }
        json_.EndOnLine(Indent()).EndArray();
        if (level == Level::ThreadWindows) // a thread without message-only windows has them as an empty list
            json_.Key("messageOnly").BeginArray().EndArray();
        if (level != Level::MessageOnly)
            json_.EndObject();
    }

    // Two spaces for the document, two for the top list, two per open node.
    size_t Indent() const { return 2 * (levels_.size() + 1); }

    // The top list and each open list below it, by what ends it: a node's
    // (or a program's) list and the node; a thread's windows, its empty
    // message-only windows and the thread; its message-only windows alone,
    // then the thread.
    enum class Level { Top, Children, ThreadWindows, MessageOnly, Thread };

    bool details_;
    WindowFacts::ProcessImages images_;
    std::vector<Level> levels_;
    std::string out_;
    JsonWriter json_{out_};
    int leftOutDepth_ = -1;         // the depth of the node left out last, while below it
    std::optional<size_t> leftOut_; // with --depth or --max-nodes: the nodes they left out
};

} // namespace

std::string FactLines(const WindowFacts::Facts& facts, size_t indent)
{
    std::string lines;
    for (const FactTable::Line& row : FactTable::Lines(facts)) {
        lines.append(indent, ' ');
        // A window property's name is the other program's: it is told
        // apart from the labels.
        if (row.group == FactTable::Group::Props)
            lines += "Property ";
        // One line each, escaped as the rows are.
        lines += Utf8(Outline::Escape(row.label));
        lines += ": ";
        lines += Utf8(Outline::Escape(row.value));
        lines += '\n';
    }
    return lines;
}

std::unique_ptr<TreeWriter> MakeTextWriter(HWND target, bool details)
{
    return std::make_unique<TextWriter>(target, details);
}

std::unique_ptr<TreeWriter> MakeJsonWriter(HWND target, bool details, bool byProgram)
{
    return std::make_unique<JsonTreeWriter>(target, details, byProgram);
}

} // namespace Dump
