#include "support/ProgramFixture.h"

#include "support/FixtureWindows.h"

#include <algorithm>
#include <sstream>

namespace programs {

namespace {

DWORD ProcessOf(HWND wnd)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(wnd, &processId);
    return processId;
}

// The fixture's window with `text` among the children of `parent` (the
// desktop's or HWND_MESSAGE's), not one of another program left by a test
// before.
HWND Of(DWORD processId, HWND parent, const wchar_t* text)
{
    for (HWND wnd = FindWindowExW(parent, nullptr, L"PickFixture", text); wnd;
         wnd = FindWindowExW(parent, wnd, L"PickFixture", text)) {
        if (ProcessOf(wnd) == processId)
            return wnd;
    }
    return nullptr;
}

DWORD ThreadOf(HWND wnd)
{
    return GetWindowThreadProcessId(wnd, nullptr);
}

// The windows of the process among `first` and the windows after it, from
// the top of the Z order down, as the window manager holds them.
std::vector<HWND> InZOrder(DWORD processId, HWND first)
{
    std::vector<HWND> found;
    for (HWND wnd = first; wnd; wnd = GetWindow(wnd, GW_HWNDNEXT))
        if (ProcessOf(wnd) == processId)
            found.push_back(wnd);
    return found;
}

std::vector<HWND> TopLevelInZOrder(DWORD processId)
{
    return InZOrder(processId, GetWindow(GetDesktopWindow(), GW_CHILD));
}

std::vector<HWND> MessageOnlyInZOrder(DWORD processId)
{
    return InZOrder(processId, FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr));
}

} // namespace

Fixture::Fixture(const desktop::Program& started) : program(started)
{
    const DWORD id = program.Id();
    owned = Of(id, nullptr, L"owned");
    hiddenTop = Of(id, nullptr, L"hidden top");
    worker = Of(id, HWND_MESSAGE, L"worker");
    second = Of(id, nullptr, L"second");
    secondHidden = Of(id, nullptr, L"second hidden");
    secondWorker = Of(id, HWND_MESSAGE, L"second worker");
    firstThread = ThreadOf(root);
    secondThread = ThreadOf(second);
    SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool Fixture::Complete() const
{
    for (HWND wnd : {root, child, owned, hiddenTop, worker, second, secondHidden, secondWorker})
        if (!wnd || ProcessOf(wnd) != program.Id())
            return false;
    const std::vector<HWND> top = TopLevelInZOrder(program.Id());
    const auto at = [&](HWND wnd) { return std::find(top.begin(), top.end(), wnd) - top.begin(); };
    return firstThread != secondThread && !top.empty() && top.front() == second && at(root) < at(secondHidden);
}

std::vector<Line> Fixture::Expected() const
{
    const auto window = [](int depth, const char* text, HWND wnd) {
        return Line{depth, text, fixture::HandleRow(wnd)};
    };
    // Each window listed under its thread, with its subtree as the walk
    // gives it: the root's children, then the windows it owns.
    const struct {
        HWND wnd;
        std::vector<Line> lines;
    } listed[] = {
        {root,
         {window(2, "PickFixture ...... ProgramFixture", root), window(3, "PickFixture", child),
          window(3, "*PickFixture", owned)}},
        {owned, {window(2, "*PickFixture ...... owned", owned)}},
        {hiddenTop, {window(2, "PickFixture$ ...... hidden top", hiddenTop)}},
        {second, {window(2, "PickFixture ...... second", second)}},
        {secondHidden, {window(2, "PickFixture$ ...... second hidden", secondHidden)}},
        {worker, {window(3, "PickFixture$ ...... worker", worker)}},
        {secondWorker, {window(3, "PickFixture$ ...... second worker", secondWorker)}},
    };
    // Every thread of the program with windows, as OfFixture keeps every
    // thread's line (the system's windows of a thread count for its place,
    // though their lines are left out).
    struct Thread {
        DWORD id = 0;
        std::vector<Line> windows;
        bool hasMessageOnly = false;
        std::vector<Line> messageOnly;
    };
    std::vector<Thread> threads;
    const auto add = [&](HWND wnd, bool messageOnly) {
        const DWORD id = ThreadOf(wnd);
        if (!id)
            return;
        auto thread = std::find_if(threads.begin(), threads.end(), [&](const Thread& t) { return t.id == id; });
        if (thread == threads.end())
            thread = threads.insert(threads.end(), Thread{id, {}, false, {}});
        thread->hasMessageOnly = thread->hasMessageOnly || messageOnly;
        std::vector<Line>& to = messageOnly ? thread->messageOnly : thread->windows;
        for (const auto& known : listed)
            if (known.wnd == wnd)
                to.insert(to.end(), known.lines.begin(), known.lines.end());
    };
    for (HWND wnd : TopLevelInZOrder(program.Id()))
        add(wnd, false);
    for (HWND wnd : MessageOnlyInZOrder(program.Id()))
        add(wnd, true);

    std::vector<Line> lines{{0, "wintree_fixture.exe (" + std::to_string(program.Id()) + ")", {}}};
    for (const Thread& thread : threads) {
        lines.push_back({1, "thread " + std::to_string(thread.id), {}});
        lines.insert(lines.end(), thread.windows.begin(), thread.windows.end());
        if (!thread.hasMessageOnly)
            continue;
        lines.push_back({2, "message-only", {}});
        lines.insert(lines.end(), thread.messageOnly.begin(), thread.messageOnly.end());
    }
    return lines;
}

std::vector<Line> Fixture::OfFixture(const std::vector<Line>& lines) const
{
    std::vector<std::string> known;
    for (HWND wnd : {root, child, owned, hiddenTop, worker, second, secondHidden, secondWorker})
        known.push_back(fixture::HandleRow(wnd));
    const std::string program = Expected()[0].text;
    std::vector<Line> kept;
    int leftOutBelow = -1;
    bool inProgram = false;
    for (const Line& line : lines) {
        if (line.depth == 0)
            inProgram = line.text == program;
        if (!inProgram || (leftOutBelow >= 0 && line.depth > leftOutBelow))
            continue;
        leftOutBelow = -1;
        if (!line.handle.empty() && std::find(known.begin(), known.end(), line.handle) == known.end()) {
            leftOutBelow = line.depth;
            continue;
        }
        kept.push_back(line);
    }
    return kept;
}

std::string Text(const std::vector<Line>& lines)
{
    std::string text;
    for (const Line& line : lines)
        text += std::string(static_cast<size_t>(line.depth) * 2, ' ') + line.text + "\t" + line.handle + "\n";
    return text;
}

std::vector<Line> ParseText(const std::string& out)
{
    std::vector<Line> lines;
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        Line line;
        const size_t blanks = text.find_first_not_of(' ');
        line.depth = static_cast<int>(blanks == std::string::npos ? 0 : blanks / 2);
        text.erase(0, static_cast<size_t>(line.depth) * 2);
        if (const size_t tab = text.find('\t'); tab != std::string::npos) {
            line.handle = text.substr(tab + 1);
            text.erase(tab);
        }
        line.text = text;
        lines.push_back(line);
    }
    return lines;
}

} // namespace programs
