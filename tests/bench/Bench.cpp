// The benchmark of big window trees (run by scripts/bench, under Wine on a
// private display). It measures, side by side and repeated:
//   1. the build: selecting a big root until the selection handler returns
//      (subtree built and opened, both lists filled), against
//   2. the same window-manager queries done bare, without a tree view;
//   3. "EnumMostTop" over 450 windows, against its bare queries;
//   4. memory before and after a build;
//   5. start-up until the main window is shown and idle, against a bare
//      program that shows one empty window.
// It prints a Markdown section for docs/benchmarks.md.

#include "Main.h"
#include "WindowTree.h"
#include "support/Desktop.h"
#include "support/RemoteControls.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace WindowTree;

namespace {

constexpr int kRepetitions = 5;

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

struct Figures {
    double min = 0;
    double median = 0;
};

// Runs `prepare` (untimed) then `work` (timed), several times.
Figures Measure(const std::function<void()>& prepare, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < kRepetitions; ++i) {
        prepare();
        const double start = Now();
        work();
        times.push_back(Now() - start);
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

// The queries of a build, without a tree view: both passes at every node.
int BareBuild(HWND wnd)
{
    int nodes = 0;
    TWindowList list;
    const int n = EnumChildWnds(list, wnd);
    for (int i = 1; i <= n; ++i) {
        const HWND child = WindowAt(list, i);
        IsWindowVisible(child);
        GetWndClassName(child);
        nodes += 1 + BareBuild(child);
    }
    const int m = EnumOwnedWnds(list, wnd);
    for (int i = 1; i <= m; ++i) {
        const HWND owned = WindowAt(list, i);
        IsWindowVisible(owned);
        GetWndClassName(owned);
        nodes += 1 + BareBuild(owned);
    }
    return nodes;
}

// The bare walk without the owned pass: what the listing of each window's
// thread costs shows as the difference.
void BareChildPass(HWND wnd)
{
    TWindowList list;
    const int n = EnumChildWnds(list, wnd);
    for (int i = 1; i <= n; ++i) {
        const HWND child = WindowAt(list, i);
        IsWindowVisible(child);
        GetWndClassName(child);
        BareChildPass(child);
    }
}

void BareEnumMostTop()
{
    TWindowList list;
    const int n = EnumTopWindows(list);
    for (int i = 1; i <= n; ++i) {
        GetWndClassName(WindowAt(list, i));
        GetWndText(WindowAt(list, i));
    }
}

SIZE_T CommittedBytes()
{
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    // Wine leaves PrivateUsage at 0 but counts the committed memory.
    return memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
}

// From process start until its first window is shown and it waits for input.
double StartUp(const wchar_t* exe)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring command = path;
    command = L"\"" + command.substr(0, command.find_last_of(L"\\/") + 1) + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const double start = Now();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return -1;
    WaitForInputIdle(info.hProcess, 30000);
    const double elapsed = Now() - start;
    // Close it: its top-level windows are told to close.
    struct Close {
        static BOOL CALLBACK Proc(HWND wnd, LPARAM pid)
        {
            DWORD owner = 0;
            GetWindowThreadProcessId(wnd, &owner);
            if (owner == static_cast<DWORD>(pid))
                PostMessageW(wnd, WM_CLOSE, 0, 0);
            return TRUE;
        }
    };
    EnumWindows(Close::Proc, static_cast<LPARAM>(info.dwProcessId));
    if (WaitForSingleObject(info.hProcess, 10000) == WAIT_TIMEOUT)
        TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return elapsed;
}

Figures MeasureStartUp(const wchar_t* exe)
{
    return Measure([] {}, [exe] { StartUp(exe); });
}

void Row(const char* what, const Figures& figures)
{
    std::printf("| %s | %.1f | %.1f |\n", what, figures.min, figures.median);
}

} // namespace

int main()
{
    try {
        toolkit::Application& app = toolkit::Application::Instance();
        app.Initialize();
        app.CreateForm(Form1);
        toolkit::TreeView& tree = *Form1->TreeView1;

        desktop::Program big(L"wintree_fixture.exe", L"BigFixture", L"big");
        const HWND bigRoot = big.MainWindow();
        toolkit::TreeNode root;
        const auto freshRoot = [&] {
            tree.Clear();
            root = tree.AddRoot("big", reinterpret_cast<std::uintptr_t>(bigRoot));
        };
        // Memory first, while the process's heap has not yet grown for a build.
        freshRoot();
        const SIZE_T before = CommittedBytes();
        const DWORD userBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
        const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
        tree.Select(root);
        const SIZE_T after = CommittedBytes();
        const DWORD userAfter = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
        const DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);

        const Figures build = Measure(freshRoot, [&] { tree.Select(root); });
        const int nodes = tree.Count();
        int bareNodes = 0;
        const Figures bareBuild = Measure([] {}, [&] { bareNodes = BareBuild(bigRoot) + 1; });
        const Figures childPass = Measure([] {}, [&] { BareChildPass(bigRoot); });
        tree.Clear();

        desktop::Program many(L"wintree_fixture.exe", L"ManyFixture", L"many");
        const HWND button = remote::MainWindow(Form1->Handle()).enumMostTop;
        const Figures enumMostTop = Measure([] {}, [&] { SendMessageW(button, BM_CLICK, 0, 0); });
        const int roots = tree.Count();
        const Figures bareEnum = Measure([] {}, [] { BareEnumMostTop(); });
        app.DestroyForms();

        const Figures startUp = MeasureStartUp(L"wintree.exe");
        const Figures bareStartUp = MeasureStartUp(L"wintree_bare_window.exe");

        std::printf("| measure (ms, %d runs) | min | median |\n|---|---|---|\n", kRepetitions);
        Row("1. build of the big root (selection handler)", build);
        Row("2. its bare queries", bareBuild);
        Row("2. of these, the child pass alone (no owned-window listing)", childPass);
        Row("3. \"EnumMostTop\"", enumMostTop);
        Row("3. its bare queries", bareEnum);
        Row("5. start-up of the program", startUp);
        Row("5. start-up of a bare window program", bareStartUp);
        std::printf("\n");
        std::printf("- nodes built: %d (bare walk: %d); roots listed: %d\n", nodes, bareNodes, roots);
        std::printf("- ratios (median): build / bare = %.2f (target 1.2); \"EnumMostTop\" / bare = %.2f "
                    "(target 1.2); start-up / bare = %.2f (target 1.3)\n",
                    build.median / bareBuild.median, enumMostTop.median / bareEnum.median,
                    startUp.median / bareStartUp.median);
        std::printf("- 4. memory of one build: %.0f KB committed, %.0f bytes per node (target 1024); "
                    "USER objects %lu -> %lu, GDI objects %lu -> %lu\n",
                    static_cast<double>(after - before) / 1024.0,
                    static_cast<double>(after - before) / std::max(nodes, 1), userBefore, userAfter, gdiBefore,
                    gdiAfter);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
