#include "support/ProgramFixture.h"

#include "support/FixtureWindows.h"

#include <algorithm>
#include <sstream>

namespace programs {

namespace {

// The fixture's window with `text` among the children of `parent` (the
// desktop's or HWND_MESSAGE's), not one of another program left by a test
// before.
HWND Of(DWORD processId, HWND parent, const wchar_t* text)
{
    for (HWND wnd = FindWindowExW(parent, nullptr, L"PickFixture", text); wnd;
         wnd = FindWindowExW(parent, wnd, L"PickFixture", text)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(wnd, &owner);
        if (owner == processId)
            return wnd;
    }
    return nullptr;
}

DWORD ThreadOf(HWND wnd)
{
    return GetWindowThreadProcessId(wnd, nullptr);
}

// A node and the nodes below it, as lines.
struct Branch {
    std::string line;
    std::vector<Branch> below;

    std::string Text() const
    {
        std::vector<std::string> texts;
        for (const Branch& branch : below)
            texts.push_back(branch.Text());
        std::sort(texts.begin(), texts.end());
        std::string text = line + "\n";
        for (const std::string& t : texts)
            text += t;
        return text;
    }
};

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
}

bool Fixture::Complete() const
{
    for (HWND wnd : {root, child, owned, hiddenTop, worker, second, secondHidden, secondWorker}) {
        DWORD processId = 0;
        GetWindowThreadProcessId(wnd, &processId);
        if (!wnd || processId != program.Id())
            return false;
    }
    return firstThread != secondThread;
}

std::vector<Line> Fixture::Expected() const
{
    const auto window = [](int depth, const char* text, HWND wnd) {
        return Line{depth, text, fixture::HandleRow(wnd)};
    };
    const auto thread = [](DWORD id) { return Line{1, "thread " + std::to_string(id), {}}; };
    return {
        {0, "wintree_fixture.exe (" + std::to_string(program.Id()) + ")", {}},
        thread(firstThread),
        window(2, "PickFixture ...... ProgramFixture", root),
        window(3, "PickFixture", child),
        window(3, "*PickFixture", owned),
        window(2, "*PickFixture ...... owned", owned),
        window(2, "PickFixture$ ...... hidden top", hiddenTop),
        {2, "message-only", {}},
        window(3, "PickFixture$ ...... worker", worker),
        thread(secondThread),
        window(2, "PickFixture ...... second", second),
        window(2, "PickFixture$ ...... second hidden", secondHidden),
        {2, "message-only", {}},
        window(3, "PickFixture$ ...... second worker", secondWorker),
    };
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

std::string Sorted(const std::vector<Line>& lines)
{
    Branch top;
    std::vector<Branch*> path{&top};
    for (const Line& line : lines) {
        path.resize(std::min(path.size(), static_cast<size_t>(line.depth) + 1));
        if (path.size() < static_cast<size_t>(line.depth) + 1)
            return "a line deeper than the one above it: " + line.text;
        Branch& branch = path.back()->below.emplace_back();
        branch.line = std::string(static_cast<size_t>(line.depth) * 2, ' ') + line.text + "\t" + line.handle;
        path.push_back(&branch);
    }
    return top.Text();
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
