// The benchmark of big window trees (run by scripts/bench, under Wine on a
// private display). It measures, side by side and repeated:
//   1. the build: selecting a big root until the selection handler returns
//      (subtree built and opened, both lists filled), against
//   2. the same window-manager queries done bare, without a tree view: as
//      the walk asked them until 2027-01-03 (IsWindowVisible of each
//      window), the yardstick, and as it asks them now;
//   3. "EnumMostTop" over 450 windows, against its bare queries, the same
//      two ways; beside them the roots' names alone (class name and text
//      of each listed window) and the tree view's part alone;
//   4. memory before and after a build;
//   5. start-up until the main window is shown and idle, against a bare
//      program that shows one empty window with the program's manifest, and
//      against the same window as the program's made with bare Win32 calls,
//      with two steps between these two (common controls 6 loaded; the
//      window made bare without its tree view and lists);
//   6. wintree-dump --window BIG --json to a file, start-up included, against
//      its floor (what it writes, each value asked once) and against the
//      bare queries as they were measured until 2027-01-03, and its peak
//      memory;
//   7. a search of the whole desktop that finds the last window of the big
//      root, against the bare queries of the same walk;
//   8. a resize of the window with the big root built: laid out and drawn
//      again, nothing rebuilt;
//   9. the message log: a window that sends itself a flood of messages,
//      not logged, with the log's hooks set but the log ended, and logged;
//      how many messages a second the logger takes at its default ring
//      size, and whether any were dropped; the ring alone (the hook's
//      writing and the logger's reading in one process, no hooks); the
//      hook's own work per call;
//   10. the same as 6 with --details, against the bare queries of what it
//      writes (each process's program path asked once), and what the facts
//      cost per window;
//   12. "By program" over the fixtures of 3 and 1 and the rest of the
//      desktop, against its bare queries;
//   13. with 6, wintree-dump --find HANDLE of a window deep in the big root
//      against wintree-dump --window HANDLE of the same window, start-up
//      included;
//   14. a question to the running server (wintree-dump --serve) against the
//      same question as a program start; questions a second, one after the
//      other; the server's memory over 10,000 questions;
//   15. a window's picture at 1,000 x 800: taken of the fixture program's
//      window (another process; under Wine from the screen, which is all
//      another process can have of it there), of a window of this thread
//      (drawn by itself, its child drawn in), of a window whose thread does
//      not answer (the bound waited out, then the screen), and its PNG,
//      against a bare BitBlt of the screen of the same size; and
//      wintree-dump --capture to a file, start-up included;
//   and, with 3 and 6, what asking a window for its text costs (in one
//   request, as the program asks, and in two) against reading the window
//   manager's copy. Every bare text read asks as the program asks: one
//   WM_GETTEXT into room for 512 characters.
// Arguments name the parts to run ("build", "enum", "startup", "dump",
// "find", "messages", "details", "act", "programs", "serve", "capture"); none
// runs all.
// It prints a Markdown section for docs/benchmarks.md.

#include "base/Png.h"
#include "core/MessageLog.h"
#include "core/SubTreeWalk.h"
#include "core/FactTable.h"
#include "core/WindowPicture.h"
#include "core/WindowSearch.h"
#include "core/WindowText.h"
#include "core/WindowTree.h"
#include "gui/LogCounts.h"
#include "gui/LogLines.h"
#include "gui/Main.h"
#include "hook/HookLog.h"
#include "support/Desktop.h"
#include "support/OwnRing.h"
#include "support/FixtureWindows.h"
#include "support/RemoteControls.h"
#include "support/ServerProcess.h"
#include "tools/PictureFixture.h"

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <unordered_map>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

using namespace WindowTree;

namespace {

// Runs of each measure: the slow build fewer times; start-up, the noisiest,
// most often.
constexpr int kBuildRuns = 9;
constexpr int kEnumRuns = 15;
constexpr int kStartUpRuns = 40;
constexpr int kDumpRuns = 9;
constexpr int kFindRuns = 9;
constexpr int kResizeRuns = 15;

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

double TimeOf(const std::function<void()>& work)
{
    const double start = Now();
    work();
    return Now() - start;
}

struct Figures {
    double min = 0;
    double median = 0;
};

// One of the things measured side by side: `prepare` runs untimed before
// each timed `work`.
struct Contender {
    std::function<void()> work;
    std::function<void()> prepare = [] {};
};

// The contenders take turns, run after run, so that the machine's slower and
// faster moments (Xvfb and the wineserver share its cores) fall on all of
// them alike.
std::vector<Figures> SideBySide(int runs, const std::vector<Contender>& contenders)
{
    std::vector<std::vector<double>> times(contenders.size());
    for (int run = 0; run < runs; ++run) {
        for (size_t i = 0; i < contenders.size(); ++i) {
            contenders[i].prepare();
            times[i].push_back(TimeOf(contenders[i].work));
        }
    }
    std::vector<Figures> figures;
    for (std::vector<double>& t : times) {
        std::sort(t.begin(), t.end());
        figures.push_back({t.front(), t[t.size() / 2]});
    }
    return figures;
}

// A node of a built tree, as the bare walk finds it.
struct WalkedNode {
    int parent; // index in the walk; -1 for the root
    std::wstring text;
    HWND window;
};

// The queries of a build, without a tree view: both passes at every node,
// each thread's windows listed once for the whole walk, as the build does;
// or the child pass alone. Keeps what it finds when `walked` is given.
enum class Passes { Both, ChildrenOnly };
void BareBuild(HWND root, Passes passes, std::vector<WalkedNode>* walked = nullptr)
{
    OwnedWindowIndex index;
    const std::function<void(HWND, int)> walk = [&](HWND wnd, int self) {
        TWindowList list;
        const auto pass = [&](int n, const wchar_t* prefix) {
            for (int i = 1; i <= n; ++i) {
                const HWND found = WindowAt(list, i);
                const bool visible = IsWindowVisible(found);
                const std::wstring name = GetWndClassName(found);
                int at = -1;
                if (walked) {
                    at = static_cast<int>(walked->size());
                    walked->push_back({self, prefix + name + (visible ? L"" : L"$"), found});
                }
                walk(found, at);
            }
        };
        pass(EnumChildWnds(list, wnd), L"");
        if (passes == Passes::Both)
            pass(index.EnumOwnedWnds(list, wnd), L"*");
    };
    if (walked)
        walked->push_back({-1, L"big", root});
    walk(root, walked ? 0 : -1);
}

// The queries of the walk as it now asks them, bare: a window's visibility
// from its own style and its parent's visibility (nothing asked below a
// hidden window; an owned window's parent is the desktop), and the style of
// a window that has children asked again when the walk comes to them.
// Otherwise as BareBuild.
void BareBuildNow(HWND root)
{
    OwnedWindowIndex index;
    const auto visible = [](bool parentVisible, HWND wnd) {
        return parentVisible && (GetWindowLongW(wnd, GWL_STYLE) & WS_VISIBLE) != 0;
    };
    // The root's visibility is asked of the system; below it, worked out.
    const std::function<void(HWND, bool)> walk = [&](HWND wnd, bool parentVisible) {
        TWindowList list;
        const int children = EnumChildWnds(list, wnd);
        const bool shown = children > 0 && (wnd == root ? IsWindowVisible(wnd) != FALSE : visible(parentVisible, wnd));
        for (int i = 1; i <= children; ++i) {
            const HWND found = WindowAt(list, i);
            visible(shown, found);
            GetWndClassName(found);
            walk(found, shown);
        }
        const int owned = index.EnumOwnedWnds(list, wnd);
        for (int i = 1; i <= owned; ++i) {
            const HWND found = WindowAt(list, i);
            visible(true, found);
            GetWndClassName(found);
            walk(found, true);
        }
    };
    walk(root, true);
}

// The tree view's part of a build: the same nodes added below the selected
// root and opened, with no question to the window manager.
void TreeAlone(toolkit::TreeView& tree, const std::vector<WalkedNode>& walked)
{
    const auto onChange = std::exchange(tree.OnChange, nullptr);
    tree.Clear();
    std::vector<toolkit::TreeNode> nodes;
    nodes.reserve(walked.size());
    nodes.push_back(tree.AddRoot(walked.front().text, reinterpret_cast<std::uintptr_t>(walked.front().window)));
    tree.Select(nodes.front());
    {
        toolkit::TreeView::UpdateLock drawOnce(tree);
        for (size_t i = 1; i < walked.size(); ++i) {
            const WalkedNode& node = walked[i];
            nodes.push_back(tree.AddChild(nodes[static_cast<size_t>(node.parent)], node.text,
                                          reinterpret_cast<std::uintptr_t>(node.window)));
        }
        tree.ExpandAll(nodes.front());
    }
    tree.OnChange = onChange;
}

// A window's text as the window answers it, asked bare and as the program
// asks it (core/WindowText.cpp): its thread (to know whether it is another
// process's), then WM_GETTEXT into room for 512 characters, one round trip
// to the window's own program; only an answer that fills the room asks for
// the length and then the whole text.
void BareTextRequest(HWND wnd);
void BareAskedText(HWND wnd)
{
    DWORD process = 0;
    GetWindowThreadProcessId(wnd, &process);
    BareTextRequest(wnd);
}

// The same without the thread, for a walk that has asked it already.
void BareTextRequest(HWND wnd)
{
    constexpr DWORD_PTR kRoom = 512;
    wchar_t text[kRoom];
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(wnd, WM_GETTEXT, kRoom, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                             WindowText::TextAnswerWaitMs, &copied) ||
        copied < kRoom - 1)
        return;
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(wnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, WindowText::TextAnswerWaitMs, &length))
        return;
    std::vector<wchar_t> whole(length + 1);
    SendMessageTimeoutW(wnd, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(whole.data()), SMTO_ABORTIFHUNG,
                        WindowText::TextAnswerWaitMs, &copied);
}

// The same text asked in two requests, its length and then the text, as the
// program asked it before: for TextCosts alone, to show what one request
// saves.
void BareAskedTextInTwo(HWND wnd)
{
    DWORD process = 0;
    GetWindowThreadProcessId(wnd, &process);
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(wnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, WindowText::TextAnswerWaitMs, &length))
        return;
    std::vector<wchar_t> text(length + 1);
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(wnd, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        WindowText::TextAnswerWaitMs, &copied);
}

// The window manager's copy of a window's text, read bare.
void BareTitleText(HWND wnd)
{
    wchar_t text[256];
    InternalGetWindowText(wnd, text, 256);
}

void BareClassName(HWND wnd)
{
    wchar_t name[257];
    GetClassNameW(wnd, name, 257);
}

// The class names of the listed windows as "EnumMostTop" asks them now
// (from the runs after 2027-01-03 14:41 UTC on): each window's class atom,
// and the name (GetClassName) of each atom once.
struct BareClassNamesOnce {
    std::vector<ATOM> asked;
    void Of(HWND wnd)
    {
        const auto atom = static_cast<ATOM>(GetClassLongW(wnd, GCW_ATOM));
        if (atom && std::find(asked.begin(), asked.end(), atom) != asked.end())
            return;
        asked.push_back(atom);
        BareClassName(wnd);
    }
};

// The listing of "EnumMostTop", bare: each top-level window's owner, and
// for one without an owner its visibility, asked of the system as the
// program asked it until 2027-01-03 (IsWindowVisible: the style and the
// window's parents) or as it asks now (the style alone: a top-level
// window's parent is the desktop); then each listed window's class name
// (as it was asked until 2027-01-03, with GetClassName; as it is asked now,
// by its atom, each atom's name once) and its text.
enum class Visibility { Asked, FromStyle };
struct TopListing {
    Visibility visibility;
    TWindowList list;
};

BOOL CALLBACK BareTopWindowProc(HWND wnd, LPARAM param)
{
    TopListing& listing = *reinterpret_cast<TopListing*>(param);
    if (GetWindow(wnd, GW_OWNER))
        return TRUE;
    const bool visible = listing.visibility == Visibility::Asked ? IsWindowVisible(wnd) != FALSE
                                                                 : (GetWindowLongW(wnd, GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible && listing.list[0] < MaxWindows)
        listing.list[++listing.list[0]] = reinterpret_cast<std::uintptr_t>(wnd);
    return listing.list[0] < MaxWindows;
}

void BareEnumMostTop(Visibility visibility)
{
    TopListing listing{visibility, {}};
    EnumWindows(BareTopWindowProc, reinterpret_cast<LPARAM>(&listing));
    BareClassNamesOnce classNames;
    for (int i = 1; i <= static_cast<int>(listing.list[0]); ++i) {
        if (visibility == Visibility::Asked)
            BareClassName(WindowAt(listing.list, i));
        else
            classNames.Of(WindowAt(listing.list, i));
        BareAskedText(WindowAt(listing.list, i));
    }
}

// A process's program path, asked once: `processes` holds those asked.
void BareProgramPath(DWORD processId, std::vector<DWORD>& processes)
{
    if (std::find(processes.begin(), processes.end(), processId) != processes.end())
        return;
    processes.push_back(processId);
    if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)) {
        wchar_t path[MAX_PATH];
        DWORD size = MAX_PATH;
        QueryFullProcessImageNameW(process, 0, path, &size);
        CloseHandle(process);
    }
}

// What "By program" asks, bare: every top-level window and every
// message-only window for its thread and process, owner, visibility, class
// name and text; each program's path once.
void BareListed(HWND wnd, std::vector<DWORD>& processes)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(wnd, &processId);
    GetWindow(wnd, GW_OWNER);
    IsWindowVisible(wnd);
    BareClassName(wnd);
    BareAskedText(wnd);
    BareProgramPath(processId, processes);
}

BOOL CALLBACK BareListedProc(HWND wnd, LPARAM processes)
{
    BareListed(wnd, *reinterpret_cast<std::vector<DWORD>*>(processes));
    return TRUE;
}

int BareByProgram()
{
    std::vector<DWORD> processes;
    EnumWindows(BareListedProc, reinterpret_cast<LPARAM>(&processes));
    for (HWND wnd = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); wnd;
         wnd = FindWindowExW(HWND_MESSAGE, wnd, nullptr, nullptr))
        BareListed(wnd, processes);
    return static_cast<int>(processes.size());
}

// What asking `query` of each of the windows costs, in microseconds per
// window: the median of 5 runs.
double MicrosecondsPerWindow(const std::vector<HWND>& windows, const std::function<void(HWND)>& query)
{
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        runs.push_back(TimeOf([&] {
            for (HWND wnd : windows)
                query(wnd);
        }));
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2] * 1000.0 / static_cast<double>(windows.size());
}

// Asking each window for its text against reading the window manager's
// copy, in microseconds per window.
void TextCosts(const std::vector<HWND>& windows, const char* which)
{
    const auto perWindow = [&](const std::function<void(HWND)>& query) {
        return MicrosecondsPerWindow(windows, query);
    };
    const double asked = perWindow(BareAskedText);
    const double inTwo = perWindow(BareAskedTextInTwo);
    const double title = perWindow(BareTitleText);
    std::printf("- a window's text, %s (microseconds per window, median of 5): asking the window "
                "in one request (WM_GETTEXT into room for 512 characters) %.0f, in two (WM_GETTEXTLENGTH, "
                "WM_GETTEXT) %.0f, reading the window manager's copy %.0f (one request %.1f x the copy)\n",
                which, asked, inTwo, title, title > 0 ? asked / title : 0.0);
}

// From process start until its first window is shown and it waits for input.
double StartUp(const wchar_t* exe)
{
    std::wstring command = L"\"" + desktop::TestFolder() + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const double start = Now();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return -1;
    WaitForInputIdle(info.hProcess, 30000);
    const double elapsed = Now() - start;
    // Close it: its top-level windows are told to close.
    for (HWND wnd : remote::TopWindowsOf(info.dwProcessId))
        PostMessageW(wnd, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(info.hProcess, 10000) == WAIT_TIMEOUT)
        TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return elapsed;
}

// The window-manager calls that wintree-dump --json makes for one window
// besides the walk: its 9 class rows and 8 window rows, the text asked of
// the window once (the "TEXT" row, which the JSON also gives as windowText).
void BareRows(HWND wnd)
{
    BareClassName(wnd);
    for (int index : {GCL_STYLE, GCL_CBCLSEXTRA, GCL_CBWNDEXTRA})
        GetClassLongA(wnd, index);
    for (int index : {GCLP_WNDPROC, GCLP_HMODULE, GCLP_HICON, GCLP_HBRBACKGROUND, GCLP_HCURSOR})
        GetClassLongPtrA(wnd, index);
    BareAskedText(wnd);
    for (int index : {GWL_EXSTYLE, GWL_STYLE, GWL_ID, GWL_ID})
        GetWindowLongA(wnd, index);
    for (int index : {GWLP_WNDPROC, GWLP_HINSTANCE, GWLP_HWNDPARENT, GWLP_HWNDPARENT})
        GetWindowLongPtrA(wnd, index);
}

// What wintree-dump --json writes of a root's tree, asked bare, each value
// once: the walk (each window's children listed; each thread's top-level
// windows and their owners listed once, for the owned windows), and of each
// window its thread (for the owned windows' listing and for its text), its
// style (the "STYLE" row, and with its parent's visibility its "hidden"),
// its class name (the node's text, "className", the "ClassName" row), the 8
// other class values, its text asked of the window in one request (its
// "TEXT" row and "windowText") and its 5 other window values. The dump's
// own floor: nothing asked twice, nothing asked that it does not write.
void BareDumpFloor(HWND root)
{
    std::unordered_map<DWORD, std::vector<std::pair<HWND, HWND>>> threads; // each window and its owner
    const auto values = [](HWND wnd) {
        GetWndClassName(wnd);
        for (int index : {GCL_STYLE, GCL_CBCLSEXTRA, GCL_CBWNDEXTRA})
            GetClassLongA(wnd, index);
        for (int index : {GCLP_WNDPROC, GCLP_HMODULE, GCLP_HICON, GCLP_HBRBACKGROUND, GCLP_HCURSOR})
            GetClassLongPtrA(wnd, index);
        BareTextRequest(wnd);
        GetWindowLongA(wnd, GWL_EXSTYLE);
        GetWindowLongA(wnd, GWL_ID);
        for (int index : {GWLP_WNDPROC, GWLP_HINSTANCE, GWLP_HWNDPARENT})
            GetWindowLongPtrA(wnd, index);
    };
    // A window found, with whether its parent is visible (a top-level
    // window's parent, the desktop, is).
    const std::function<void(HWND, bool)> walk = [&](HWND wnd, bool parentVisible) {
        const DWORD thread = GetWindowThreadProcessId(wnd, nullptr);
        const bool visible = parentVisible && (GetWindowLongA(wnd, GWL_STYLE) & WS_VISIBLE) != 0;
        values(wnd);
        TWindowList list;
        const int children = EnumChildWnds(list, wnd);
        for (int i = 1; i <= children; ++i)
            walk(WindowAt(list, i), visible);
        auto listed = threads.find(thread);
        if (listed == threads.end()) {
            TWindowList windows;
            windows[0] = 0;
            EnumThreadWindows(thread, ThreadWindowProc, reinterpret_cast<LPARAM>(&windows));
            std::vector<std::pair<HWND, HWND>> owners;
            for (int i = 1; i <= static_cast<int>(windows[0]); ++i)
                owners.emplace_back(WindowAt(windows, i), GetWindow(WindowAt(windows, i), GW_OWNER));
            listed = threads.emplace(thread, std::move(owners)).first;
        }
        for (const auto& [owned, owner] : listed->second)
            if (owner == wnd)
                walk(owned, true);
    };
    walk(root, true);
}

// The window-manager calls that gathering a window's facts makes, bare; each
// process's program path only when the process is first met, as one dump
// asks it.
BOOL CALLBACK CountProperty(HWND, LPWSTR, HANDLE, ULONG_PTR count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

void BareFacts(HWND wnd, std::vector<DWORD>& processes)
{
    using DpiForWindow = UINT(WINAPI*)(HWND);
    using WindowContext = HANDLE(WINAPI*)(HWND);
    using AwarenessOf = int(WINAPI*)(HANDLE);
    using ContextsEqual = BOOL(WINAPI*)(HANDLE, HANDLE);
    static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    static const auto dpiForWindow =
        reinterpret_cast<DpiForWindow>(reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetDpiForWindow")));
    static const auto windowContext = reinterpret_cast<WindowContext>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetWindowDpiAwarenessContext")));
    static const auto awarenessOf = reinterpret_cast<AwarenessOf>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    static const auto contextsEqual = reinterpret_cast<ContextsEqual>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "AreDpiAwarenessContextsEqual")));

    IsWindow(wnd);
    WindowText::GetWndText(wnd);
    GetWndClassName(wnd);
    const LONG style = GetWindowLongW(wnd, GWL_STYLE);
    GetWindowLongW(wnd, GWL_EXSTYLE);
    GetClassLongW(wnd, GCL_STYLE);
    RECT r{};
    GetWindowRect(wnd, &r);
    GetClientRect(wnd, &r);
    MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    if (style & WS_CHILD)
        MapWindowPoints(nullptr, GetAncestor(wnd, GA_PARENT), reinterpret_cast<POINT*>(&r), 2);
    IsWindowVisible(wnd);
    IsWindowEnabled(wnd);
    IsIconic(wnd);
    IsZoomed(wnd);
    IsWindowUnicode(wnd);
    GetWindow(wnd, GW_OWNER);
    GetAncestor(wnd, GA_ROOT);
    GetAncestor(wnd, GA_ROOTOWNER);
    GetWindow(wnd, GW_HWNDPREV);
    GetWindow(wnd, GW_HWNDNEXT);
    GetWindow(wnd, GW_CHILD);
    DWORD processId = 0;
    GetWindowThreadProcessId(wnd, &processId);
    BareProgramPath(processId, processes);
    if (dpiForWindow)
        dpiForWindow(wnd);
    if (windowContext && awarenessOf && contextsEqual) {
        HANDLE context = windowContext(wnd);
        contextsEqual(context, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-5)));
        contextsEqual(context, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));
        awarenessOf(context);
    }
    int properties = 0;
    EnumPropsExW(wnd, CountProperty, reinterpret_cast<LPARAM>(&properties));
    GetClassWord(wnd, GCW_ATOM);
    GetClassLongPtrW(wnd, GCLP_MENUNAME);
    for (int index : {GCLP_HICON, GCLP_HICONSM, GCLP_HCURSOR})
        GetClassLongPtrW(wnd, index);
    if (!(style & WS_CHILD))
        GetMenu(wnd);
}

struct DumpRun {
    double ms = 0;
    SIZE_T peakBytes = 0; // the most memory the process committed, when sampled
    DWORD exitCode = 0;
};

// Wine keeps no peak of memory for another process: it is sampled while the
// process runs, every 2 ms. Not in a timed run: each sample takes the core
// from the dump (the whole run shares one), and sampled, the dump of the big
// root took about 20 % longer (2.12 s against 1.74 s by the medians, about
// 840 samples).
enum class Peak { NotSampled, Sampled };

// wintree-dump with its standard output sent to a file, as "> file" does:
// from process start to its end. What it wrote goes to `output` when given
// (read after the timing).
DumpRun RunDump(const std::wstring& arguments, Peak peak = Peak::NotSampled, std::string* output = nullptr)
{
    const std::wstring out = desktop::TestFolder() + L"bench-dump.json";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileW(out.c_str(), GENERIC_WRITE, 0, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::wstring command = L"\"" + desktop::TestFolder() + L"wintree-dump.exe\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = file;
    startup.hStdError = file;
    PROCESS_INFORMATION info{};
    DumpRun run;
    const double start = Now();
    // Without a console, as the tests start it (see support/ConsoleRun.cpp).
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                        &info)) {
        CloseHandle(file);
        run.exitCode = 1;
        return run;
    }
    if (peak == Peak::NotSampled)
        WaitForSingleObject(info.hProcess, INFINITE);
    while (WaitForSingleObject(info.hProcess, 2) == WAIT_TIMEOUT) {
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof memory;
        if (GetProcessMemoryInfo(info.hProcess, &memory, sizeof memory))
            run.peakBytes = std::max({run.peakBytes, memory.PeakPagefileUsage, memory.PagefileUsage});
    }
    run.ms = Now() - start;
    GetExitCodeProcess(info.hProcess, &run.exitCode);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    CloseHandle(file);
    if (run.exitCode != 0 || output) {
        std::string written;
        HANDLE saved = CreateFileW(out.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        char chunk[4096];
        DWORD got = 0;
        while (ReadFile(saved, chunk, sizeof chunk, &got, nullptr) && got > 0)
            written.append(chunk, got);
        CloseHandle(saved);
        // Its message is the last line it wrote.
        if (run.exitCode != 0)
            std::fprintf(stderr, "wintree-dump %ls ended with %lu: %s\n", arguments.c_str(), run.exitCode,
                         written.substr(written.size() - std::min<size_t>(written.size(), 511)).c_str());
        if (output)
            *output = std::move(written);
    }
    DeleteFileW(out.c_str());
    return run;
}

// A table; the parts' sections are apart by one blank line.
void Header(int runs, const char* how)
{
    static bool first = true;
    if (!std::exchange(first, false))
        std::printf("\n");
    std::printf("| measure (ms; %d runs each%s) | min | median |\n|---|---|---|\n", runs, how);
}

void Row(const char* what, const Figures& figures)
{
    std::printf("| %s | %.1f | %.1f |\n", what, figures.min, figures.median);
}

// What each kind of question costs, asked once of every window of the tree.
void QueryCosts(const std::vector<WalkedNode>& walked)
{
    const auto perWindow = [&](const std::function<void(HWND)>& query) {
        const double total = TimeOf([&] {
            for (const WalkedNode& node : walked)
                query(node.window);
        });
        return total * 1000.0 / static_cast<double>(walked.size());
    };
    TWindowList list;
    const double children = perWindow([&](HWND wnd) { EnumChildWnds(list, wnd); });
    const double visible = perWindow([](HWND wnd) { IsWindowVisible(wnd); });
    const double className = perWindow([](HWND wnd) { GetWndClassName(wnd); });
    const double thread = perWindow([](HWND wnd) { GetWindowThreadProcessId(wnd, nullptr); });
    const double threadListing = TimeOf([&] { EnumOwnedWnds(list, walked.front().window); });
    std::printf("- the queries, each asked of every one of the %zu windows (microseconds per window): "
                "listing the children %.0f, IsWindowVisible %.0f, the class name %.0f, the window's thread %.0f; "
                "listing the thread's windows with their owners, once: %.1f ms\n",
                walked.size(), children, visible, className, thread, threadListing);
}

void BuildPart(toolkit::TreeView& tree)
{
    desktop::Program big(L"wintree_fixture.exe", L"BigFixture", L"big");
    const HWND bigRoot = big.MainWindow();
    toolkit::TreeNode root;
    const auto freshRoot = [&] {
        tree.Clear();
        root = TheMainForm->AddRoot(bigRoot);
    };
    // Memory first, while the process's heap has not yet grown for a build.
    freshRoot();
    const SIZE_T before = desktop::CommittedBytes();
    const DWORD userBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    tree.Select(root);
    const SIZE_T after = desktop::CommittedBytes();
    const DWORD userAfter = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    const DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const int nodes = tree.Count();

    std::vector<WalkedNode> walked;
    BareBuild(bigRoot, Passes::Both, &walked);
    const std::vector<Contender> contenders{
        {[&] { tree.Select(root); }, freshRoot},
        {[&] { BareBuild(bigRoot, Passes::Both); }},
        {[&] { BareBuild(bigRoot, Passes::ChildrenOnly); }},
        {[&] { TreeAlone(tree, walked); }},
        {[&] { BareBuildNow(bigRoot); }},
    };
    const std::vector<Figures> figures = SideBySide(kBuildRuns, contenders);
    tree.Clear();

    Header(kBuildRuns, ", taking turns");
    Row("1. build of the big root (selection handler)", figures[0]);
    Row("2. its bare queries as the walk asked them until 2027-01-03 (IsWindowVisible of each window)", figures[1]);
    Row("2. of these, the child pass alone (no owned windows)", figures[2]);
    Row("2. the bare queries as the walk asks them now (a child's visibility from its style and its parent's)",
        figures[4]);
    Row("1. of the build, the tree view alone: the same nodes added and opened, no queries", figures[3]);
    std::printf("\n- nodes built: %d (bare walk: %zu)\n", nodes, walked.size());
    std::printf("- ratio: build / the bare queries until 2027-01-03 = %.2f by the medians, %.2f by the minimums "
                "(target 0.8); build / the bare queries now = %.2f (%.2f)\n",
                figures[0].median / figures[1].median, figures[0].min / figures[1].min,
                figures[0].median / figures[4].median, figures[0].min / figures[4].min);
    QueryCosts(walked);
    std::printf("- 4. memory of one build: %.0f KB committed, %.0f bytes per node (target 256); "
                "USER objects %lu -> %lu, GDI objects %lu -> %lu\n",
                static_cast<double>(after - before) / 1024.0, static_cast<double>(after - before) / std::max(nodes, 1),
                userBefore, userAfter, gdiBefore, gdiAfter);
}

// The roots' names of "EnumMostTop" alone, asked bare of windows listed
// before, as it asks them now: each one's class name (its atom, each atom's
// name once) and its text (its thread, then the text asked of the window).
// No listing, no tree: what every root's label needs.
void BareRootNames(const std::vector<HWND>& tops)
{
    BareClassNamesOnce classNames;
    for (HWND wnd : tops) {
        classNames.Of(wnd);
        BareAskedText(wnd);
    }
}

// The roots' texts alone (each one's thread, then its text asked of it).
void BareRootTexts(const std::vector<HWND>& tops)
{
    for (HWND wnd : tops)
        BareAskedText(wnd);
}

// The tree view's part of "EnumMostTop": the tree emptied and the same
// roots added, drawn once, with no question to the window manager.
void RootsAlone(toolkit::TreeView& tree, const std::vector<std::pair<HWND, std::wstring>>& roots)
{
    toolkit::TreeView::UpdateLock drawOnce(tree);
    tree.Clear();
    for (const auto& [wnd, text] : roots)
        tree.AddRoot(text, reinterpret_cast<std::uintptr_t>(wnd));
}

// What each of the other questions of "EnumMostTop" costs a listed window,
// in microseconds (median of 5).
void RootQueryCosts(const std::vector<HWND>& windows)
{
    const auto perWindow = [&](const std::function<void(HWND)>& query) {
        return MicrosecondsPerWindow(windows, query);
    };
    const double owner = perWindow([](HWND wnd) { GetWindow(wnd, GW_OWNER); });
    const double visible = perWindow([](HWND wnd) { IsWindowVisible(wnd); });
    const double style = perWindow([](HWND wnd) { GetWindowLongW(wnd, GWL_STYLE); });
    const double className = perWindow(BareClassName);
    const double thread = perWindow([](HWND wnd) { GetWindowThreadProcessId(wnd, nullptr); });
    const double exists = perWindow([](HWND wnd) { IsWindow(wnd); });
    const double atom = perWindow([](HWND wnd) { GetClassLongW(wnd, GCW_ATOM); });
    std::printf("- the other questions, the top-level windows (microseconds per window, median of 5): its owner "
                "%.0f, IsWindowVisible %.0f, its style %.0f, the class name %.0f, its class atom %.0f, the window's "
                "thread %.0f, IsWindow (whether it is still there once named) %.0f\n",
                owner, visible, style, className, atom, thread, exists);
}

void EnumPart(toolkit::TreeView& tree)
{
    desktop::Program many(L"wintree_fixture.exe", L"ManyFixture", L"many");
    TWindowList list;
    const int n = EnumTopWindows(list);
    std::vector<HWND> tops;
    std::vector<std::pair<HWND, std::wstring>> roots;
    for (int i = 1; i <= n; ++i) {
        tops.push_back(WindowAt(list, i));
        roots.emplace_back(tops.back(), RootText(tops.back()));
    }
    // The click's handler itself: a click sent to the button would also time
    // the button's own mouse handling.
    const std::vector<Contender> contenders{
        {[] { TheMainForm->EnumMostTop(nullptr); }},
        {[] { BareEnumMostTop(Visibility::Asked); }},
        {[] { BareEnumMostTop(Visibility::FromStyle); }},
        {[&] { BareRootNames(tops); }},
        {[&] { RootsAlone(tree, roots); }},
        {[&] { BareRootTexts(tops); }},
    };
    const std::vector<Figures> figures = SideBySide(kEnumRuns, contenders);
    TheMainForm->EnumMostTop(nullptr);
    const int rootCount = tree.Count();
    RootsAlone(tree, roots);
    const int aloneCount = tree.Count();
    tree.Clear();

    Header(kEnumRuns, ", taking turns");
    Row("3. \"EnumMostTop\"", figures[0]);
    Row("3. its bare queries as it asked them until 2027-01-03 (the listing with IsWindowVisible, class names, "
        "the texts asked of the windows)",
        figures[1]);
    Row("3. its bare queries as it asks them now (a top-level window's visibility from its style; each class's "
        "name once, each window's class atom)",
        figures[2]);
    Row("3. of these, the roots' names alone (each listed window's class name, as now, and its text asked of it; no "
        "listing)",
        figures[3]);
    Row("3. of these, the roots' texts alone (each listed window's thread and its text asked of it)", figures[5]);
    Row("3. of \"EnumMostTop\", the tree view alone: emptied and the same roots added, no queries", figures[4]);
    std::printf("\n- roots listed: %d (the tree view alone: %d)\n", rootCount, aloneCount);
    std::printf("- ratio: \"EnumMostTop\" / the bare queries until 2027-01-03 = %.2f by the medians, %.2f by the "
                "minimums (target 0.8); / the bare queries now = %.2f (%.2f)\n",
                figures[0].median / figures[1].median, figures[0].min / figures[1].min,
                figures[0].median / figures[2].median, figures[0].min / figures[2].min);
    std::printf("- ratio: the roots' names alone / the bare queries until 2027-01-03 = %.2f by the medians, %.2f by "
                "the minimums; the roots' texts alone / the same = %.2f (%.2f) (what no \"EnumMostTop\" that asks "
                "each root's text of its window can go below)\n",
                figures[3].median / figures[1].median, figures[3].min / figures[1].min,
                figures[5].median / figures[1].median, figures[5].min / figures[1].min);
    TextCosts(tops, "the top-level windows");
    RootQueryCosts(tops);
}

// "By program" over the 450 windows of "many" and the 51 top-level windows
// of "big" (its root and 50 owned windows), besides the rest of the
// desktop, against its bare queries.
void ProgramsPart(toolkit::TreeView& tree)
{
    desktop::Program many(L"wintree_fixture.exe", L"ManyFixture", L"many");
    desktop::Program big(L"wintree_fixture.exe", L"BigFixture", L"big");
    const std::vector<Contender> contenders{
        {[] { TheMainForm->ShowByProgram(nullptr); }},
        {[] { BareByProgram(); }},
    };
    const std::vector<Figures> figures = SideBySide(kEnumRuns, contenders);
    const int nodes = tree.Count();
    tree.Clear();
    const int programs = BareByProgram();

    Header(kEnumRuns, ", taking turns");
    Row("12. \"By program\"", figures[0]);
    Row("12. its bare queries (both listings, each window's thread, owner, visibility, class name and text, "
        "each program's path once)",
        figures[1]);
    std::printf("\n- nodes: %d, programs: %d\n", nodes, programs);
    std::printf("- ratio: \"By program\" / bare = %.2f by the medians, %.2f by the minimums (target 1.2)\n",
                figures[0].median / figures[1].median, figures[0].min / figures[1].min);
}

// With no fixture running: every top-level window makes each new program's
// start slower. Between the empty window and the program's window made
// bare, two steps: the empty window with common controls 6 loaded, and the
// program's window made bare without its tree view and two lists (the
// taskbar's window, labels, buttons, fonts, icon).
void StartUpPart()
{
    const std::vector<Figures> figures =
        SideBySide(kStartUpRuns, {
                                     {[] { StartUp(L"wintree.exe"); }},
                                     {[] { StartUp(L"wintree_bare_window.exe"); }},
                                     {[] { StartUp(L"wintree_same_window.exe"); }},
                                     {[] { StartUp(L"wintree_bare_window_controls.exe"); }},
                                     {[] { StartUp(L"wintree_same_window_no_views.exe"); }},
                                 });
    Header(kStartUpRuns, ", taking turns");
    Row("5. start-up of the program", figures[0]);
    Row("5. start-up of a bare program with one empty window and the program's manifest", figures[1]);
    Row("5. start-up of the program's window made with bare Win32 calls", figures[2]);
    Row("5. step: the empty window with common controls 6 loaded and started (InitCommonControlsEx)", figures[3]);
    Row("5. step: the program's window made bare without the tree view and the two lists", figures[4]);
    std::printf("\n- ratios by the medians (by the minimums): start-up / empty window = %.2f (%.2f), target 1.25; "
                "start-up / same window made bare = %.2f (%.2f)\n",
                figures[0].median / figures[1].median, figures[0].min / figures[1].min,
                figures[0].median / figures[2].median, figures[0].min / figures[2].min);
    std::printf("- the steps / empty window, by the medians (by the minimums): common controls 6 loaded %.2f (%.2f); "
                "the window without the tree view and the lists %.2f (%.2f); the whole window made bare %.2f (%.2f)\n",
                figures[3].median / figures[1].median, figures[3].min / figures[1].min,
                figures[4].median / figures[1].median, figures[4].min / figures[1].min,
                figures[2].median / figures[1].median, figures[2].min / figures[1].min);
}

// 13. wintree-dump --find HANDLE of a window deep in the big root, which
// goes straight to the window (the path from its root down to it), against
// wintree-dump --window HANDLE of the same window (its root's whole tree and
// its rows), both start-up included. Each output is checked: the window
// found, and marked.
void FindByHandle(const std::vector<WalkedNode>& walked)
{
    // The deepest window, the last of those as deep.
    std::vector<int> depths;
    size_t deep = 0;
    for (size_t i = 0; i < walked.size(); ++i) {
        depths.push_back(walked[i].parent < 0 ? 0 : depths[static_cast<size_t>(walked[i].parent)] + 1);
        if (depths[i] >= depths[deep])
            deep = i;
    }
    const HWND window = walked[deep].window;
    wchar_t handle[32];
    std::swprintf(handle, 32, L"0x%llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    const std::string line = WindowTree::HandleText(window);

    DumpRun found, dumped;
    std::string foundText, dumpedText;
    const std::vector<Figures> figures = SideBySide(
        kDumpRuns, {
                       {[&] { found = RunDump(std::wstring(L"--find ") + handle, Peak::NotSampled, &foundText); }},
                       {[&] { dumped = RunDump(std::wstring(L"--window ") + handle, Peak::NotSampled, &dumpedText); }},
                       {[] { RunDump(L"--version"); }},
                       {[&] { SubTreeWalk::WalkPath(window); }},
                   });
    // The lines of the --find output, and whether the one match is the window.
    int lines = 0, matches = 0;
    bool matchIsWindow = false;
    for (size_t at = 0; at < foundText.size();) {
        size_t end = foundText.find('\n', at);
        if (end == std::string::npos)
            end = foundText.size();
        const std::string text = foundText.substr(at, end - at);
        ++lines;
        if (text.ends_with("\t<- match")) {
            ++matches;
            matchIsWindow = text.find(line) != std::string::npos;
        }
        at = end + 1;
    }
    const bool targetMarked = dumpedText.find(line + "\t<- target") != std::string::npos;

    Header(kDumpRuns, ", taking turns");
    Row("13. wintree-dump --find HANDLE of a window deep in the big root (start-up included)", figures[0]);
    Row("13. wintree-dump --window HANDLE of the same window (its root's whole tree, its rows)", figures[1]);
    Row("13. of the dump, start-up and end alone (wintree-dump --version)", figures[2]);
    Row("13. the path from the root down to the window alone, in this process (WalkPath)", figures[3]);
    std::printf("\n- the window: %s, at depth %d; --find exit code %lu, %d lines written, %d marked as the "
                "match, %s; --window exit code %lu, the window %s\n",
                line.c_str(), depths[deep], found.exitCode, lines, matches,
                matchIsWindow ? "the window" : "NOT the window", dumped.exitCode,
                targetMarked ? "marked as the target" : "NOT marked as the target");
    std::printf("- ratio: --find / --window = %.2f by the medians, %.2f by the minimums (target 1.2); "
                "--find / --version = %.2f by the medians, %.2f by the minimums\n",
                figures[0].median / figures[1].median, figures[0].min / figures[1].min,
                figures[0].median / figures[2].median, figures[0].min / figures[2].min);
}

void DumpPart()
{
    desktop::Program big(L"wintree_fixture.exe", L"BigFixture", L"big");
    const HWND bigRoot = big.MainWindow();
    wchar_t handle[32];
    std::swprintf(handle, 32, L"0x%llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(bigRoot)));
    const std::wstring arguments = std::wstring(L"--window ") + handle + L" --json";
    std::vector<WalkedNode> walked;
    BareBuild(bigRoot, Passes::Both, &walked);

    DumpRun last;
    const std::vector<Contender> contenders{
        {[&] { last = RunDump(arguments); }},
        {[&] {
            BareBuild(bigRoot, Passes::Both);
            for (const WalkedNode& node : walked)
                BareRows(node.window);
        }},
        {[] { RunDump(L"--version"); }},
        {[&] { BareDumpFloor(bigRoot); }},
    };
    const std::vector<Figures> figures = SideBySide(kDumpRuns, contenders);
    // The peak of memory in runs of their own, untimed.
    SIZE_T peak = 0;
    for (int run = 0; run < 3; ++run)
        peak = std::max(peak, RunDump(arguments, Peak::Sampled).peakBytes);
    const SIZE_T idle = RunDump(L"--version", Peak::Sampled).peakBytes;

    Header(kDumpRuns, ", taking turns");
    Row("6. wintree-dump --window BIG --json to a file (start-up included)", figures[0]);
    Row("6. its bare queries as until 2027-01-03 (the build's bare walk, then each window's 17 rows as the "
        "lists read them)",
        figures[1]);
    Row("6. the dump's floor: what it writes, each value asked once (BareDumpFloor)", figures[3]);
    Row("6. of the dump, start-up and end alone (wintree-dump --version)", figures[2]);
    std::printf("\n- nodes written: %zu; the dump's exit code %lu\n", walked.size(), last.exitCode);
    std::vector<HWND> windows;
    for (const WalkedNode& node : walked)
        windows.push_back(node.window);
    TextCosts(windows, "the big root's windows");
    std::printf("- ratio: dump / its floor = %.2f by the medians, %.2f by the minimums (target 1.2); "
                "dump / the bare queries as until 2027-01-03 = %.2f (%.2f)\n",
                figures[0].median / figures[3].median, figures[0].min / figures[3].min,
                figures[0].median / figures[1].median, figures[0].min / figures[1].min);
    std::printf("- peak memory of the dump: %.1f MB committed, against %.1f MB for --version: "
                "%.0f bytes per node\n",
                static_cast<double>(peak) / 1048576.0, static_cast<double>(idle) / 1048576.0,
                static_cast<double>(peak > idle ? peak - idle : 0) / static_cast<double>(walked.size()));
    FindByHandle(walked);
}

// The queries a search asks of each window, bare: the walk of every root as
// "EnumMostTop" lists them, each window's text, control ID and program (each
// process asked once).
void BareSearchQueries()
{
    TWindowList roots;
    const int n = EnumTopWindows(roots);
    std::vector<std::pair<DWORD, std::wstring>> programs;
    const auto ask = [&](HWND wnd) {
        WindowText::GetWndText(wnd);
        GetWindowLongPtrW(wnd, GWLP_ID);
        DWORD processId = 0;
        GetWindowThreadProcessId(wnd, &processId);
        if (std::none_of(programs.begin(), programs.end(), [&](const auto& p) { return p.first == processId; }))
            programs.emplace_back(processId, WindowFacts::ProcessImageName(processId));
    };
    for (int i = 1; i <= n; ++i) {
        const HWND root = WindowAt(roots, i);
        IsWindowVisible(root);
        GetWndClassName(root);
        ask(root);
        SubTreeWalk::WalkSubTree(root, [&](const SubTreeWalk::WalkNode& node) { ask(node.window); });
    }
}

// 7. The same desktop searched from the find window, with a text that no
// window has (so that no tree is built at the end): the search runs on a
// thread of its own while the window goes on answering. A thread of this
// process asks the window for nothing (WM_NULL) again and again meanwhile;
// the longest it waited for an answer is how long the window was unusable.
void FindWindowPart()
{
    TheMainForm->OpenFind(nullptr);
    const HWND find = FindWindowW(L"TFindForm", nullptr);
    if (!find)
        throw std::runtime_error("the find window did not open");
    SetWindowTextW(remote::ChildrenOfClass(find, L"Edit").at(0), L"zq no window has this zq");
    const HWND outcome = remote::ChildrenOfClass(find, L"Static").at(1);
    const auto outcomeText = [&] {
        wchar_t text[256] = {};
        GetWindowTextW(outcome, text, 256);
        return std::wstring(text);
    };
    double longest = 0;
    const std::vector<Figures> figures =
        SideBySide(kFindRuns, {{[&] {
                       std::atomic<bool> searching{true};
                       std::thread asker([&] {
                           while (searching) {
                               const double start = Now();
                               DWORD_PTR answer = 0;
                               SendMessageTimeoutW(TheMainForm->Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
                               longest = std::max(longest, Now() - start);
                               Sleep(2);
                           }
                       });
                       // The outcome's text changes once the search has said what came of it.
                       SetWindowTextW(outcome, L"-");
                       TheMainForm->FindNext(nullptr);
                       while (outcomeText() == L"-") {
                           MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
                           MSG msg;
                           while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                               TranslateMessage(&msg);
                               DispatchMessageW(&msg);
                           }
                       }
                       searching = false;
                       asker.join();
                   }}});
    Header(kFindRuns, "");
    Row("7. the same search from the find window (its own thread), no match, until it says so", figures[0]);
    std::printf("\n- the find window's outcome: %ls\n", outcomeText().c_str());
    std::printf("- the longest the main window took to answer meanwhile: %.1f ms\n", longest);
    ShowWindow(find, SW_HIDE);
}

void FindPart(toolkit::TreeView& tree)
{
    desktop::Program big(L"wintree_fixture.exe", L"BigFixture", L"big");
    const HWND bigRoot = big.MainWindow();
    std::vector<WalkedNode> walked;
    BareBuild(bigRoot, Passes::Both, &walked);
    wchar_t last[32];
    std::swprintf(last, 32, L"0x%llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(walked.back().window)));
    int searched = 0;
    HWND found = nullptr;
    const std::vector<Figures> figures =
        SideBySide(kFindRuns, {
                                  {[&] {
                                      WindowSearch::WindowQuery query(last);
                                      searched =
                                          SearchDesktop(query, {}, [&](const SubTreeWalk::WalkNode& node, bool match) {
                                              if (match)
                                                  found = node.window;
                                          });
                                  }},
                                  {[] { BareSearchQueries(); }},
                              });
    Header(kFindRuns, ", taking turns");
    Row("7. a search that finds the last window of the big root (by its handle)", figures[0]);
    Row("7. its bare queries (the same walk, each window's text, ID and program)", figures[1]);
    std::printf("\n- windows searched: %d; the last one found: %s\n", searched,
                found == walked.back().window ? "yes" : "no");
    std::printf("- ratio: search / bare = %.2f by the medians, %.2f by the minimums (target 1.3)\n",
                figures[0].median / figures[1].median, figures[0].min / figures[1].min);
    FindWindowPart();

    // 8. The big root built, then the window made larger and back, each
    // drawn at once.
    tree.Clear();
    const toolkit::TreeNode root = tree.AddRoot("big", reinterpret_cast<std::uintptr_t>(bigRoot));
    tree.Select(root);
    const int nodes = tree.Count();
    RECT place{};
    GetWindowRect(TheMainForm->Handle(), &place);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    bool larger = false;
    const std::vector<Figures> resize = SideBySide(
        kResizeRuns, {
                         {[&] {
                             larger = !larger;
                             SetWindowPos(TheMainForm->Handle(), nullptr, 0, 0, width + (larger ? 200 : 0),
                                          height + (larger ? 150 : 0), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                             UpdateWindow(TheMainForm->Handle());
                         }},
                     });
    Header(kResizeRuns, "");
    Row("8. a resize of the window with the big root built, drawn", resize[0]);
    std::printf("\n- nodes before and after: %d, %d\n", nodes, tree.Count());
    tree.Clear();
}

// A log of the fixture's window with the logger's reader on a thread of its
// own, as the dump drains in its loop; or, with `logging` false, the same
// hooks set with the log ended at once, so that they run for every message
// and record nothing.
class FloodLog {
public:
    FloodLog(HWND window, bool logging)
    {
        auto started = MessageLog::Logger::Start({window});
        if (auto* refusal = std::get_if<MessageLog::Refusal>(&started))
            throw std::runtime_error(refusal->reason);
        logger_ = std::move(std::get<std::unique_ptr<MessageLog::Logger>>(started));
        if (!logging)
            logger_->EndLogKeepingHooks();
        reader_ = std::thread([this] {
            while (!stop_) {
                const std::uint64_t n = logger_->Drain([](const MessageLog::Record&) {});
                taken_ += n;
                if (n == 0)
                    Sleep(2);
            }
        });
    }
    ~FloodLog()
    {
        stop_ = true;
        reader_.join();
        logger_->Stop();
    }
    std::uint64_t Taken() const { return taken_; }
    std::uint64_t Dropped() const { return logger_->Dropped(); }

private:
    std::unique_ptr<MessageLog::Logger> logger_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> taken_{0};
    std::thread reader_;
};

// The ring alone: `records` written by the hook's code on a thread of their
// own, as fast as it goes or `perSecond` a second, taken meanwhile by the
// logger's reader on this thread as the dump takes them (a pause of 2 ms
// whenever the ring is empty). Until every record is taken or dropped.
struct RingRun {
    std::uint64_t taken = 0;
    std::uint64_t dropped = 0;
};
RingRun RunRing(HWND window, std::uint64_t records, double perSecond)
{
    support::OwnRing ring(window, false);
    std::atomic<bool> written{false};
    std::thread writer([&] {
        ring.Attach();
        CWPSTRUCT sent{0, 0, WM_USER + 8, window};
        const double start = Now();
        for (std::uint64_t i = 0; i < records; ++i) {
            while (perSecond > 0 && static_cast<double>(i) >= (Now() - start) * perSecond / 1000.0)
                Sleep(1);
            sent.wParam = static_cast<WPARAM>(i);
            HookLog::Sent(sent);
        }
        ring.Detach();
        written = true;
    });
    RingRun run;
    while (!written || run.taken + ring.Reader().Dropped() < records) {
        const std::uint64_t n = ring.Reader().Drain([](const MessageLog::Record&) {});
        run.taken += n;
        if (n == 0)
            Sleep(2);
    }
    writer.join();
    run.dropped = ring.Reader().Dropped();
    return run;
}

// The hook's own work for one message, on this thread with a ring of its
// own (no hook set, nothing passed down a chain): nanoseconds per call, the
// median of batches that the ring holds whole, emptied between them. With
// `otherThreads`, a program's log: that many other threads of this process
// take the ring first, one after the other, and keep it while the batches
// run, so that this thread's entry comes after theirs in the hook's table.
// With `choice`, the ring has a filter block that keeps and leaves out by it.
double NsPerCall(HWND logged, MessageLog::Scope scope, const std::function<void()>& call, int otherThreads = 0,
                 const MessageFilter::Choice* choice = nullptr)
{
    constexpr int kBatches = 9;
    constexpr int kCalls = 32768;
    support::OwnRing ring(logged, scope, MessageLog::kDefaultCapacity, choice);
    std::atomic<int> attached{0};
    std::atomic<bool> over{false};
    std::vector<std::thread> others;
    for (int i = 0; i < otherThreads; ++i)
        others.emplace_back([&, i] {
            while (attached != i)
                Sleep(1);
            if (i == 0)
                ring.Attach();
            else
                ring.Join();
            ++attached;
            while (!over)
                Sleep(1);
            // The log is over: its next message lets go of the ring.
            HookLog::Sent(CWPSTRUCT{0, 0, WM_NULL, logged});
        });
    while (attached != otherThreads)
        Sleep(1);
    if (otherThreads > 0)
        ring.Join();
    else
        ring.Attach();
    std::vector<double> batches;
    for (int batch = 0; batch < kBatches; ++batch) {
        batches.push_back(TimeOf([&] {
            for (int i = 0; i < kCalls; ++i)
                call();
        }));
        ring.Reader().Drain([](const MessageLog::Record&) {});
    }
    ring.Detach();
    over = true;
    for (std::thread& other : others)
        other.join();
    std::sort(batches.begin(), batches.end());
    return batches[batches.size() / 2] * 1e6 / kCalls;
}

void MessagesPart()
{
    constexpr WPARAM kFlood = 100000; // sent messages a run: twice as many records, two hook calls each
    constexpr int kRuns = 9;
    desktop::Program fixture(L"wintree_fixture.exe", L"MessageFixture", L"messages");
    const HWND window = fixture.MainWindow();
    const auto flood = [&] { SendMessageW(window, WM_USER + 101, kFlood, 0); };

    // The flood not logged, with the hooks set and the log ended (what the
    // system's hook dispatch costs with the hook doing nothing but pass each
    // message on), and logged; each run sets its own hooks, untimed.
    std::unique_ptr<FloodLog> log;
    std::uint64_t dropped = 0;
    std::vector<double> rates;
    const auto fresh = [&](bool hooked, bool logging) {
        return [&, hooked, logging] {
            if (log)
                dropped += log->Dropped();
            log.reset();
            if (hooked)
                log = std::make_unique<FloodLog>(window, logging);
        };
    };
    const std::vector<Figures> figures = SideBySide(
        kRuns, {
                   {flood, fresh(false, false)},
                   {flood, fresh(true, false)},
                   {[&] {
                        const std::uint64_t before = log->Taken();
                        const double start = Now();
                        flood();
                        // Until the reader has taken the whole flood.
                        while (log->Taken() - before < 2 * kFlood && log->Dropped() == 0 && Now() - start < 120000)
                            Sleep(1);
                        rates.push_back(2.0 * kFlood / ((Now() - start) / 1000.0));
                    },
                    fresh(true, true)},
               });
    fresh(false, false)();
    std::sort(rates.begin(), rates.end());

    // The ring alone, and the hook's own work, in this process.
    const base::UniqueWindow own = fixture::TopLevel(false, nullptr, "logged");
    const base::UniqueWindow child = fixture::Child(own.Get(), "child");
    const base::UniqueWindow other = fixture::TopLevel(false, nullptr, "other");
    constexpr std::uint64_t kRingRecords = 1000000;
    constexpr std::uint64_t kPacedRecords = 100000;
    constexpr double kPace = 100000;
    RingRun tight, paced;
    std::uint64_t tightDropped = 0, pacedDropped = 0;
    const std::vector<Contender> ringContenders{
        {[&] {
            tight = RunRing(own.Get(), kRingRecords, 0);
            tightDropped += tight.dropped;
        }},
        {[&] {
            paced = RunRing(own.Get(), kPacedRecords, kPace);
            pacedDropped += paced.dropped;
        }},
    };
    const std::vector<Figures> ring = SideBySide(kRuns, ringContenders);

    const HWND logged = own.Get();
    const wchar_t text[] = L"a text of 24 characters.";
    using MessageLog::kScopeChildren;
    using MessageLog::kScopeWindow;
    const double plainSent = NsPerCall(logged, kScopeWindow, [&] { HookLog::Sent({0, 1, WM_USER + 8, logged}); });
    const double plainReturned = NsPerCall(logged, kScopeWindow, [&] {
        HookLog::Returned({0, 0, 1, WM_USER + 8, logged});
    });
    const double setText = NsPerCall(logged, kScopeWindow, [&] {
        HookLog::Sent({reinterpret_cast<LPARAM>(text), 0, WM_SETTEXT, logged});
    });
    const double ofChild = NsPerCall(logged, kScopeChildren, [&] { HookLog::Sent({0, 1, WM_USER + 8, child.Get()}); });
    const double notLogged = NsPerCall(logged, kScopeWindow, [&] { HookLog::Sent({0, 1, WM_USER + 8, other.Get()}); });
    const double notChild = NsPerCall(logged, kScopeChildren, [&] { HookLog::Sent({0, 1, WM_USER + 8, other.Get()}); });
    // A program of four threads: this one and three others, each with the
    // log; a message of any window of this thread.
    const double ofProgram = NsPerCall(
        logged, MessageLog::kScopeProgram,
        [&] {
            HookLog::Sent({0, 1, WM_USER + 8, other.Get()});
        },
        3);
    const double ofProgramReturned = NsPerCall(
        logged, MessageLog::kScopeProgram,
        [&] {
            HookLog::Returned({0, 0, 1, WM_USER + 8, other.Get()});
        },
        3);
    const double nextHook = NsPerCall(logged, kScopeWindow, [] { CallNextHookEx(nullptr, HC_ACTION, 0, 0); });
    const double counter = NsPerCall(logged, kScopeWindow, [] {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
    });
    // The same with a filter (--only, --except): kept, and left out (by the
    // message's number, by the window's class, a WM_NOTIFY by its code).
    const MessageFilter::Choice exceptMouse{{}, {"mouse"}};
    const MessageFilter::Choice exceptUser{{}, {"user"}};
    const MessageFilter::Choice exceptEdit{{}, {"edit"}};
    const MessageFilter::Choice exceptClick{{}, {"NM_CLICK"}};
    const base::UniqueWindow edit(
        CreateWindowExW(0, L"Edit", L"", WS_CHILD, 0, 0, 50, 20, logged, nullptr, GetModuleHandleW(nullptr), nullptr));
    NMHDR click{logged, 1, static_cast<UINT>(NM_CLICK)};
    const double keptSent = NsPerCall(
        logged, kScopeWindow,
        [&] {
            HookLog::Sent({0, 1, WM_USER + 8, logged});
        },
        0, &exceptMouse);
    const double leftOutSent = NsPerCall(
        logged, kScopeWindow,
        [&] {
            HookLog::Sent({0, 1, WM_USER + 8, logged});
        },
        0, &exceptUser);
    const double leftOutReturned = NsPerCall(
        logged, kScopeWindow,
        [&] {
            HookLog::Returned({0, 0, 1, WM_USER + 8, logged});
        },
        0, &exceptUser);
    const double leftOutByClass = NsPerCall(
        logged, kScopeChildren,
        [&] {
            HookLog::Sent({0, 1, EM_SETSEL, edit.Get()});
        },
        0, &exceptEdit);
    const double leftOutNotify = NsPerCall(
        logged, kScopeWindow,
        [&] {
            HookLog::Sent({reinterpret_cast<LPARAM>(&click), 1, WM_NOTIFY, logged});
        },
        0, &exceptClick);

    Header(kRuns, ", taking turns");
    Row("9. a window sends itself 100,000 messages, not logged", figures[0]);
    Row("9. the same with the log's hooks set, the log ended (the hooks only pass each message on)", figures[1]);
    Row("9. the same, logged (until the logger has taken every record)", figures[2]);
    const auto perHookCall = [&](const Figures& f) { return (f.median - figures[0].median) * 1000.0 / (2.0 * kFlood); };
    std::printf("\n- ratio: logged / not logged = %.2f by the medians, %.2f by the minimums (target 1.5); "
                "hooks set, log ended / not logged = %.2f by the medians, %.2f by the minimums\n",
                figures[2].median / figures[0].median, figures[2].min / figures[0].min,
                figures[1].median / figures[0].median, figures[1].min / figures[0].min);
    std::printf("- each message passes two hooks (before and after the window procedure): %.1f us a hook call "
                "logged, %.1f us with the log ended (medians, less the flood not logged); the hooks alone are "
                "%.0f %% of what the log adds to the flood\n",
                perHookCall(figures[2]), perHookCall(figures[1]),
                100.0 * (figures[1].median - figures[0].median) / (figures[2].median - figures[0].median));
    std::printf("- the logger took %.0f records a second by the median (%.0f at the slowest run), "
                "ring of %u records, %llu dropped (target: 100,000 a second, none dropped)\n",
                rates[rates.size() / 2], rates.front(), MessageLog::kDefaultCapacity,
                static_cast<unsigned long long>(dropped));
    std::printf("- a record is %zu bytes in the ring\n", sizeof(MessageLog::Record));

    Header(kRuns, ", taking turns");
    Row("9. the ring alone: 1,000,000 records written by the hook's code as fast as it goes (no hooks, one "
        "process), taken by the logger's reader",
        ring[0]);
    Row("9. the ring alone: 100,000 records written at 100,000 a second, taken by the logger's reader", ring[1]);
    std::printf("\n- as fast as it goes: %.0f records a second by the median, %llu of %llu dropped over the runs "
                "(ring of %u records)\n",
                static_cast<double>(kRingRecords) / (ring[0].median / 1000.0),
                static_cast<unsigned long long>(tightDropped), static_cast<unsigned long long>(kRingRecords * kRuns),
                MessageLog::kDefaultCapacity);
    std::printf("- at 100,000 a second: %llu of %llu dropped over the runs\n",
                static_cast<unsigned long long>(pacedDropped), static_cast<unsigned long long>(kPacedRecords * kRuns));
    std::printf("- the hook's own work, called in this process with no hook set (nanoseconds a call, median of "
                "batches): a sent message of the logged window %.0f, its return %.0f, WM_SETTEXT with its text "
                "decoded %.0f; a child's message with --children %.0f; another window's message %.0f, with "
                "--children %.0f; for scale, CallNextHookEx alone (outside a hook) %.0f and "
                "QueryPerformanceCounter %.0f\n",
                plainSent, plainReturned, setText, ofChild, notLogged, notChild, nextHook, counter);
    std::printf("- the same for a program's log of four threads (this one the last of the four in the hook's "
                "table), any window of this thread: a sent message %.0f, its return %.0f (target: no more than "
                "the logged window's %.0f and %.0f)\n",
                ofProgram, ofProgramReturned, plainSent, plainReturned);
    std::printf("- the same with a filter (--only, --except; nanoseconds a call): a sent message kept %.0f; left out "
                "by its number %.0f, its return %.0f; a control's message left out by the window's class (an "
                "Edit child, with --children) %.0f; a WM_NOTIFY left out by its code %.0f\n",
                keptSent, leftOutSent, leftOutReturned, leftOutByClass, leftOutNotify);

    // The log window's lines: a million (one in ten with a decoded WINDOWPOS
    // kept beside it), filtered, and the page in view put into words (the
    // list asks only for the cells it draws).
    TLogLines lines;
    MessageLog::Record record{};
    record.window = reinterpret_cast<UINT_PTR>(window);
    record.kind = MessageRecord::kSent;
    const UINT messages[3] = {WM_NCHITTEST, WM_SETCURSOR, WM_USER + 8};
    const double fill = TimeOf([&] {
        for (int i = 0; i < 1000000; ++i) {
            record.message = messages[i % 3];
            record.decoded = i % 10 == 0 ? MessageRecord::kWindowPos : MessageRecord::kNothing;
            lines.Add(record, i * 0.01);
        }
    });
    const SIZE_T before = desktop::CommittedBytes();
    TLogLines second;
    for (int i = 0; i < 1000000; ++i) {
        record.message = messages[i % 3];
        record.decoded = i % 10 == 0 ? MessageRecord::kWindowPos : MessageRecord::kNothing;
        second.Add(record, i * 0.01);
    }
    const SIZE_T after = desktop::CommittedBytes();
    const double filter = TimeOf([&] { lines.SetFilter(L"-WM_NCHITTEST -WM_SETCURSOR"); });
    const double unfilter = TimeOf([&] { lines.SetFilter(L""); });
    const double page = TimeOf([&] {
        for (size_t row = lines.Shown() - 40; row < lines.Shown(); ++row)
            for (int column = 0; column < TLogLines::ColumnCount; ++column)
                lines.Cell(row, column);
    });
    std::printf("- the log window's lines: 1,000,000 added in %.0f ms, %.0f bytes a line committed "
                "(a line is %zu bytes, one in ten with a WINDOWPOS decoded; target 64); the filter \"-WM_NCHITTEST "
                "-WM_SETCURSOR\" over them %.0f ms, "
                "no filter again %.0f ms; the 40 lines of a page put into words %.1f ms\n",
                fill, static_cast<double>(after > before ? after - before : 0) / 1e6, TLogLines::kLineBytes, filter,
                unfilter, page);
    // The counts of the lines by name, as the counts' list takes them a few
    // times a second while it is shown, with the hook's counts of what it
    // left out beside them.
    TLogCounts counts;
    std::map<std::string, std::uint64_t> leftOut{{"WM_MOUSEMOVE", 123456}, {"WM_TIMER", 42}};
    const double counted = TimeOf([&] { counts.Set(lines.CountsByName(), leftOut); });
    std::printf("- the counts of those 1,000,000 lines by name, taken for the counts' list: %.2f ms (%zu names)\n",
                counted, counts.Count());
}

void DetailsPart()
{
    desktop::Program big(L"wintree_fixture.exe", L"BigFixture", L"big");
    const HWND bigRoot = big.MainWindow();
    wchar_t handle[32];
    std::swprintf(handle, 32, L"0x%llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(bigRoot)));
    const std::wstring arguments = std::wstring(L"--window ") + handle + L" --json";
    std::vector<WalkedNode> walked;
    BareBuild(bigRoot, Passes::Both, &walked);

    DumpRun last;
    const std::vector<Contender> contenders{
        {[&] { last = RunDump(arguments + L" --details"); }},
        {[&] {
            BareBuild(bigRoot, Passes::Both);
            std::vector<DWORD> processes;
            for (const WalkedNode& node : walked) {
                BareRows(node.window);
                BareFacts(node.window, processes);
            }
        }},
        {[&] { RunDump(arguments); }},
        {[] { RunDump(L"--version"); }},
    };
    const std::vector<Figures> figures = SideBySide(kDumpRuns, contenders);

    Header(kDumpRuns, ", taking turns");
    Row("10. wintree-dump --window BIG --json --details to a file (start-up included)", figures[0]);
    Row("10. its bare queries (the walk, the 17 rows' values and the facts' queries of each window)", figures[1]);
    Row("10. wintree-dump --window BIG --json, without --details", figures[2]);
    Row("10. of the dump, start-up and end alone (wintree-dump --version)", figures[3]);
    const double nodes = static_cast<double>(walked.size());
    std::printf("\n- nodes written: %zu; the dump's exit code %lu\n", walked.size(), last.exitCode);
    std::printf("- ratio: dump --details / bare = %.2f by the medians, %.2f by the minimums (target 1.3)\n",
                figures[0].median / figures[1].median, figures[0].min / figures[1].min);
    std::printf("- the facts cost %.1f us per window (medians of --details less the plain dump, over the nodes)\n",
                (figures[0].median - figures[2].median) * 1000.0 / nodes);
}

// An action from the command line against the dump of the window it acts
// on, both start-up included; the action changes the window each run
// (hidden, then shown again), so that it waits for what it changed.
void ActPart()
{
    desktop::Program program(L"wintree_fixture.exe", L"PickFixture", L"");
    const HWND child = FindWindowExW(program.MainWindow(), nullptr, nullptr, L"child");
    wchar_t handle[32];
    std::swprintf(handle, 32, L"0x%llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(child)));
    const std::wstring window = std::wstring(L"--window ") + handle;
    bool hide = true;
    DumpRun last;
    const std::vector<Figures> figures =
        SideBySide(kDumpRuns, {
                                  {[&] {
                                      last = RunDump(window + (hide ? L" --act hide" : L" --act show"));
                                      hide = !hide;
                                  }},
                                  {[&] { RunDump(window + L" --details"); }},
                                  {[] { RunDump(L"--version"); }},
                              });
    Header(kDumpRuns, ", taking turns");
    Row("11. wintree-dump --window CHILD --act hide, then show (start-up included)", figures[0]);
    Row("11. wintree-dump --window CHILD --details, the dump of the window it acts on", figures[1]);
    Row("11. of the dump, start-up and end alone (wintree-dump --version)", figures[2]);
    std::printf("\n- the last action's exit code %lu\n", last.exitCode);
    std::printf("- ratio: action / dump = %.2f by the medians, %.2f by the minimums (target 1.0)\n",
                figures[0].median / figures[1].median, figures[0].min / figures[1].min);
}

// The memory a process has committed, as Wine counts it for another process.
SIZE_T CommittedBytesOf(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    return memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
}

// A question to the running server (wintree-dump --serve) against the same
// question as a program start; how many questions a second the server
// answers, one after the other; and its memory over 10,000 questions.
void ServePart()
{
    desktop::Program program(L"wintree_fixture.exe", L"PickFixture", L"");
    const HWND child = FindWindowExW(program.MainWindow(), nullptr, nullptr, L"child");
    const std::string decimal = std::to_string(reinterpret_cast<std::uintptr_t>(child));
    wchar_t handle[32];
    std::swprintf(handle, 32, L"0x%llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(child)));

    desktop::ServerProcess server;
    server.Ask(desktop::Request(0, "initialize",
                                R"({"protocolVersion":"2025-06-18","capabilities":{},)"
                                R"("clientInfo":{"name":"bench","version":"1"}})"));
    server.Send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    int id = 0;
    const std::string details = R"({"name":"details","arguments":{"window":)" + decimal + "}}";
    const std::string tree = R"({"name":"tree","arguments":{"window":)" + decimal + "}}";
    bool answered = true;
    const auto ask = [&](const std::string& method, const std::string& params) {
        const auto line = server.Ask(desktop::Request(++id, method, params));
        answered = answered && line && (method == "ping" || line->find("\"isError\":false") != std::string::npos);
    };
    DumpRun last;
    constexpr int kServeRuns = 41;
    const std::vector<Figures> figures = SideBySide(
        kServeRuns, {
                        {[&] { ask("tools/call", details); }},
                        {[&] { last = RunDump(std::wstring(L"--window ") + handle + L" --details --json"); }},
                        {[&] { ask("tools/call", tree); }},
                        {[&] { RunDump(std::wstring(L"--window ") + handle + L" --json"); }},
                        {[] { RunDump(L"--version"); }},
                        {[&] { ask("ping", "{}"); }},
                    });
    Header(kServeRuns, ", taking turns");
    Row("14. details of one window asked of the running server (wintree-dump --serve), request to answer", figures[0]);
    Row("14. wintree-dump --window CHILD --details --json, start-up included (its root's 6 windows, each with its "
        "facts)",
        figures[1]);
    Row("14. tree of the window's root asked of the running server", figures[2]);
    Row("14. wintree-dump --window CHILD --json, start-up included", figures[3]);
    Row("14. of the dump, start-up and end alone (wintree-dump --version)", figures[4]);
    Row("14. ping asked of the running server", figures[5]);
    std::printf("\n- ratio: program start / server, details = %.1f by the medians (target 10 or more); "
                "start-up alone / server details = %.1f; the program's exit code %lu\n",
                figures[1].median / figures[0].median, figures[4].median / figures[0].median, last.exitCode);

    // One after the other, as a script asks: the next question once the answer is in.
    constexpr int kRate = 2000;
    const double detailsMs = TimeOf([&] {
        for (int i = 0; i < kRate; ++i)
            ask("tools/call", details);
    });
    const double pingMs = TimeOf([&] {
        for (int i = 0; i < kRate; ++i)
            ask("ping", "{}");
    });
    std::printf("- questions a second, %d after one another: details %.0f (target 1000 or more), ping %.0f\n", kRate,
                kRate * 1000.0 / detailsMs, kRate * 1000.0 / pingMs);

    // Memory: after 1,000 questions (the server's own start done), then after 10,000 more.
    for (int i = 0; i < 1000; ++i)
        ask("tools/call", i % 2 ? details : tree);
    const SIZE_T before = CommittedBytesOf(server.Handle());
    for (int i = 0; i < 10000; ++i)
        ask("tools/call", i % 2 ? details : tree);
    const SIZE_T after = CommittedBytesOf(server.Handle());
    std::printf("- the server's committed memory: %.1f MB after 1,000 questions, %.1f MB after 10,000 more "
                "(details and tree in turn), %+.0f KB\n",
                before / 1048576.0, after / 1048576.0,
                (static_cast<double>(after) - static_cast<double>(before)) / 1024.0);
    std::printf("- every answer came and none was an error: %s\n", answered ? "yes" : "no");
}

// 15. A window's picture at 1,000 x 800.
constexpr int kCaptureRuns = 15;
constexpr int kPictureWidth = 1000;
constexpr int kPictureHeight = 800;

// The bare cost of the screen's copy: a 32-bit bitmap of the size, the
// screen blitted into it, the bitmap let go.
void BareBlit(const RECT& place)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kPictureWidth;
    info.bmiHeader.biHeight = -kPictureHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, kPictureWidth, kPictureHeight, screen, place.left, place.top, SRCCOPY | CAPTUREBLT);
    GdiFlush();
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// The picture window at the size on a thread of its own, which stops taking
// messages when asked (and is let go at the end).
class PictureWindowThread {
public:
    PictureWindowThread()
    {
        thread_ = std::thread([this] {
            root_ = picture_fixture::Make(0, 0, false);
            SetWindowPos(root_, nullptr, 0, 0, kPictureWidth, kPictureHeight, SWP_NOZORDER | SWP_NOACTIVATE);
            UpdateWindow(root_);
            SetEvent(ready_);
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                if (!msg.hwnd && msg.message == WM_APP) {
                    WaitForSingleObject(release_, INFINITE);
                    continue;
                }
                DispatchMessageW(&msg);
            }
            DestroyWindow(root_);
        });
        WaitForSingleObject(ready_, 10000);
        id_ = GetWindowThreadProcessId(root_, nullptr);
    }
    ~PictureWindowThread()
    {
        SetEvent(release_);
        PostThreadMessageW(id_, WM_QUIT, 0, 0);
        thread_.join();
        CloseHandle(ready_);
        CloseHandle(release_);
    }
    HWND Root() const { return root_; }
    void Hang() { PostThreadMessageW(id_, WM_APP, 0, 0); }

private:
    HANDLE ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND root_ = nullptr;
    DWORD id_ = 0;
    std::thread thread_;
};

void CapturePart()
{
    // This process's window first, the other program's then over it: the
    // screen shows the other program's whole.
    PictureWindowThread own;
    desktop::Program program(L"wintree_fixture.exe", picture_fixture::kText, L"picture");
    const HWND other = program.MainWindow();
    SetWindowPos(other, HWND_TOP, 0, 0, kPictureWidth, kPictureHeight, SWP_NOACTIVATE);
    desktop::WaitUntil([&] {
        RECT place{};
        GetWindowRect(other, &place);
        return place.right - place.left == kPictureWidth && place.bottom - place.top == kPictureHeight;
    });
    RECT place{};
    GetWindowRect(other, &place);
    wchar_t handle[32];
    std::swprintf(handle, 32, L"0x%llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(other)));
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring file = std::wstring(folder) + L"wintree-bench-capture.png";
    const std::wstring capture = std::wstring(L"--capture --window ") + handle + L" --output \"" + file + L"\"";

    WindowPicture::Picture taken;
    WindowPicture::Source otherSource = WindowPicture::Source::Window;
    WindowPicture::Source ownSource = WindowPicture::Source::Screen;
    std::size_t pngBytes = 0;
    DumpRun last;
    const auto Take = [](HWND wnd) {
        auto result = WindowPicture::Take(wnd, WindowPicture::Part::Whole);
        return std::holds_alternative<WindowPicture::Picture>(result)
                   ? std::get<WindowPicture::Picture>(std::move(result))
                   : WindowPicture::Picture{};
    };
    const std::vector<Figures> figures =
        SideBySide(kCaptureRuns, {
                                     {[&] { otherSource = (taken = Take(other)).source; }},
                                     {[&] { ownSource = Take(own.Root()).source; }},
                                     {[&] { pngBytes = base::EncodePng(taken.pixels).size(); }},
                                     {[&] { BareBlit(place); }},
                                 });
    const std::vector<Contender> programContenders{
        {[&] { last = RunDump(capture); }},
        {[] { RunDump(L"--version"); }},
    };
    const std::vector<Figures> program_figures = SideBySide(kDumpRuns, programContenders);
    own.Hang();
    WindowPicture::Source hungSource = WindowPicture::Source::Window;
    const std::vector<Figures> hung = SideBySide(
        kDumpRuns, {
                       {[&] {
                           WindowText::WaitScope step; // a step of its own each run: the bound waited out each time
                           hungSource = Take(own.Root()).source;
                       }},
                   });
    DeleteFileW(file.c_str());

    Header(kCaptureRuns, ", taking turns");
    Row("15. the picture of another program's 1,000 x 800 window (WindowPicture::Take)", figures[0]);
    Row("15. the picture of a 1,000 x 800 window of this process, drawn by itself", figures[1]);
    Row("15. its PNG (base::EncodePng, the system's encoder)", figures[2]);
    Row("15. a bare BitBlt of the screen, 1,000 x 800, into a new 32-bit bitmap", figures[3]);
    Header(kDumpRuns, ", taking turns");
    Row("15. wintree-dump --capture --window HWND --output FILE.png (start-up included)", program_figures[0]);
    Row("15. of the dump, start-up and end alone (wintree-dump --version)", program_figures[1]);
    Row("15. the picture of a window whose thread does not answer (the bound, then the screen)", hung[0]);
    std::printf("\n- sources: another program's window %s, this process's %s, the hung one's %s; "
                "the picture %d x %d, its PNG %zu bytes; --capture exit code %lu\n",
                WindowPicture::SourceName(otherSource), WindowPicture::SourceName(ownSource),
                WindowPicture::SourceName(hungSource), taken.pixels.width, taken.pixels.height, pngBytes,
                last.exitCode);
    std::printf("- ratios by the medians (by the minimums): another program's picture / bare BitBlt = %.2f (%.2f); "
                "picture and PNG / bare BitBlt = %.2f (%.2f)\n",
                figures[0].median / figures[3].median, figures[0].min / figures[3].min,
                (figures[0].median + figures[2].median) / figures[3].median,
                (figures[0].min + figures[2].min) / figures[3].min);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::vector<std::string> named(argv + 1, argv + argc);
        const auto wanted = [&](const char* part) {
            return named.empty() || std::find(named.begin(), named.end(), part) != named.end();
        };
        if (wanted("build") || wanted("enum") || wanted("find") || wanted("programs")) {
            toolkit::Application& app = toolkit::Application::Instance();
            app.Initialize();
            app.CreateForm(TheMainForm);
            if (wanted("build"))
                BuildPart(*TheMainForm->Tree);
            if (wanted("enum"))
                EnumPart(*TheMainForm->Tree);
            if (wanted("programs"))
                ProgramsPart(*TheMainForm->Tree);
            if (wanted("find")) {
                ShowWindow(TheMainForm->Handle(), SW_SHOWNOACTIVATE);
                FindPart(*TheMainForm->Tree);
            }
            app.DestroyForms();
        }
        if (wanted("startup"))
            StartUpPart();
        if (wanted("dump"))
            DumpPart();
        if (wanted("messages"))
            MessagesPart();
        if (wanted("act"))
            ActPart();
        if (wanted("details"))
            DetailsPart();
        if (wanted("serve"))
            ServePart();
        if (wanted("capture"))
            CapturePart();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
