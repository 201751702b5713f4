#pragma once
// The top-level windows of the desktop grouped by the program and the thread
// that made them: every one, visible or not, owned or not, and the
// message-only windows (children of HWND_MESSAGE) apart under their thread.
// "By program" in the tree and wintree-dump --by-program both present what
// this one listing finds; below each window lies its subtree as WalkSubTree
// finds it.
//
// The programs and threads come from the one enumeration that lists the
// windows: each window is asked for its thread and process once, and each
// process for its program's path once.

#include "core/SubTreeWalk.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ProgramWindows {

struct Thread {
    DWORD threadId = 0;
    // Depth 0 each; `owned` and `hidden` as the window was when listed.
    std::vector<SubTreeWalk::WalkNode> windows;
    std::vector<SubTreeWalk::WalkNode> messageOnly;
};

struct Program {
    DWORD processId = 0;
    std::optional<std::wstring> image; // the program's full path; empty: not readable
    std::vector<Thread> threads;
};

// Programs in the order of their first window found (the top of the Z order
// first, then the message-only windows), their threads likewise, each
// thread's windows in the order found. With `onlyProcess`, that program
// alone (none when it has no window). A window gone while it was listed
// (no class name) is left out.
std::vector<Program> ListPrograms(std::optional<DWORD> onlyProcess = std::nullopt);

// "notepad.exe (1234)": the program's file name and its process id.
std::wstring ProgramText(const Program& program);
// "thread 5678".
std::wstring ThreadText(DWORD threadId);
// The group of a thread's message-only windows: "message-only".
std::wstring MessageOnlyText();
// A listed window's text: as a root shows it ("Class ...... Text"), with the
// walk's marks: "*" before an owned window's, "$" after a hidden window's
// class name.
std::wstring ListedWindowText(const SubTreeWalk::WalkNode& window);

// Where a node of the listing stands.
enum class ListingPart { Program, Thread, MessageOnlyGroup, Window };

// One node of the listing with every window's subtree below it, in the
// order shown: a program (depth 0), its threads (1), each thread's windows
// (2) and, when it has any, its message-only group (2) with their windows
// (3); below each listed window its subtree, as WalkSubTree finds it.
struct ListingNode {
    ListingPart part = ListingPart::Window;
    const Program* program = nullptr;
    const Thread* thread = nullptr;
    SubTreeWalk::WalkNode node; // a window's; `depth` is the depth in the listing
    HWND listed = nullptr;      // the listed window whose subtree this is (itself for a listed one)
};

// Hands every node of the listing, subtrees included, to `visit`. An error
// raised by `visit` ends the walk.
void WalkPrograms(const std::vector<Program>& programs, const std::function<void(const ListingNode&)>& visit);

} // namespace ProgramWindows
