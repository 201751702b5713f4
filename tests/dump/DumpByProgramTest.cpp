// wintree-dump --by-program, end to end: the real program and the fixture
// program with two threads, each a process of its own.

#include "support/ConsoleRun.h"
#include "support/FixtureWindows.h"
#include "support/ProgramFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Runs wintree-dump on the two-threaded fixture program and checks how it groups that program's
// windows by thread, in text and in JSON. The fixture's own list of expected lines is the
// yardstick: the text tests compare parsed output with it, and the JSON test derives its expected
// order from the same list. Each test first needs a complete set of fixture windows, and the last
// one checks only refusals. The program member must stay declared before the windows member, which
// is built from it and whose process id narrows the dumps.
class DumpByProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(windows.Complete()); }

    desktop::ConsoleResult Dump(const std::wstring& more)
    {
        // The extra arguments are joined straight onto the process id, so they must begin with a
        // space: " --json" gives "--pid 1234 --json", while "--json" would give the single
        // argument "1234--json".
        return desktop::RunConsole(L"wintree-dump.exe",
                                   L"--by-program --pid " + std::to_wstring(windows.program.Id()) + more);
    }

    desktop::Program fixtureProgram{L"wintree_fixture.exe", programs::kCaption, programs::kMode};
    programs::Fixture windows{fixtureProgram};
};

// The node of a window in a list of JSON nodes, or null.
const json* NodeOf(const json& nodes, HWND wnd)
{
    // Looks at this list alone, not at the children of its nodes, so a hit means the window is
    // listed directly there. The result points into the caller's document and is valid only as
    // long as that document.
    for (const json& node : nodes)
        if (node["handle"] == static_cast<long long>(fixture::Data(wnd)))
            return &node;
    return nullptr;
}

} // namespace

TEST_F(DumpByProgram, WritesEachWindowUnderItsProgramAndThreadInTextOnWine)
{
    const desktop::ConsoleResult dump = Dump(L"");
    ASSERT_EQ(dump.exitCode, 0u) << dump.errors;
    EXPECT_TRUE(dump.errors.empty());
    const std::vector<programs::Line> lines = programs::ParseText(dump.out);
    // Both sides go through the same Text call, so a failure shows two readable trees, with the
    // raw output after them.
    EXPECT_EQ(programs::Text(windows.OfFixture(lines)), programs::Text(windows.Expected())) << dump.out;
    // The program's line first, its threads' below it, as written.
    ASSERT_FALSE(lines.empty());
    // Checked on the unfiltered lines, so nothing may come before the program's line.
    EXPECT_EQ(lines[0].text, windows.Expected()[0].text);
}

TEST_F(DumpByProgram, WritesProgramsThreadsAndMessageOnlyWindowsInJsonOnWine)
{
    const desktop::ConsoleResult dump = Dump(L" --json");
    ASSERT_EQ(dump.exitCode, 0u) << dump.errors;
    const json document = json::parse(dump.out);
    EXPECT_FALSE(document.contains("roots"));
    // Must hold before element 0 is taken, because indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(document["programs"].size(), 1u);
    const json& program = document["programs"][0];
    EXPECT_EQ(program["processId"], windows.program.Id());
    // Only the end is compared, as the folder depends on where the tests run.
    EXPECT_TRUE(program["image"].get<std::string>().ends_with("wintree_fixture.exe")) << program["image"];
    // The flags and the text must agree: in these rows an owned window's text starts with "*", and
    // a hidden one has "$" after its first word. The messageOnly column picks the list the window
    // must be in.
    const struct {
        const char* what;
        DWORD thread;
        HWND wnd;
        bool messageOnly;
        const char* text;
        bool hidden;
        bool owned;
    } cases[] = {
        {"visible", windows.firstThread, windows.root, false, "PickFixture ...... ProgramFixture", false, false},
        {"owned", windows.firstThread, windows.owned, false, "*PickFixture ...... owned", false, true},
        {"hidden", windows.firstThread, windows.hiddenTop, false, "PickFixture$ ...... hidden top", true, false},
        {"message-only", windows.firstThread, windows.worker, true, "PickFixture$ ...... worker", true, false},
        {"second thread's", windows.secondThread, windows.second, false, "PickFixture ...... second", false, false},
        {"second thread's hidden", windows.secondThread, windows.secondHidden, false,
         "PickFixture$ ...... second hidden", true, false},
        {"second thread's message-only", windows.secondThread, windows.secondWorker, true,
         "PickFixture$ ...... second worker", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const json* thread = nullptr;
        // Threads are looked up by id here, so this loop does not depend on their order, which is
        // compared at the end of the test.
        for (const json& t : program["threads"])
            if (t["threadId"] == c.thread)
                thread = &t;
        ASSERT_TRUE(thread);
        const json* node = NodeOf((*thread)[c.messageOnly ? "messageOnly" : "windows"], c.wnd);
        ASSERT_TRUE(node) << thread->dump();
        EXPECT_EQ((*node)["text"], c.text);
        EXPECT_EQ((*node)["hidden"], c.hidden);
        EXPECT_EQ((*node)["owned"], c.owned);
        // The other list is searched too, so a window written in both places fails.
        EXPECT_FALSE(NodeOf((*thread)[c.messageOnly ? "windows" : "messageOnly"], c.wnd));
    }
    // Each listed window with its subtree, as the walk finds it.
    const json* threadOne = nullptr;
    for (const json& t : program["threads"])
        if (t["threadId"] == windows.firstThread)
            threadOne = &t;
    ASSERT_TRUE(threadOne);
    const json* root = NodeOf((*threadOne)["windows"], windows.root);
    ASSERT_TRUE(root);
    // The exact count makes a missing or an extra child fail before the two are compared by
    // position.
    ASSERT_EQ((*root)["children"].size(), 2u);
    EXPECT_EQ((*root)["children"][0]["text"], "PickFixture");
    EXPECT_EQ((*root)["children"][1]["text"], "*PickFixture");

    // The threads and each thread's listed windows in the order of the text:
    // thread lines and the fixture's windows' handles, message-only last.
    std::vector<std::string> expected;
    // Tells the two kinds of depth 3 line apart. A depth 2 line with a handle is a window, so
    // depth 3 below it is a child and is skipped; a depth 2 line without a handle is a group
    // heading, so depth 3 below it is a listed window and is kept.
    bool inGroup = false;
    for (const programs::Line& line : windows.Expected()) {
        if (line.depth == 1)
            expected.push_back(line.text);
        // Updated before the test below, which relies on the state set by the nearest depth 2 line
        // above.
        if (line.depth == 2)
            inGroup = line.handle.empty();
        if (!line.handle.empty() && (line.depth == 2 || (line.depth == 3 && inGroup)))
            expected.push_back(line.handle);
    }
    std::vector<std::string> written;
    for (const json& t : program["threads"]) {
        // Rebuilds the wording of the text's thread line, so that both outputs can be compared as
        // plain strings.
        written.push_back("thread " + std::to_string(t["threadId"].get<DWORD>()));
        for (const char* part : {"windows", "messageOnly"})
            for (const json& node : t[part]) {
                const std::string handle = fixture::HandleRow(reinterpret_cast<HWND>(node["handle"].get<long long>()));
                // Windows the fixture does not expect are passed over, yet a missing, repeated or
                // misplaced expected one still makes the two lists differ.
                if (std::find(expected.begin(), expected.end(), handle) != expected.end())
                    written.push_back(handle);
            }
    }
    EXPECT_EQ(written, expected);
}

TEST_F(DumpByProgram, FindWritesOnlyTheMatchesUnderTheirProgramAndThreadOnWine)
{
    const desktop::ConsoleResult dump = Dump(L" --find worker");
    ASSERT_EQ(dump.exitCode, 0u) << dump.errors;
    // The program, its threads and groups in the order of the whole tree,
    // and the two matches alone, marked.
    std::vector<programs::Line> expected;
    // Taken by value because the line is changed below.
    for (programs::Line line : windows.Expected()) {
        const bool match = line.handle == fixture::HandleRow(windows.worker) ||
                           line.handle == fixture::HandleRow(windows.secondWorker);
        // Three outcomes: a match gets the mark added to its handle, any other window is dropped,
        // and a line without a handle (program, thread or group) stays as it is.
        if (match)
            line.handle += "\t<- match";
        else if (!line.handle.empty())
            continue;
        expected.push_back(line);
    }
    // The output is not narrowed to the fixture's windows here, so any further window written
    // would fail the test.
    EXPECT_EQ(programs::Text(programs::ParseText(dump.out)), programs::Text(expected)) << dump.out;
}

TEST_F(DumpByProgram, RefusesWhatDoesNotGoWithItOnWine)
{
    // Exit code 2 stands for a wrong command line, and 1 for a valid request that finds nothing.
    // The last row is the latter: 4294967295 is the largest 32-bit value, so it parses as an id.
    // The rows with --window and --at also differ in the order of the options, and the message
    // differs with it.
    const struct {
        const char* what;
        std::wstring arguments;
        DWORD exitCode;
        std::string error;
    } cases[] = {
        {"--pid alone", L"--pid 4", 2, "wintree-dump: --pid goes only with --by-program or --messages\n"},
        {"with --window", L"--by-program --window 0x10", 2,
         "wintree-dump: --by-program cannot be used with --window\n"},
        {"after --at", L"--at 1,1 --by-program", 2,
         "wintree-dump: --by-program cannot be used with --window or --at\n"},
        {"a --pid that is no number", L"--by-program --pid x", 2, "wintree-dump: --pid x: not a process id\n"},
        {"a process without windows", L"--by-program --pid 4294967295", 1,
         "wintree-dump: process 4294967295 has no window\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const desktop::ConsoleResult bad = desktop::RunConsole(L"wintree-dump.exe", c.arguments);
        EXPECT_EQ(bad.exitCode, c.exitCode);
        EXPECT_TRUE(bad.out.empty());
        // Only the start is compared, since a usage error goes on with a line pointing to --help.
        EXPECT_TRUE(bad.errors.starts_with(c.error)) << bad.errors;
    }
}
