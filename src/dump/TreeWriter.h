#pragma once
// The two forms in which wintree-dump writes a tree: text, one line per node,
// and JSON. Each gets the nodes in the order the tree shows them and asks
// for whatever else it writes about a window (its text, its rows) itself.

#include "core/ProgramWindows.h"
#include "core/WindowFacts.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

namespace Dump {

struct Node {
    int depth = 0; // 0 for a root
    HWND window = nullptr;
    std::wstring text; // as the tree shows it
    std::wstring className;
    bool owned = false;
    bool hidden = false;
    bool match = false; // found by --find (its ancestors are written without)
    // The window's thread and process, when the walk asked them (0: not).
    DWORD thread = 0;
    DWORD process = 0;
    std::optional<DWORD> style = std::nullopt; // the window's style, when the walk read it

    // With --by-program, the nodes above the windows: a program (depth 0),
    // a thread (1), a thread's message-only group (2). `text` is their line;
    // `id` the process or the thread id, `image` a program's path.
    ProgramWindows::ListingPart part = ProgramWindows::ListingPart::Window;
    DWORD id = 0;
    std::optional<std::wstring> image = std::nullopt;
};

class TreeWriter {
public:
    virtual ~TreeWriter() = default;
    virtual void Add(const Node& node) = 0;
    // How many nodes --depth and --max-nodes left out: said at the end.
    virtual void LeftOut(size_t count) = 0;
    // The whole document, UTF-8.
    virtual std::string Finish() = 0;
};

// `target`: the window picked (its line marked, its rows after the tree), or
// null. `details`: each node's facts (WindowFacts) after its line or rows.
// `byProgram`: the JSON's programs, threads and windows in place of roots.
std::unique_ptr<TreeWriter> MakeTextWriter(HWND target, bool details = false);
std::unique_ptr<TreeWriter> MakeJsonWriter(HWND target, bool details = false, bool byProgram = false);

// A window's facts as the text form writes them below its line: one
// "label: value" line each, `indent` spaces in.
std::string FactLines(const WindowFacts::Facts& facts, size_t indent);
// A window's facts as the JSON form's "details" object (null for a window
// that is gone).
std::string DetailsJson(const WindowFacts::Facts& facts);

} // namespace Dump
