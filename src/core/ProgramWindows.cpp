#include "core/ProgramWindows.h"

#include "base/Text.h"
#include "core/Texts.h"
#include "core/WindowFacts.h"
#include "core/WindowTree.h"

#include <unordered_map>

namespace ProgramWindows {

namespace {

// The programs as the enumeration meets their windows.
class Listing {
public:
    explicit Listing(std::optional<DWORD> onlyProcess) : only_(onlyProcess) { }

    void Add(HWND wnd, bool messageOnly)
    {
        DWORD processId = 0;
        const DWORD threadId = GetWindowThreadProcessId(wnd, &processId);
        if (!threadId || (only_ && processId != *only_))
            return;
        SubTreeWalk::WalkNode node;
        node.window = wnd;
        node.owned = WindowTree::HasOwner(wnd);
        node.hidden = !IsWindowVisible(wnd);
        node.className = WindowTree::GetWndClassName(wnd);
        // No class name: the window is gone.
        if (node.className.empty())
            return;
        Thread& thread = ThreadOf(processId, threadId);
        (messageOnly ? thread.messageOnly : thread.windows).push_back(std::move(node));
    }

    std::vector<Program> Take() { return std::move(programs_); }

private:
    Thread& ThreadOf(DWORD processId, DWORD threadId)
    {
        auto program = programAt_.find(processId);
        if (program == programAt_.end()) {
            Program& added = programs_.emplace_back();
            added.processId = processId;
            // Once per program, whatever number of windows it has.
            added.image = WindowFacts::ProcessImagePath(processId);
            program = programAt_.emplace(processId, programs_.size() - 1).first;
        }
        std::vector<Thread>& threads = programs_[program->second].threads;
        auto thread = threadAt_.find(threadId);
        if (thread == threadAt_.end()) {
            threads.emplace_back().threadId = threadId;
            thread = threadAt_.emplace(threadId, threads.size() - 1).first;
        }
        return threads[thread->second];
    }

    std::optional<DWORD> only_;
    std::vector<Program> programs_;
    std::unordered_map<DWORD, size_t> programAt_; // a process's place in programs_
    std::unordered_map<DWORD, size_t> threadAt_;  // a thread's place in its program's threads
};

BOOL CALLBACK ListTopWindow(HWND wnd, LPARAM listing)
{
    reinterpret_cast<Listing*>(listing)->Add(wnd, false);
    return TRUE;
}

// The parent of every message-only window, which HWND_MESSAGE stands for
// but which has a handle of its own; null when there is no such window.
HWND MessageRoot()
{
    for (;;) {
        const HWND first = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr);
        if (!first)
            return nullptr;
        if (const HWND root = GetAncestor(first, GA_PARENT); root || IsWindow(first))
            return root;
        // That one went before it was asked: ask the next first one.
    }
}

struct MessageOnlyWindows {
    HWND root = nullptr;
    std::vector<HWND> found;
};

BOOL CALLBACK KeepMessageOnlyWindow(HWND wnd, LPARAM windows)
{
    auto& kept = *reinterpret_cast<MessageOnlyWindows*>(windows);
    // The enumeration goes down into their children too.
    if (GetAncestor(wnd, GA_PARENT) == kept.root)
        kept.found.push_back(wnd);
    return TRUE;
}

// The message-only windows, in the order FindWindowExW meets them, taken in
// one step: walking FindWindowExW(HWND_MESSAGE, previous) instead ends at a
// window that goes while it is listed, and every one after it is missed.
std::vector<HWND> ListMessageOnlyWindows()
{
    MessageOnlyWindows windows;
    windows.root = MessageRoot();
    if (windows.root)
        EnumChildWindows(windows.root, KeepMessageOnlyWindow, reinterpret_cast<LPARAM>(&windows));
    return std::move(windows.found);
}

std::wstring Own(std::string_view text)
{
    return base::ToWide(base::OwnText(text));
}

} // namespace

std::vector<Program> ListPrograms(std::optional<DWORD> onlyProcess)
{
    Listing listing(onlyProcess);
    EnumWindows(ListTopWindow, reinterpret_cast<LPARAM>(&listing));
    // Message-only windows are no desktop's children: EnumWindows never
    // lists them.
    for (HWND wnd : ListMessageOnlyWindows())
        listing.Add(wnd, true);
    return listing.Take();
}

std::wstring ProgramText(const Program& program)
{
    std::wstring name = WindowFacts::FileName(program.image);
    if (name.empty())
        name = Own(texts::UnknownProgram);
    return name + L" (" + std::to_wstring(program.processId) + L")";
}

std::wstring ThreadText(DWORD threadId)
{
    return Own(texts::ThreadPrefix) + std::to_wstring(threadId);
}

std::wstring MessageOnlyText()
{
    return Own(texts::MessageOnlyGroup);
}

std::wstring ListedWindowText(const SubTreeWalk::WalkNode& window)
{
    return WindowTree::WithWindowText(window.Text(), WindowText::GetWndText(window.window));
}

void WalkPrograms(const std::vector<Program>& programs, const std::function<void(const ListingNode&)>& visit)
{
    // One step: each thread's owned windows listed once for every walk.
    WindowTree::OwnedWindowIndex owned;
    for (const Program& program : programs) {
        ListingNode at;
        at.program = &program;
        at.part = ListingPart::Program;
        visit(at);
        for (const Thread& thread : program.threads) {
            at.thread = &thread;
            at.part = ListingPart::Thread;
            at.node = SubTreeWalk::WalkNode();
            at.node.depth = 1;
            at.listed = nullptr;
            visit(at);
            const auto walk = [&](const SubTreeWalk::WalkNode& listed, int depth) {
                at.part = ListingPart::Window;
                at.listed = listed.window;
                at.node = listed;
                at.node.depth = depth;
                visit(at);
                SubTreeWalk::WalkSubTree(
                    listed.window,
                    [&](const SubTreeWalk::WalkNode& found) {
                        at.node = found;
                        at.node.depth += depth;
                        visit(at);
                    },
                    owned);
            };
            for (const SubTreeWalk::WalkNode& window : thread.windows)
                walk(window, 2);
            if (thread.messageOnly.empty())
                continue;
            at.part = ListingPart::MessageOnlyGroup;
            at.node = SubTreeWalk::WalkNode();
            at.node.depth = 2;
            at.listed = nullptr;
            visit(at);
            for (const SubTreeWalk::WalkNode& window : thread.messageOnly)
                walk(window, 3);
        }
    }
}

} // namespace ProgramWindows
