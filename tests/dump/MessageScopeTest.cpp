// The message log's scopes beyond one window: every window of a thread, every
// window of a program, with its threads that make windows after the log
// started; by the logger in this process and by wintree-dump --messages.
// The fixture program has two threads with windows, and makes a window of
// its first thread and one of a thread of its own when asked, while the log
// runs; a second instance is another program whose messages never come.

#include "core/MessageLog.h"
#include "support/ConsoleRun.h"
#include "support/Desktop.h"
#include "support/FixtureWindows.h"
#include "support/LogHelpers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <psapi.h>

#include <atomic>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using MessageRecord::Record;
using nlohmann::json;

constexpr UINT kMakeLater = WM_USER + 103; // the fixture makes its later windows
constexpr UINT kTagged = WM_USER + 11;     // sent to each window by the test, wParam its tag

// The windows of the "programs" fixture that the test sends to, by their
// texts: two of the first thread (one made later), one of the second, and
// the one of the thread made later. A window's tag is 1 + its place here.
const wchar_t* const kTexts[] = {L"ProgramFixture", L"later here", L"second", L"later thread"};

struct FindByText {
    DWORD process;
    const wchar_t* text;
    HWND found;
};

BOOL CALLBACK MatchText(HWND wnd, LPARAM param)
{
    auto* find = reinterpret_cast<FindByText*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(wnd, &owner);
    wchar_t text[64] = L"";
    GetWindowTextW(wnd, text, 64);
    if (owner == find->process && lstrcmpW(text, find->text) == 0) {
        find->found = wnd;
        return FALSE;
    }
    return TRUE;
}

// The top-level window of `process` with that text, or null.
HWND WindowOf(DWORD process, const wchar_t* text)
{
    FindByText find{process, text, nullptr};
    EnumWindows(MatchText, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// Whether the hook's DLL is in the process: the log is being handed over.
bool HookLoaded(DWORD process)
{
    return support::RemoteModule(process, L"wintree-hook64.dll") != nullptr;
}

// The logged program and another instance beside it, each with its windows.
struct Programs {
    desktop::Program logged{L"wintree_fixture.exe", L"ProgramFixture", L"programs"};
    desktop::Program other{L"wintree_fixture.exe", L"ProgramFixture", L"programs"};

    // The logged program's windows of that text (the later ones once made).
    HWND Logged(const wchar_t* text) const { return WindowOf(logged.Id(), text); }

    // Sends each window of both programs its tagged message: the other
    // program's tags are 10 more.
    void SendTagged() const
    {
        for (int program = 0; program < 2; ++program)
            for (int i = 0; i < 4; ++i)
                if (HWND wnd = WindowOf(program ? other.Id() : logged.Id(), kTexts[i])) {
                    DWORD_PTR answer = 0;
                    SendMessageTimeoutW(wnd, kTagged, static_cast<WPARAM>(1 + i + 10 * program), 0, SMTO_ABORTIFHUNG,
                                        2000, &answer);
                }
    }

    // The later windows, in both programs: the other's are as many and as
    // busy as the logged one's.

    void MakeLater() const
    {
        for (HWND root : {logged.MainWindow(), other.MainWindow()}) {
            DWORD_PTR answer = 0;
            ASSERT_TRUE(SendMessageTimeoutW(root, kMakeLater, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer));
        }
    }
};

// What the log took of the tagged messages: the tags of the sent records,
// and every record's window.
struct Taken {
    std::set<WPARAM> tags;
    std::set<HWND> windows;

    void Add(HWND window, UINT message, bool sent, WPARAM wParam)
    {
        windows.insert(window);
        if (message == kTagged && sent)
            tags.insert(wParam);
    }
};

struct ScopeCase {
    const char* what;
    MessageLog::Scope scope;
    std::set<WPARAM> tags; // the windows whose tagged messages come
};

const ScopeCase kScopeCases[] = {
    {"a thread: its windows, the one made later too, none of another thread", MessageLog::kScopeThread, {1, 2}},
    {"a program: every thread's windows, a later thread's too", MessageLog::kScopeProgram, {1, 2, 3, 4}},
};

// Every record's window is one of the logged program's (those still there;
// none of the test's windows is destroyed meanwhile).
void ExpectAllOfTheProgram(const Taken& taken, const Programs& programs)
{
    for (HWND window : taken.windows) {
        DWORD owner = 0;
        if (GetWindowThreadProcessId(window, &owner)) {
            EXPECT_EQ(owner, programs.logged.Id()) << "a window of another program: " << window;
        }
    }
}

// The logger in this process, the hook in the fixture: the windows of the
// scope, those made after the log started among them, and nothing else.
TEST(MessageScopeTest, EveryWindowOfTheThreadOrProgramAndNoneElseOnWine)
{
    for (const ScopeCase& c : kScopeCases) {
        SCOPED_TRACE(c.what);
        Programs programs;
        auto started = MessageLog::Logger::Start({programs.logged.MainWindow(), c.scope});
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<MessageLog::Logger>>(started))
            << std::get<MessageLog::Refusal>(started).reason;
        auto& logger = *std::get<std::unique_ptr<MessageLog::Logger>>(started);
        // Made while the log runs.
        programs.MakeLater();
        ASSERT_NE(programs.Logged(L"later thread"), nullptr);
        Taken taken;
        const auto drain = [&] {
            logger.Drain([&](const Record& r) {
                taken.Add(reinterpret_cast<HWND>(static_cast<UINT_PTR>(r.window)), r.message,
                          r.kind == MessageRecord::kSent, static_cast<WPARAM>(r.wParam));
            });
        };
        desktop::WaitUntil([&] {
            programs.SendTagged();
            drain();
            return taken.tags.size() >= c.tags.size();
        });
        // One more round: what was to come has come.
        programs.SendTagged();
        desktop::WaitUntil(
            [&] {
                drain();
                return false;
            },
            300);
        EXPECT_EQ(taken.tags, c.tags);
        EXPECT_EQ(logger.Threads(), c.scope == MessageLog::kScopeProgram ? 3u : 1u);
        ExpectAllOfTheProgram(taken, programs);
        logger.Stop();
    }
}

// The same through wintree-dump: --messages HWND --thread and --program,
// and --messages --pid N; the JSON lines as for one window, each naming its
// window.
TEST(MessageScopeTest, TheCommandLinesScopesOnWine)
{
    struct Case {
        const char* what;
        const wchar_t* arguments; // after --messages; %H the logged window, %P its process
        std::set<WPARAM> tags;
    };
    const Case cases[] = {
        {"--thread", L"%H --thread", {1, 2}},
        {"--program", L"%H --program", {1, 2, 3, 4}},
        {"--pid", L"--pid %P", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Programs programs;
        std::wstring arguments = c.arguments;
        const auto put = [&](const std::wstring& mark, const std::wstring& value) {
            if (const size_t at = arguments.find(mark); at != std::wstring::npos)
                arguments.replace(at, mark.size(), value);
        };
        put(L"%H", std::to_wstring(static_cast<long long>(fixture::Data(programs.logged.MainWindow()))));
        put(L"%P", std::to_wstring(programs.logged.Id()));
        std::atomic<bool> done{false};
        desktop::ConsoleResult result;
        std::thread dump([&] {
            result = desktop::RunConsole(L"wintree-dump.exe", L"--messages " + arguments + L" --seconds 5 --json");
            done = true;
        });
        // The later windows once the log is under way (the hook in the
        // program, and a while to take it).
        bool made = false;
        int rounds = 0;
        while (!done) {
            programs.SendTagged();
            if (!made && HookLoaded(programs.logged.Id()) && ++rounds > 5) {
                programs.MakeLater();
                made = true;
            }
            fixture::PumpMessages();
            Sleep(100);
        }
        dump.join();
        ASSERT_EQ(result.exitCode, 0u) << result.errors;
        Taken taken;
        std::istringstream lines(result.out);
        std::string line;
        bool ended = false;
        while (std::getline(lines, line)) {
            const json object = json::parse(line);
            if (object.contains("end")) {
                ended = true;
                continue;
            }
            taken.Add(reinterpret_cast<HWND>(static_cast<INT_PTR>(object.at("window").get<long long>())),
                      object.at("message"), object.at("kind") == "sent", object.at("wParam"));
        }
        EXPECT_TRUE(ended);
        EXPECT_EQ(taken.tags, c.tags);
        ExpectAllOfTheProgram(taken, programs);
    }
}

// A thread of the program already in another log does not take a program's
// log: the log says which threads it lacks, the logger and the command line
// alike (the end line, and a warning), rather than pass for the whole
// program's.
TEST(MessageScopeTest, AThreadThatDoesNotTakeTheLogIsNamedOnWine)
{
    Programs programs;
    const HWND second = programs.Logged(L"second");
    ASSERT_NE(second, nullptr);
    const DWORD secondThread = GetWindowThreadProcessId(second, nullptr);
    // The second thread busy with a log of its window.
    auto busy = support::StartLogger({second});
    ASSERT_TRUE(busy);
    {
        auto logger = support::StartLogger({programs.logged.MainWindow(), MessageLog::kScopeProgram});
        ASSERT_TRUE(logger);
        EXPECT_EQ(logger->ThreadsNotLogged(), std::vector<DWORD>{secondThread});
        EXPECT_EQ(logger->Threads(), 1u);
    }
    const std::wstring window = std::to_wstring(static_cast<long long>(fixture::Data(programs.logged.MainWindow())));
    const desktop::ConsoleResult result =
        desktop::RunConsole(L"wintree-dump.exe", L"--messages " + window + L" --program --seconds 1 --json");
    ASSERT_EQ(result.exitCode, 0u) << result.errors;
    const std::string last = result.out.substr(result.out.rfind('\n', result.out.size() - 2) + 1);
    const json end = json::parse(last);
    ASSERT_TRUE(end.contains("threadsNotLogged")) << last;
    EXPECT_EQ(end.at("threadsNotLogged"), json::array({secondThread}));
    EXPECT_NE(result.errors.find("did not take the log"), std::string::npos) << result.errors;
}

} // namespace
