#include "dump/TreeWriter.h"

#include "base/Text.h"
#include "core/Outline.h"
#include "core/FactTable.h"
#include "core/WindowTree.h"
#include "dump/Report.h"

#include <cstdint>
#include <vector>

namespace Dump {

namespace {

using base::Utf8;

std::string HandleNumber(HWND wnd)
{
    return std::to_string(static_cast<long long>(reinterpret_cast<std::intptr_t>(wnd)));
}

std::string HandleOrNull(HWND wnd)
{
    return wnd ? HandleNumber(wnd) : "null";
}

std::string String(std::wstring_view text)
{
    return JsonString(Utf8(text));
}

std::string String(std::string_view utf8)
{
    return JsonString(utf8);
}

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

std::string Rect(const RECT& r)
{
    std::string list(1, '[');
    for (const LONG edge : {r.left, r.top, r.right, r.bottom})
        list.append(list.size() > 1 ? ", " : "").append(std::to_string(edge));
    return list + ']';
}

std::string Names(const std::vector<std::string>& names)
{
    std::string list = "[";
    for (const std::string& name : names)
        list += (list.size() > 1 ? ", " : "") + String(name);
    return list + "]";
}

// A fact's value in JSON, as its kind is written.
std::string Json(const FactTable::Fact& fact, const FactTable::Value& value)
{
    using FactTable::Kind;
    switch (fact.kind) {
    case Kind::Window:
        return HandleOrNull(value.window);
    case Kind::Text:
        return String(*value.text);
    case Kind::YesNo:
        return Bool(value.yes);
    case Kind::Rect:
        return Rect(value.rect);
    case Kind::Size:
        return "[" + std::to_string(value.rect.right - value.rect.left) + ", " +
               std::to_string(value.rect.bottom - value.rect.top) + "]";
    case Kind::Style:
        return std::to_string(value.number) + ", \"" + fact.jsonKey + "Names\": " + Names(*value.names);
    case Kind::Number:
    case Kind::Hex:
    case Kind::Atom:
        return std::to_string(value.number);
    case Kind::Program:
    case Kind::MenuName:
        return value.text ? String(*value.text) : "null";
    case Kind::Dpi:
        return value.known ? std::to_string(value.number) : "null";
    case Kind::Awareness:
        return value.known ? String(std::string_view(FactTable::DpiAwarenessName(value.awareness))) : "null";
    case Kind::Props: {
        std::string list = "[";
        for (const WindowFacts::WindowProp& prop : *value.props) {
            if (list.size() > 1)
                list += ", ";
            list += "{\"name\": " + String(prop.name) +
                    ", \"value\": " + std::to_string(static_cast<unsigned long long>(prop.value)) + "}";
        }
        return list + "]";
    }
    }
    return "null";
}

using FactTable::DetailFacts;

} // namespace

// A node's facts, one object on the node's line; a fact that is not told
// of such a window (a child's menu) is null.
std::string DetailsJson(const WindowFacts::Facts& facts)
{
    if (!facts.exists)
        return "null";
    std::string d = "{";
    for (const FactTable::Fact* fact : DetailFacts()) {
        if (d.size() > 1)
            d += ", ";
        d.append(1, '"').append(fact->jsonKey).append("\": ");
        d += FactTable::Applies(*fact, facts) ? Json(*fact, fact->read(facts)) : "null";
    }
    return d + "}";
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
class JsonWriter : public TreeWriter {
public:
    JsonWriter(HWND target, bool details, bool byProgram) : details_(details)
    {
        out_ = "{\n  \"format\": \"wintree-dump\",\n  \"version\": 1,\n  \"target\": ";
        out_ += target ? HandleNumber(target) : "null";
        out_ += byProgram ? ",\n  \"programs\": [" : ",\n  \"roots\": [";
        levels_.push_back({});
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
        out_ += "{\"handle\": " + HandleNumber(node.window);
        out_ += ", \"text\": " + String(node.text);
        out_ += ", \"className\": " + String(node.className);
        out_ += ", \"windowText\": " + String(windowText);
        out_ += textFrom == WindowText::TextFrom::Window ? ", \"textFrom\": \"window\"" : ", \"textFrom\": \"title\"";
        out_ += node.hidden ? ", \"hidden\": true" : ", \"hidden\": false";
        out_ += node.owned ? ", \"owned\": true" : ", \"owned\": false";
        if (node.match)
            out_ += ", \"match\": true";
        out_ += ", \"classInfo\": " + classInfo;
        out_ += ", \"windowInfo\": " + windowInfo;
        if (details_)
            out_ += ", \"details\": " + details;
        out_ += ", \"children\": [";
        levels_.push_back({});
    }

    void LeftOut(size_t count) override { leftOut_ = count; }

    std::string Finish() override
    {
        while (levels_.size() > 1)
            Close();
        out_ += levels_.back().filled ? "\n  ]" : "]";
        if (leftOut_)
            out_ += ",\n  \"leftOut\": " + std::to_string(*leftOut_);
        out_ += "\n}\n";
        return std::move(out_);
    }

private:
    // The rows that `query` hands on, as [label, value] pairs.
    template <class Query>
    static std::string Rows(Query query)
    {
        std::string rows = "[";
        query([&](std::string_view label, std::wstring_view value) {
            if (rows.size() > 1)
                rows += ", ";
            rows += '[' + String(label) + ", " + String(value) + ']';
        });
        return rows + ']';
    }

    // Ends the nodes open below `depth`, and starts the line of a node at
    // `depth` in the list of the node above it.
    void Open(int depth)
    {
        while (static_cast<int>(levels_.size()) > depth + 1)
            Close();
        if (levels_.back().filled)
            out_ += ',';
        levels_.back().filled = true;
        out_ += '\n';
        Indent();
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
            Level& thread = levels_.back();
            if (thread.filled) {
                out_ += '\n';
                Indent();
            }
            out_ += "], \"messageOnly\": [";
            thread = {false, "}"};
            levels_.push_back({false, "]"});
            return;
        }
        Open(node.depth);
        if (node.part == ListingPart::Program) {
            out_ += "{\"processId\": ";
            out_ += std::to_string(node.id);
            out_ += ", \"image\": ";
            out_ += node.image ? String(*node.image) : std::string("null");
            out_ += ", \"threads\": [";
            levels_.push_back({});
        } else {
            out_ += "{\"threadId\": ";
            out_ += std::to_string(node.id);
            out_ += ", \"windows\": [";
            // A thread without message-only windows has them as an empty list.
            levels_.push_back({false, "], \"messageOnly\": []}"});
        }
    }

    // Ends the innermost open list and what holds it.
    void Close()
    {
        const Level level = levels_.back();
        levels_.pop_back();
        if (level.filled) {
            out_ += '\n';
            Indent();
        }
        out_ += level.close;
    }

    // Two spaces for the document, two for the top list, two per open node.
    void Indent() { out_.append(2 * (levels_.size() + 1), ' '); }

    // The top list and each open list below it: whether something stands in
    // it, and what ends it (and the node that holds it).
    struct Level {
        bool filled = false;
        const char* close = "]}";
    };

    bool details_;
    WindowFacts::ProcessImages images_;
    std::vector<Level> levels_;
    std::string out_;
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
    return std::make_unique<JsonWriter>(target, details, byProgram);
}

} // namespace Dump
