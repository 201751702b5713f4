#pragma once
// The command line of wintree-dump, parsed from its arguments (as
// CommandLineToArgvW splits them, the program's own name left out).

#include "core/HandleNumber.h"
#include "core/MessageFilter.h"
#include "core/MessageRecord.h"
#include "core/WindowActions.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Dump {

struct Options {
    enum class Scope { Desktop, Window, At };
    Scope scope = Scope::Desktop;
    HWND window = nullptr;                 // Scope::Window
    POINT at{};                            // Scope::At
    std::optional<std::wstring> find;      // only the windows that match, under their ancestors
    bool byProgram = false;                // the tree by program and thread
    std::optional<DWORD> processId;        // --pid: with byProgram, that program alone; with messages, its log
    std::optional<unsigned long> depth;    // --depth: the nodes down to that depth alone (roots are 0)
    std::optional<unsigned long> maxNodes; // --max-nodes: that many nodes at most
    std::optional<unsigned long> max;      // --max: the first N matches of --find, or N messages
    bool json = false;
    bool details = false; // each node's facts after its rows
    std::optional<std::wstring> output;
    bool help = false;
    bool version = false;

    // --messages: the window whose messages are logged, instead of a tree
    // (null with --pid: the program's).
    std::optional<HWND> messages;
    // --children, --thread, --program (and --pid): which windows' messages.
    MessageRecord::Scope messageScope = MessageRecord::kScopeWindow;
    std::optional<unsigned long> seconds; // how long to log; empty: until stopped
    std::optional<std::uint32_t> ring;    // the ring's size in records; empty: the default
    // --only, --except: the groups and names kept and left out by the hook.
    MessageFilter::Choice choice;
    bool counts = false; // --counts: a count per message name, no line per message

    // --act: what to do to the window (--window) or the windows found
    // (--find), in order, instead of a tree.
    std::vector<WindowActions::Action> actions;
    bool all = false; // every window found, when more than one is

    // --serve: questions and answers of the Model Context Protocol on
    // standard input and output, instead of one command.
    bool serve = false;
    bool readOnly = false; // --read-only: no tool that changes a window
    // --capture: the picture of the window (--window, --find or --at) as
    // PNG to --output ("-": standard output), instead of a tree.
    bool capture = false;
    bool client = false; // its client area alone
};

// --output's name for standard output, with --capture.
inline constexpr wchar_t kStandardOutput[] = L"-";

// A bad command line: the line that names the bad argument (UTF-8, no line end).
struct UsageError {
    std::string message;
};

std::variant<Options, UsageError> ParseCommandLine(const std::vector<std::wstring>& args);

// A window handle in the forms the "HANDLE" row shows (shared with the find command).
using HandleNumber::ParseHandle;
// "X,Y": two decimal screen coordinates.
std::optional<POINT> ParsePoint(std::wstring_view text);

// What --help prints.
const std::string& Usage();
// What follows the line of a usage error.
extern const char* const UsageHint;

} // namespace Dump
