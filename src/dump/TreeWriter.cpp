#include "dump/TreeWriter.h"

#include "base/Text.h"
#include "core/Outline.h"
#include "core/WindowTree.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace Dump {

namespace {

// Texts of other windows are in the ANSI code page; the labels are ASCII.
std::string Utf8(std::string_view ansi)
{
    return base::ToUtf8(base::Text(ansi));
}

std::string HandleNumber(HWND wnd)
{
    return std::to_string(static_cast<long long>(reinterpret_cast<std::intptr_t>(wnd)));
}

// Lines of text: two spaces per depth, the node's text, TAB, the handle;
// then, for a target, its rows as "label<TAB>value".
class TextWriter : public TreeWriter {
public:
    explicit TextWriter(HWND target) : target_(target) {}

    void Add(const Node& node) override
    {
        out_ += Utf8(Outline::NodeLine(node.depth, node.text, node.window));
        if (target_ && node.window == target_ && !targetMarked_) {
            out_ += "\t<- target";
            targetMarked_ = true;
        }
        if (node.match)
            out_ += "\t<- match";
        out_ += '\n';
    }

    std::string Finish() override
    {
        if (target_) {
            out_ += '\n';
            const auto row = [&](std::string_view label, std::string_view value) {
                out_ += label;
                out_ += '\t';
                out_ += Utf8(Outline::Escape(value));
                out_ += '\n';
            };
            WindowTree::ClassRows(target_, row);
            WindowTree::WindowRows(target_, row);
        }
        return std::move(out_);
    }

private:
    HWND target_;
    bool targetMarked_ = false;
    std::string out_;
};

// One JSON document, written as the nodes come: each node's object stays
// open until the walk leaves its subtree. A node per line, indented by depth.
class JsonWriter : public TreeWriter {
public:
    explicit JsonWriter(HWND target)
    {
        out_ = "{\n  \"format\": \"wintree-dump\",\n  \"version\": 1,\n  \"target\": ";
        out_ += target ? HandleNumber(target) : "null";
        out_ += ",\n  \"roots\": [";
        filled_.push_back(false);
    }

    void Add(const Node& node) override
    {
        while (static_cast<int>(filled_.size()) > node.depth + 1)
            Close();
        if (filled_.back())
            out_ += ',';
        filled_.back() = true;
        out_ += '\n';
        Indent();
        // The rows first: the window's whole text is its "TEXT" row, read once.
        std::string windowText;
        const std::string classInfo = Rows([&](const WindowTree::RowSink& row) {
            WindowTree::ClassRows(node.window, row);
        });
        const std::string windowInfo = Rows([&](const WindowTree::RowSink& row) {
            WindowTree::WindowRows(node.window, [&](std::string_view label, std::string_view value) {
                if (label == "TEXT")
                    windowText = value;
                row(label, value);
            });
        });
        out_ += "{\"handle\": " + HandleNumber(node.window);
        out_ += ", \"text\": " + String(node.text);
        out_ += ", \"className\": " + String(node.className);
        out_ += ", \"windowText\": " + String(windowText);
        out_ += node.hidden ? ", \"hidden\": true" : ", \"hidden\": false";
        out_ += node.owned ? ", \"owned\": true" : ", \"owned\": false";
        if (node.match)
            out_ += ", \"match\": true";
        out_ += ", \"classInfo\": " + classInfo;
        out_ += ", \"windowInfo\": " + windowInfo;
        out_ += ", \"children\": [";
        filled_.push_back(false);
    }

    std::string Finish() override
    {
        while (filled_.size() > 1)
            Close();
        out_ += filled_.back() ? "\n  ]\n}\n" : "]\n}\n";
        return std::move(out_);
    }

private:
    // A JSON string of an ANSI text: the library escapes it.
    static std::string String(std::string_view ansi)
    {
        return nlohmann::json(Utf8(ansi)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    // The rows that `query` hands on, as [label, value] pairs.
    template <class Query>
    static std::string Rows(Query query)
    {
        std::string rows = "[";
        query([&](std::string_view label, std::string_view value) {
            if (rows.size() > 1)
                rows += ", ";
            rows += '[' + String(label) + ", " + String(value) + ']';
        });
        return rows + ']';
    }

    // Ends the innermost open node.
    void Close()
    {
        const bool hadChildren = filled_.back();
        filled_.pop_back();
        if (hadChildren) {
            out_ += '\n';
            Indent();
        }
        out_ += "]}";
    }

    // Two spaces for the document, two for "roots", two per open node.
    void Indent() { out_.append(2 * (filled_.size() + 1), ' '); }

    // For the roots and each open node: whether something stands in its list.
    std::vector<bool> filled_;
    std::string out_;
};

} // namespace

std::unique_ptr<TreeWriter> MakeTextWriter(HWND target)
{
    return std::make_unique<TextWriter>(target);
}

std::unique_ptr<TreeWriter> MakeJsonWriter(HWND target)
{
    return std::make_unique<JsonWriter>(target);
}

} // namespace Dump
