// The message log: the hook in a second process, the logger in this one and
// in wintree-dump --messages; message names; refusals.

#include "base/Text.h"
#include "core/MessageLog.h"
#include "core/MessageNames.h"
#include "core/MessageText.h"
#include "dump/ConsoleStop.h"
#include "dump/MessageCommand.h"
#include "gui/LogLines.h"
#include "support/ConsoleRun.h"
#include "support/Desktop.h"
#include "support/FixtureWindows.h"
#include "support/LogHelpers.h"
#include "support/OwnRing.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace {

using support::RemoteModule;
using support::StartLogger;

using MessageRecord::Record;
using nlohmann::json;

constexpr UINT kPlay = WM_USER + 100;

struct MessageFixture {
    desktop::Program program{L"wintree_fixture.exe", L"MessageFixture", L"messages"};
    HWND window = program.MainWindow();
    HWND child = FindWindowExW(window, nullptr, L"PickFixture", L"child");
};

// How many times the hook DLL's procedures have been called in the process
// (the counter it exports, read from the process's memory); -1 when the
// DLL is not there.
long HookCalls(DWORD processId)
{
    const HMODULE remote = RemoteModule(processId, L"wintree-hook64.dll");
    const HMODULE local =
        LoadLibraryExW((desktop::TestFolder() + L"wintree-hook64.dll").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (!remote || !local)
        return -1;
    const auto offset =
        reinterpret_cast<const char*>(GetProcAddress(local, "WintreeHookCalls")) - reinterpret_cast<const char*>(local);
    FreeLibrary(local);
    HANDLE process = OpenProcess(PROCESS_VM_READ, FALSE, processId);
    LONG calls = -1;
    ReadProcessMemory(process, reinterpret_cast<const char*>(remote) + offset, &calls, sizeof calls, nullptr);
    CloseHandle(process);
    return calls;
}

std::wstring Decimal(HWND wnd)
{
    return std::to_wstring(static_cast<long long>(fixture::Data(wnd)));
}

// One logged message as the test compares it.
struct Seen {
    std::string kind;
    UINT message = 0;
    std::string name;
    HWND window = nullptr;
    unsigned long long wParam = 0;
    long long lParam = 0;
    std::optional<long long> result = 0; // none: not known
    std::map<std::string, std::string> decoded;
};

struct Expected {
    const char* kind;
    UINT message; // 0: the registered message
    const char* name;
    unsigned long long wParam;
    long long lParam;
};

// A round of the fixture's messages to its window, from the first
// WM_SETTEXT on, as the log must show them: in this order, with what the
// window's own handling sends in between (DefWindowProc asks the text back,
// paints the caption...).
void ExpectRound(const std::vector<Seen>& seen, HWND window, bool children, HWND child)
{
    const UINT registered = RegisterWindowMessageW(L"WintreeFixtureMessage");
    size_t at = 0;
    while (at < seen.size() && !(seen[at].message == WM_SETTEXT && seen[at].kind == "sent"))
        ++at;
    ASSERT_LT(at, seen.size()) << "no WM_SETTEXT in the log";
    const size_t first = at;
    const Expected round[] = {
        {"sent", WM_SETTEXT, "WM_SETTEXT", 0, -1},
        {"returned", WM_SETTEXT, "WM_SETTEXT", 0, -1},
        {"sent", WM_USER + 5, "WM_USER+5", 0x1234, 0x5678},
        {"returned", WM_USER + 5, "WM_USER+5", 0x1234, 0x5678},
        {"sent", WM_APP + 1, "WM_APP+1", 7, 8},
        {"returned", WM_APP + 1, "WM_APP+1", 7, 8},
        {"sent", 0, "WintreeFixtureMessage", 1, 2},
        {"returned", 0, "WintreeFixtureMessage", 1, 2},
        {"sent", WM_NOTIFY, "WM_NOTIFY", 77, -1},
        {"returned", WM_NOTIFY, "WM_NOTIFY", 77, -1},
        {"posted", WM_USER + 6, "WM_USER+6", 3, 4}, // dispatched, not sent: no sent or returned line
        {"sent", WM_USER + 9, "WM_USER+9", 0, 0},
    };
    std::vector<Seen> mine;
    for (const Expected& expected : round) {
        SCOPED_TRACE(std::string(expected.kind) + " " + expected.name);
        const UINT message = expected.message ? expected.message : registered;
        while (at < seen.size() &&
               !(seen[at].window == window && seen[at].kind == expected.kind && seen[at].message == message))
            ++at;
        ASSERT_LT(at, seen.size()) << "not in the log, or out of order";
        const Seen& line = seen[at++];
        EXPECT_EQ(line.name, expected.name);
        EXPECT_EQ(line.wParam, expected.wParam);
        if (expected.lParam >= 0) {
            EXPECT_EQ(line.lParam, expected.lParam);
        }
        mine.push_back(line);
    }
    EXPECT_EQ(mine[0].decoded.at("text"), "Log \xE2\x9C\x93 \xC3\xA9");
    EXPECT_EQ(mine[5].result, 42);
    EXPECT_EQ(mine[8].decoded.at("from"), std::to_string(static_cast<long long>(fixture::Data(child))));
    EXPECT_EQ(mine[8].decoded.at("id"), "77");
    EXPECT_EQ(mine[8].decoded.at("codeName"), "NM_CLICK");
    const auto round_ = [&](auto matches) {
        return std::count_if(seen.begin() + static_cast<std::ptrdiff_t>(first),
                             seen.begin() + static_cast<std::ptrdiff_t>(at), matches);
    };
    // Posted and then dispatched: taken from the queue once.
    EXPECT_EQ(round_([](const Seen& s) { return s.kind == "posted"; }), 1);
    // Asked back by the window's own handling of WM_SETTEXT, under Wine: the
    // text returned is decoded too.
    EXPECT_EQ(round_([](const Seen& s) {
                  return s.kind == "returned" && s.message == WM_GETTEXT && s.decoded.count("text") &&
                         s.decoded.at("text") == "Log \xE2\x9C\x93 \xC3\xA9";
              }) > 0,
              round_([](const Seen& s) { return s.kind == "returned" && s.message == WM_GETTEXT && s.result > 0; }) >
                  0);
    const bool childSeen = round_([&](const Seen& s) { return s.window == child && s.message == WM_USER + 7; }) > 0;
    EXPECT_EQ(childSeen, children) << "the child's WM_USER+7";
}

std::optional<long long> ResultOf(const Record& record)
{
    if (MessageText::ResultNotKnown(record))
        return std::nullopt;
    return record.result;
}

std::vector<Seen> ParseJsonLines(const std::string& out, json& end)
{
    std::vector<Seen> seen;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        json object;
        EXPECT_NO_THROW(object = json::parse(line)) << line;
        if (object.contains("end")) {
            end = object;
            continue;
        }
        Seen s;
        s.kind = object.at("kind");
        s.message = object.at("message");
        s.name = object.at("name");
        s.window = reinterpret_cast<HWND>(static_cast<INT_PTR>(object.at("window").get<long long>()));
        s.wParam = object.at("wParam");
        s.lParam = object.at("lParam");
        EXPECT_TRUE(object.at("time").is_number());
        EXPECT_EQ(object.contains("result"), s.kind == "returned") << line;
        if (object.contains("result")) {
            const json& result = object.at("result");
            s.result = result.is_null() ? std::nullopt : std::optional<long long>(result.get<long long>());
            // Not known, and said why.
            EXPECT_EQ(object.contains("resultNotKnown"), result.is_null()) << line;
        }
        if (object.contains("decoded")) {
            EXPECT_FALSE(object.at("decoded").empty());
            for (const auto& [key, value] : object.at("decoded").items())
                s.decoded[key] = value.is_string() ? value.get<std::string>() : value.dump();
        }
        seen.push_back(s);
    }
    return seen;
}

// Runs wintree-dump with `arguments` while the fixture plays its round
// again and again (the log starts between two rounds).
desktop::ConsoleResult DumpWhilePlaying(HWND window, const std::wstring& arguments, WPARAM flood = 0)
{
    std::atomic<bool> done{false};
    desktop::ConsoleResult result;
    std::thread dump([&] {
        result = desktop::RunConsole(L"wintree-dump.exe", arguments);
        done = true;
    });
    while (!done) {
        PostMessageW(window, kPlay, flood, 0);
        fixture::PumpMessages();
        Sleep(250);
    }
    dump.join();
    return result;
}

// Sends the fixture one round of its known messages and takes the
// records until the round's own message has returned.
std::vector<Seen> PlayedRound(MessageLog::Logger& logger, HWND window)
{
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(window, kPlay, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer));
    std::vector<Seen> seen;
    desktop::WaitUntil([&] {
        logger.Drain([&](const Record& r) {
            seen.push_back({MessageText::KindWord(r.kind), r.message, {}, nullptr, r.wParam, 0, 0, {}});
        });
        return std::any_of(seen.begin(), seen.end(),
                           [](const Seen& s) { return s.kind == "returned" && s.message == kPlay; });
    });
    return seen;
}

// Takes the log until `last` is seen (sent to the window) or the time is up.
std::vector<Seen> SeenUntil(MessageLog::Logger& logger, UINT last)
{
    std::vector<Seen> seen;
    desktop::WaitUntil([&] {
        logger.Drain([&](const Record& r) {
            Seen s{MessageText::KindWord(r.kind),
                   r.message,
                   {},
                   reinterpret_cast<HWND>(static_cast<UINT_PTR>(r.window)),
                   r.wParam,
                   static_cast<long long>(r.lParam),
                   ResultOf(r),
                   {}};
            for (const auto& field : MessageText::Decoded(r))
                s.decoded[field.key] = field.value;
            seen.push_back(s);
        });
        return std::any_of(seen.begin(), seen.end(), [&](const Seen& s) { return s.message == last; });
    });
    return seen;
}

const Seen* FindSeen(const std::vector<Seen>& seen, const char* kind, UINT message, WPARAM wParam = 0)
{
    for (const Seen& s : seen)
        if (s.kind == kind && s.message == message && s.wParam == wParam)
            return &s;
    return nullptr;
}

TEST(MessageNamesTest, NamesByFamilyAndClassOnWine)
{
    const UINT registered = RegisterWindowMessageW(L"WintreeNamesTest");
    struct Case {
        UINT message;
        const wchar_t* className;
        std::string name;
    } cases[] = {
        {WM_SETTEXT, L"PickFixture", "WM_SETTEXT"},               // a system message
        {WM_NOTIFY, L"Edit", "WM_NOTIFY"},                        // the same for any class
        {EM_GETSEL, L"Edit", "EM_GETSEL"},                        // a control's, by its class
        {EM_GETSEL, L"edit", "EM_GETSEL"},                        // class names in any case
        {EM_GETSEL, L"Static", "0x00B0"},                         // not that control: unknown
        {LVM_GETITEMCOUNT, L"SysListView32", "LVM_GETITEMCOUNT"}, // common controls
        {TVM_EXPAND, L"SysTreeView32", "TVM_EXPAND"},
        {LB_ADDSTRING, L"ListBox", "LB_ADDSTRING"},
        {PBM_SETPOS, L"msctls_progress32", "PBM_SETPOS"}, // in WM_USER's range
        {PBM_SETPOS, L"PickFixture", "WM_USER+2"},        // the same number elsewhere
        {WM_APP + 1, L"PickFixture", "WM_APP+1"},
        {registered, L"PickFixture", "WintreeNamesTest"}, // by its registered name
        {WM_KEYDOWN, L"PickFixture", "WM_KEYDOWN"},       // its own name, not WM_KEYFIRST's
        {WM_MOUSEMOVE, L"PickFixture", "WM_MOUSEMOVE"},   // not WM_MOUSEFIRST's
        {0x0118, L"PickFixture", "WM_SYSTIMER"},
        {0x0009, L"PickFixture", "0x0009"}, // no name
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageNames::MessageName(c.message, c.className), c.name) << c.name;
    EXPECT_EQ(MessageNames::NotificationName(static_cast<UINT>(NM_CLICK)), "NM_CLICK");
    EXPECT_EQ(MessageNames::NotificationName(static_cast<UINT>(LVN_ITEMCHANGED)), "LVN_ITEMCHANGED");
    EXPECT_EQ(MessageNames::NotificationName(static_cast<UINT>(TVN_SELCHANGEDW)), "TVN_SELCHANGEDW");
    EXPECT_EQ(MessageNames::NotificationName(static_cast<UINT>(-12345)), "-12345");
}

// The hook in another process and the logger in this one: a round in order
// with kinds, names, parameters, the decoded text and the result.
TEST(MessageLogTest, LogsAnotherProgramsMessagesInOrderOnWine)
{
    for (const bool children : {false, true}) {
        SCOPED_TRACE(children ? "with children" : "without children");
        MessageFixture target;
        auto started = MessageLog::Logger::Start(
            {target.window, children ? MessageLog::kScopeChildren : MessageLog::kScopeWindow});
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<MessageLog::Logger>>(started))
            << std::get<MessageLog::Refusal>(started).reason;
        auto& logger = *std::get<std::unique_ptr<MessageLog::Logger>>(started);
        PostMessageW(target.window, kPlay, 0, 0);
        std::vector<Seen> seen;
        MessageText::Namer namer;
        const bool ended = desktop::WaitUntil([&] {
            logger.Drain([&](const Record& r) {
                Seen s{MessageText::KindWord(r.kind),
                       r.message,
                       namer.Name(r),
                       reinterpret_cast<HWND>(static_cast<UINT_PTR>(r.window)),
                       r.wParam,
                       static_cast<long long>(r.lParam),
                       ResultOf(r),
                       {}};
                for (const auto& field : MessageText::Decoded(r))
                    s.decoded[field.key] = field.value;
                seen.push_back(s);
            });
            return !seen.empty() && seen.back().message == WM_USER + 9;
        });
        ASSERT_TRUE(ended) << "the round did not reach the log";
        ExpectRound(seen, target.window, children, target.child);
        EXPECT_EQ(logger.Dropped(), 0u);
        logger.Stop();
        // The hooks are gone: the program goes on answering.
        DWORD_PTR answer = 0;
        EXPECT_TRUE(SendMessageTimeoutW(target.window, WM_APP + 1, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
        EXPECT_EQ(answer, 42u);
    }
}

TEST(MessageLogTest, RefusesOwnAndGoneWindowsOnWine)
{
    base::UniqueWindow own = fixture::TopLevel(true, nullptr, "own");
    struct Case {
        HWND window;
        const char* reason;
    } cases[] = {
        {own.Get(), "wintree does not log its own windows"},
        {reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7FFF0)), "is not a window"},
    };
    for (const Case& c : cases) {
        auto started = MessageLog::Logger::Start({c.window});
        ASSERT_TRUE(std::holds_alternative<MessageLog::Refusal>(started)) << c.reason;
        const std::string& reason = std::get<MessageLog::Refusal>(started).reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << "one line";
    }
}

// Texts sent from another program (this one) in both forms, and a text
// asked back: each is logged with the text that was sent or answered, or
// without it where the system hands the hook the sender's own pointer
// (Wine, which then also says the WM_GETTEXT returned 0); never with what
// happens to lie at that address here, and the log goes on.
TEST(MessageLogTest, TextsSentFromAnotherProgramOnWine)
{
    MessageFixture target;
    auto logger = StartLogger({target.window});
    ASSERT_TRUE(logger);
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(target.window, WM_SETTEXT, 1, reinterpret_cast<LPARAM>(L"wide \u2713 text"),
                                    SMTO_ABORTIFHUNG, 5000, &answer));
    ASSERT_TRUE(SendMessageTimeoutA(target.window, WM_SETTEXT, 2, reinterpret_cast<LPARAM>("ansi text"),
                                    SMTO_ABORTIFHUNG, 5000, &answer));
    wchar_t buffer[64] = L"";
    ASSERT_TRUE(SendMessageTimeoutW(target.window, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                                    5000, &answer));
    EXPECT_STREQ(buffer, L"ansi text");
    SendMessageTimeoutW(target.window, WM_USER + 9, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    const std::vector<Seen> seen = SeenUntil(*logger, WM_USER + 9);
    struct Case {
        const char* kind;
        UINT message;
        WPARAM wParam;
        const char* text;
    } cases[] = {
        {"sent", WM_SETTEXT, 1, "wide \xE2\x9C\x93 text"},
        {"sent", WM_SETTEXT, 2, "ansi text"},
        {"returned", WM_GETTEXT, 64, "ansi text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.message) + " " + c.text);
        const Seen* line = FindSeen(seen, c.kind, c.message, c.wParam);
        ASSERT_NE(line, nullptr) << "not in the log: the log stopped";
        if (line->decoded.count("text")) {
            EXPECT_EQ(line->decoded.at("text"), c.text);
        } else if (c.message == WM_SETTEXT || line->result != 0) {
            EXPECT_EQ(line->decoded.count("notDecoded"), 1u) << "neither the text nor why not";
        }
    }
    ASSERT_NE(FindSeen(seen, "sent", WM_USER + 9), nullptr);
}

// A WM_NOTIFY whose pointer cannot be read in the program (sent from another
// thread, as one from another program would come): the program goes on, and
// the log says that the parameter was not decoded.
TEST(MessageLogTest, ANotificationThatCannotBeReadIsNotDecodedOnWine)
{
    MessageFixture target;
    auto logger = StartLogger({target.window});
    ASSERT_TRUE(logger);
    PostMessageW(target.window, WM_USER + 102, 0, 0);
    const std::vector<Seen> seen = SeenUntil(*logger, WM_NOTIFY);
    const Seen* notify = FindSeen(seen, "sent", WM_NOTIFY, 78);
    ASSERT_NE(notify, nullptr) << "the notification is not in the log";
    EXPECT_EQ(notify->decoded.count("from"), 0u);
    EXPECT_EQ(notify->decoded.count("notDecoded"), 1u);
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(target.window, WM_APP + 1, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer))
        << "the program no longer answers";
    EXPECT_EQ(answer, 42u);
    EXPECT_EQ(target.program.WaitForExit(0), STILL_ACTIVE);
}

// What a record is put into words as, by key.
std::map<std::string, std::string> WordsOf(const Record& record)
{
    std::map<std::string, std::string> words;
    for (const auto& field : MessageText::Decoded(record))
        words[field.key] = field.value;
    return words;
}

// Logs the fixture and its children while `act` gives it real input, until
// a record of `kind` and `message` to `window` with `wParam` is there.
class InputLog {
public:
    explicit InputLog(HWND window) : logger_(StartLogger({window, MessageLog::kScopeChildren})) { }

    bool Until(const char* kind, UINT message, HWND window, WPARAM wParam)
    {
        return logger_ && desktop::WaitUntil([&] {
                   logger_->Drain([&](const Record& r) { records_.push_back(r); });
                   return Find(kind, message, window, [&](const Record& r) { return r.wParam == wParam; });
               });
    }

    // The last record of `kind` and `message` to `window` that `matches`.
    template <class Matches>
    const Record* Find(const char* kind, UINT message, HWND window, Matches matches) const
    {
        for (auto r = records_.rbegin(); r != records_.rend(); ++r)
            if (MessageText::KindWord(r->kind) == std::string(kind) && r->message == message &&
                r->window == fixture::Data(window) && matches(*r))
                return &*r;
        return nullptr;
    }
    const Record* Find(const char* kind, UINT message, HWND window) const
    {
        return Find(kind, message, window, [](const Record&) { return true; });
    }

private:
    std::unique_ptr<MessageLog::Logger> logger_;
    std::vector<Record> records_;
};

std::string Number(std::intptr_t value)
{
    return std::to_string(static_cast<long long>(value));
}

// Another program moved and sized from here, then given a click on its
// button and key presses through the X server, as a user's: each message is
// put into words from its own parameters and result, by the window's
// program, never by the hook.
TEST(MessageLogTest, InputAndCommandsPutIntoWordsOnWine)
{
    MessageFixture target;
    const HWND button = FindWindowExW(target.window, nullptr, L"Button", L"Press");
    ASSERT_TRUE(button);
    InputLog log(target.window);

    ASSERT_TRUE(SetWindowPos(target.window, nullptr, 830, 120, 333, 222, SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_TRUE(log.Until("returned", WM_SIZE, target.window, SIZE_RESTORED)) << "no WM_SIZE";
    RECT client{};
    GetClientRect(target.window, &client);
    POINT origin{0, 0};
    ClientToScreen(target.window, &origin);
    const auto size = WordsOf(*log.Find("sent", WM_SIZE, target.window));
    EXPECT_EQ(size.at("kind"), "SIZE_RESTORED");
    EXPECT_EQ(size.at("width"), Number(client.right));
    EXPECT_EQ(size.at("height"), Number(client.bottom));
    const Record* moved = log.Find("sent", WM_MOVE, target.window);
    ASSERT_NE(moved, nullptr) << "no WM_MOVE";
    EXPECT_EQ(WordsOf(*moved).at("x"), Number(origin.x));
    EXPECT_EQ(WordsOf(*moved).at("y"), Number(origin.y));

    const POINT center = desktop::CenterOf(button);
    desktop::ClickCenter(button);
    const WPARAM clicked = MAKEWPARAM(55, BN_CLICKED);
    ASSERT_TRUE(log.Until("sent", WM_COMMAND, target.window, clicked)) << "no WM_COMMAND of the click";
    const Record& command = *log.Find("sent", WM_COMMAND, target.window);
    const auto commandWords = WordsOf(command);
    EXPECT_EQ(commandWords.at("notification"), "BN_CLICKED");
    EXPECT_EQ(commandWords.at("id"), "55");
    EXPECT_EQ(commandWords.at("control"), Number(static_cast<std::intptr_t>(fixture::Data(button))));

    POINT inButton = center;
    ScreenToClient(button, &inButton);
    const struct {
        UINT message;
        const char* held;
    } clicks[] = {{WM_LBUTTONDOWN, "MK_LBUTTON"}, {WM_LBUTTONUP, "0"}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(MessageNames::MessageName(c.message, L""));
        const Record* record = log.Find("posted", c.message, button);
        ASSERT_NE(record, nullptr) << "not in the log";
        const auto words = WordsOf(*record);
        EXPECT_EQ(words.at("clientX"), Number(inButton.x));
        EXPECT_EQ(words.at("clientY"), Number(inButton.y));
        EXPECT_EQ(words.at("held"), c.held);
    }
    // Asked where the click is: in the button's client area, and the
    // cursor is set for the press there.
    const Record* hit = log.Find("returned", WM_NCHITTEST, button, [&](const Record& r) {
        return !MessageText::ResultNotKnown(r) && WordsOf(r).at("screenX") == Number(center.x) &&
               WordsOf(r).at("screenY") == Number(center.y);
    });
    ASSERT_NE(hit, nullptr) << "no WM_NCHITTEST at the click with its result";
    EXPECT_EQ(WordsOf(*hit).at("hitTest"), "HTCLIENT");
    const Record* cursor = log.Find("sent", WM_SETCURSOR, button,
                                    [&](const Record& r) { return WordsOf(r).at("mouseMessage") == "WM_LBUTTONDOWN"; });
    ASSERT_NE(cursor, nullptr) << "no WM_SETCURSOR for the press";
    EXPECT_EQ(WordsOf(*cursor).at("hitTest"), "HTCLIENT");
    EXPECT_EQ(WordsOf(*cursor).at("cursorWindow"), Number(static_cast<std::intptr_t>(fixture::Data(button))));

    // Asked whether the press activates: it does; and the button takes the
    // focus from the window that had it.
    const Record* activate = log.Find("returned", WM_MOUSEACTIVATE, button,
                                      [&](const Record& r) { return !MessageText::ResultNotKnown(r); });
    ASSERT_NE(activate, nullptr) << "no WM_MOUSEACTIVATE with its result";
    const auto activateWords = WordsOf(*activate);
    EXPECT_EQ(activateWords.at("activate"), "MA_ACTIVATE");
    EXPECT_EQ(activateWords.at("hitTest"), "HTCLIENT");
    EXPECT_EQ(activateWords.at("mouseMessage"), "WM_LBUTTONDOWN");
    EXPECT_EQ(activateWords.at("topLevel"), Number(static_cast<std::intptr_t>(fixture::Data(target.window))));
    const Record* focus = log.Find("sent", WM_SETFOCUS, button);
    ASSERT_NE(focus, nullptr) << "no WM_SETFOCUS";
    EXPECT_EQ(WordsOf(*focus).at("other"), Number(static_cast<std::intptr_t>(fixture::Data(target.window))));

    // The button took the focus with the click: the keys go to it.
    const struct {
        const char* xName;
        WORD key;
        const char* name;
        const char* extended;
    } keys[] = {
        {"a", 'A', "A", "false"},
        {"Right", VK_RIGHT, "VK_RIGHT", "true"},
        {"F5", VK_F5, "VK_F5", "false"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        desktop::PressKey(k.xName, k.key);
        ASSERT_TRUE(log.Until("posted", WM_KEYUP, button, k.key)) << "the key did not reach the button";
        const struct {
            UINT message;
            const char* wasDown;
            const char* transition;
        } strokes[] = {{WM_KEYDOWN, "false", "press"}, {WM_KEYUP, "true", "release"}};
        for (const auto& stroke : strokes) {
            SCOPED_TRACE(stroke.transition);
            const Record* record =
                log.Find("posted", stroke.message, button, [&](const Record& r) { return r.wParam == k.key; });
            ASSERT_NE(record, nullptr) << "not in the log";
            const auto words = WordsOf(*record);
            EXPECT_EQ(words.at("key"), k.name);
            EXPECT_EQ(words.at("repeat"), "1");
            EXPECT_EQ(words.at("scanCode"), std::to_string(MapVirtualKeyW(k.key, MAPVK_VK_TO_VSC)));
            EXPECT_EQ(words.at("extended"), k.extended);
            EXPECT_EQ(words.at("wasDown"), stroke.wasDown);
            EXPECT_EQ(words.at("transition"), stroke.transition);
        }
    }
    // The character that the program's own loop made of the key.
    const Record* typed = log.Find("posted", WM_CHAR, button);
    ASSERT_NE(typed, nullptr) << "no WM_CHAR";
    EXPECT_EQ(WordsOf(*typed).at("char"), "a");
    EXPECT_EQ(WordsOf(*typed).at("code"), "97");
    EXPECT_EQ(WordsOf(*typed).at("transition"), "press");

    // Each presenter shows the same words, quoted its own way: the dump's
    // JSON members, its text lines, the log window's cell.
    const std::string control = Number(static_cast<std::intptr_t>(fixture::Data(button)));
    const json object = json::parse(Dump::MessageLine(command, 0, "WM_COMMAND", true));
    EXPECT_EQ(object.at("decoded"),
              json::parse(R"({"notification": "BN_CLICKED", "code": 0, "id": 55, "control": )" + control + "}"));
    EXPECT_NE(Dump::MessageLine(command, 0, "WM_COMMAND", false)
                  .find("\tnotification=\"BN_CLICKED\"\tcode=0\tid=55\tcontrol=" + control + "\n"),
              std::string::npos);
    TLogLines lines;
    lines.Add(command, 0);
    EXPECT_EQ(lines.Cell(0, TLogLines::Decoded),
              base::ToWide(base::Text("notification=\"BN_CLICKED\"  code=0  id=55  control=" + control, CP_UTF8)));
}

// The shapes that real input above does not bring (a wheel turned back,
// the extra buttons, the non-client area, a command from a menu, a result
// with bits of no name, a handle with bit 31 set...): each record is put
// into these words, in this order, and into none where its result is not
// known.
TEST(MessageWordsTest, EachShapeOfParametersInWords)
{
    const auto plain = [](std::string_view utf8) {
        std::string quoted(1, '"');
        quoted.append(utf8).push_back('"');
        return quoted;
    };
    const struct {
        std::uint8_t kind;
        UINT message;
        std::uint64_t wParam;
        std::int64_t lParam;
        std::int64_t result;
        const char* words;
    } cases[] = {
        {MessageRecord::kSent, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT | MK_CONTROL, static_cast<WORD>(-240)),
         MAKELPARAM(-5, 300), 0, R"(screenX=-5 screenY=300 held="MK_SHIFT|MK_CONTROL" delta=-240)"},
        {MessageRecord::kPosted, WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON2, XBUTTON2), MAKELPARAM(10, 20), 0,
         R"(clientX=10 clientY=20 held="MK_XBUTTON2" button="XBUTTON2")"},
        {MessageRecord::kPosted, WM_MOUSEMOVE, 0x80, MAKELPARAM(1, 2), 0, R"(clientX=1 clientY=2 held="0x80")"},
        {MessageRecord::kPosted, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(100, 5), 0,
         R"(screenX=100 screenY=5 hitTest="HTCAPTION")"},
        {MessageRecord::kPosted, WM_SYSKEYDOWN, VK_MENU, 0x20380001, 0,
         R"(key="VK_MENU" repeat=1 scanCode=56 extended=false alt=true wasDown=false transition="press")"},
        {MessageRecord::kPosted, WM_KEYDOWN, 0xE8, 0x40000003, 0,
         R"(key="0xE8" repeat=3 scanCode=0 extended=false alt=false wasDown=true transition="press")"},
        {MessageRecord::kPosted, WM_CHAR, 0x2713, 0x1, 0,
         "char=\"\xE2\x9C\x93\" code=10003 repeat=1 scanCode=0 extended=false alt=false wasDown=false "
         "transition=\"press\""},
        {MessageRecord::kPosted, WM_CHAR, VK_RETURN, static_cast<std::int32_t>(0xC01C0001), 0,
         R"(code=13 repeat=1 scanCode=28 extended=false alt=false wasDown=true transition="release")"},
        {MessageRecord::kSent, WM_COMMAND, MAKEWPARAM(40001, 0), 0, 0, R"(source="menu" id=40001)"},
        {MessageRecord::kSent, WM_COMMAND, MAKEWPARAM(40002, 1), 0, 0, R"(source="accelerator" id=40002)"},
        {MessageRecord::kSent, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480), 0,
         R"(kind="SIZE_MAXIMIZED" width=640 height=480)"},
        {MessageRecord::kSent, WM_MOVE, 0, MAKELPARAM(-8, -8), 0, "x=-8 y=-8"},
        {MessageRecord::kSent, WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), 0x1234, 0,
         R"(state="WA_CLICKACTIVE" minimized=true other=4660)"},
        {MessageRecord::kSent, WM_ACTIVATEAPP, 1, 1234, 0, "active=true otherThread=1234"},
        {MessageRecord::kSent, WM_KILLFOCUS, 0x80001234, 0, 0, "other=-2147478988"},
        {MessageRecord::kSent, WM_SHOWWINDOW, 0, SW_PARENTCLOSING, 0, R"(shown=false reason="SW_PARENTCLOSING")"},
        {MessageRecord::kSent, WM_SHOWWINDOW, 1, 0, 0, "shown=true"},
        {MessageRecord::kPosted, WM_TIMER, 7, 0, 0, "id=7"},
        {MessageRecord::kSent, WM_NCHITTEST, 0, MAKELPARAM(-3, 4), 0, "screenX=-3 screenY=4"},
        {MessageRecord::kReturned, WM_NCHITTEST, 0, MAKELPARAM(-3, 4), HTBOTTOMRIGHT,
         R"(screenX=-3 screenY=4 hitTest="HTBOTTOMRIGHT")"},
        {MessageRecord::kSent, WM_SETCURSOR, 0x1234, MAKELPARAM(static_cast<WORD>(HTERROR), WM_LBUTTONDOWN), 0,
         R"(cursorWindow=4660 hitTest="HTERROR" mouseMessage="WM_LBUTTONDOWN")"},
        {MessageRecord::kReturned, WM_MOUSEACTIVATE, 0x1234, MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN), MA_NOACTIVATEANDEAT,
         R"(topLevel=4660 hitTest="HTCLIENT" mouseMessage="WM_RBUTTONDOWN" activate="MA_NOACTIVATEANDEAT")"},
        {MessageRecord::kReturned, WM_GETDLGCODE, 0, 0, DLGC_WANTARROWS | DLGC_WANTCHARS | 0x8000,
         R"(dialogCode="DLGC_WANTARROWS|DLGC_WANTCHARS|0x8000")"},
        {MessageRecord::kReturned, WM_GETDLGCODE, 0, 0, 0, R"(dialogCode="0")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        Record record{};
        record.kind = c.kind;
        record.message = c.message;
        record.wParam = c.wParam;
        record.lParam = static_cast<std::uint64_t>(c.lParam);
        record.result = c.result;
        EXPECT_EQ(MessageText::DecodedText(MessageText::Decoded(record), " ", plain), c.words);
        if (c.kind == MessageRecord::kReturned) {
            // The same, with the result not known: only what the parameters say.
            record.flags = MessageRecord::kResultNotKnown;
            const std::string words = MessageText::DecodedText(MessageText::Decoded(record), " ", plain);
            EXPECT_EQ(std::string(c.words).find(words), 0u) << words;
            EXPECT_EQ(words.find("hitTest=\"HTBOTTOMRIGHT\""), std::string::npos);
            EXPECT_EQ(words.find("activate="), std::string::npos);
            EXPECT_EQ(words.find("dialogCode="), std::string::npos);
        }
    }
}

// A second log of a thread already logged is refused as busy, and the
// handle it handed the program is closed there once: handles the program
// opened meanwhile, which take the lowest numbers free there, stay open.
HANDLE busyTarget = nullptr;
HANDLE busyEvent = nullptr;
std::vector<HANDLE> busyInTarget;

DWORD WaitThenOpenInTarget(HANDLE handle, DWORD milliseconds)
{
    const DWORD result = WaitForSingleObject(handle, milliseconds);
    // The start message has been answered: the program now opens handles.
    for (int i = 0; i < 32 && busyInTarget.size() < 32; ++i) {
        HANDLE inTarget = nullptr;
        if (DuplicateHandle(GetCurrentProcess(), busyEvent, busyTarget, &inTarget, 0, FALSE, DUPLICATE_SAME_ACCESS))
            busyInTarget.push_back(inTarget);
    }
    return result;
}

TEST(MessageLogTest, ASecondLogOfAThreadIsBusyAndClosesNoHandleOfTheProgramOnWine)
{
    MessageFixture target;
    auto first = StartLogger({target.window});
    ASSERT_TRUE(first);
    busyTarget = OpenProcess(PROCESS_DUP_HANDLE, FALSE, target.program.Id());
    busyEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    busyInTarget.clear();
    ASSERT_TRUE(busyTarget && busyEvent);
    auto second = MessageLog::Logger::Start(
        {target.window, MessageLog::kScopeWindow, MessageLog::kDefaultCapacity, WaitThenOpenInTarget});
    ASSERT_TRUE(std::holds_alternative<MessageLog::Refusal>(second));
    EXPECT_NE(std::get<MessageLog::Refusal>(second).reason.find("another log already watches"), std::string::npos);
    ASSERT_EQ(busyInTarget.size(), 32u);
    for (HANDLE inTarget : busyInTarget) {
        HANDLE back = nullptr;
        EXPECT_TRUE(DuplicateHandle(busyTarget, inTarget, GetCurrentProcess(), &back, 0, FALSE, DUPLICATE_SAME_ACCESS))
            << "a handle of the program was closed under it";
        if (back) {
            EXPECT_EQ(WaitForSingleObject(back, 0), WAIT_OBJECT_0) << "not the program's event any more";
            CloseHandle(back);
        }
        if (DuplicateHandle(busyTarget, inTarget, GetCurrentProcess(), &back, 0, FALSE,
                            DUPLICATE_CLOSE_SOURCE | DUPLICATE_SAME_ACCESS))
            CloseHandle(back);
    }
    CloseHandle(busyEvent);
    CloseHandle(busyTarget);
    // The first log goes on.
    PostMessageW(target.window, kPlay, 0, 0);
    EXPECT_NE(FindSeen(SeenUntil(*first, WM_USER + 9), "sent", WM_USER + 9), nullptr);
}

// Stopped, the log's hooks are removed: the program's messages no longer
// go through them; what the hook wrote before is still there to take.
TEST(MessageLogTest, StopRemovesTheHooksAndKeepsTheTailOnWine)
{
    MessageFixture target;
    auto logger = StartLogger({target.window});
    ASSERT_TRUE(logger);
    DWORD_PTR answer = 0;
    // The round is played within this send: its records are in the ring
    // when it returns, and nothing has taken them yet.
    ASSERT_TRUE(SendMessageTimeoutW(target.window, kPlay, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
    logger->Stop();
    std::vector<UINT> tail;
    logger->Drain([&](const Record& r) { tail.push_back(r.message); });
    EXPECT_NE(std::find(tail.begin(), tail.end(), static_cast<UINT>(WM_USER + 9)), tail.end()) << "the tail is lost";

    const long before = HookCalls(target.program.Id());
    ASSERT_GT(before, 0) << "the hooks were never called";
    for (int i = 0; i < 20; ++i)
        SendMessageTimeoutW(target.window, WM_USER + 5, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    EXPECT_EQ(HookCalls(target.program.Id()), before) << "the hooks are still set";
}

// The hooks set a second time for the logged thread, from this process (as
// a logger killed with its hooks left set leaves them): the hook is called
// once more for each message, down the chain, and records it once.
TEST(MessageLogTest, AHookSetTwiceRecordsEachMessageOnceOnWine)
{
    MessageFixture target;
    auto logger = StartLogger({target.window});
    ASSERT_TRUE(logger);
    const HMODULE dll = LoadLibraryW((desktop::TestFolder() + L"wintree-hook64.dll").c_str());
    ASSERT_NE(dll, nullptr);
    const DWORD thread = GetWindowThreadProcessId(target.window, nullptr);
    const struct {
        int kind;
        const char* procedure;
    } procedures[] = {{WH_CALLWNDPROC, "WintreeCallWndProc"},
                      {WH_CALLWNDPROCRET, "WintreeCallWndRetProc"},
                      {WH_GETMESSAGE, "WintreeGetMsgProc"}};
    std::vector<HHOOK> again;
    for (const auto& p : procedures) {
        auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll, p.procedure)));
        again.push_back(SetWindowsHookExW(p.kind, proc, dll, thread));
        ASSERT_NE(again.back(), nullptr) << p.procedure;
    }
    const long before = HookCalls(target.program.Id());
    const std::vector<Seen> seen = PlayedRound(*logger, target.window);
    for (HHOOK hook : again)
        UnhookWindowsHookEx(hook);
    FreeLibrary(dll);
    const struct {
        const char* kind;
        UINT message;
    } once[] = {{"sent", kPlay},         {"sent", WM_USER + 5}, {"returned", WM_USER + 5},
                {"posted", WM_USER + 6}, {"sent", WM_USER + 9}, {"returned", kPlay}};
    for (const auto& o : once) {
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                                [&](const Seen& s) { return s.kind == o.kind && s.message == o.message; }),
                  1)
            << o.kind << " " << o.message;
    }
    // Twice down the chain: the hook's procedures were called for both.
    EXPECT_GT(HookCalls(target.program.Id()) - before, 2 * static_cast<long>(seen.size()));
}

// Stopped, the log leaves nothing of itself in the program, log after log:
// the hook lets go of the ring (in a 32-bit program, 20 MiB of its address
// space) and of its handle to the logger at once, not when the thread is
// next logged.
TEST(MessageLogTest, StopLetsGoOfTheRingInTheProgramOnWine)
{
    MessageFixture target;
    // A ring of a size of its own, to be found among the program's views.
    constexpr std::uint32_t kCapacity = 4096;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, target.program.Id());
    ASSERT_NE(process, nullptr);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto logger = StartLogger({target.window, MessageLog::kScopeWindow, kCapacity});
        ASSERT_TRUE(logger);
        EXPECT_EQ(support::RingViews(process, kCapacity), 1) << "the hook has the ring";
        logger->Stop();
        EXPECT_EQ(support::RingViews(process, kCapacity), 0) << "the hook keeps the ring mapped";
    }
    CloseHandle(process);
}

TEST(MessageDumpTest, JsonLinesOneObjectPerMessageOnWine)
{
    for (const bool children : {false, true}) {
        SCOPED_TRACE(children ? "with children" : "without children");
        MessageFixture target;
        const auto result =
            DumpWhilePlaying(target.window, L"--messages " + Decimal(target.window) + L" --seconds 2 --json" +
                                                (children ? L" --children" : L""));
        ASSERT_EQ(result.exitCode, 0u) << result.errors;
        json end;
        const std::vector<Seen> seen = ParseJsonLines(result.out, end);
        ASSERT_TRUE(end.is_object()) << "the last line ends the log";
        EXPECT_EQ(end.at("end"), true);
        EXPECT_EQ(end.at("count").get<size_t>(), seen.size());
        EXPECT_EQ(end.at("dropped"), 0);
        ExpectRound(seen, target.window, children, target.child);
    }
}

// A result that the hook is not told (under Wine, that of a message sent
// from another program, which the hook is handed as 0) is said to be not
// known, never written as a number that is not the result: WM_APP+1
// returns 42, to this process, which sends it from outside (wParam
// 0x5151), as to the program itself, which sends it in its rounds (7).
TEST(MessageDumpTest, AResultTheHookIsNotToldIsNotKnownOnWine)
{
    MessageFixture target;
    std::atomic<bool> done{false};
    desktop::ConsoleResult result;
    std::thread dump([&] {
        result =
            desktop::RunConsole(L"wintree-dump.exe", L"--messages " + Decimal(target.window) + L" --seconds 2 --json");
        done = true;
    });
    bool answered = true;
    while (!done) {
        DWORD_PTR answer = 0;
        answered = SendMessageTimeoutW(target.window, WM_APP + 1, 0x5151, 0, SMTO_ABORTIFHUNG, 5000, &answer) &&
                   answer == 42 && answered;
        PostMessageW(target.window, kPlay, 0, 0);
        fixture::PumpMessages();
        Sleep(100);
    }
    dump.join();
    ASSERT_EQ(result.exitCode, 0u) << result.errors;
    EXPECT_TRUE(answered) << "the sender was not answered 42";
    json end;
    const std::vector<Seen> seen = ParseJsonLines(result.out, end);
    const struct {
        WPARAM wParam;
        bool known;
    } cases[] = {{0x5151, false}, {7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wParam);
        int lines = 0;
        for (const Seen& s : seen) {
            if (s.kind != "returned" || s.message != WM_APP + 1 || s.wParam != c.wParam)
                continue;
            ++lines;
            EXPECT_EQ(s.result.has_value(), c.known);
            if (s.result) {
                EXPECT_EQ(*s.result, 42);
            }
        }
        EXPECT_GT(lines, 0) << "not in the log";
    }
}

TEST(MessageDumpTest, TextLinesWithTheSameFieldsOnWine)
{
    MessageFixture target;
    const auto result = DumpWhilePlaying(target.window, L"--messages " + Decimal(target.window) + L" --seconds 2");
    ASSERT_EQ(result.exitCode, 0u) << result.errors;
    const std::string& out = result.out;
    EXPECT_NE(out.find("\tsent\t0xC\tWM_SETTEXT\twParam=0x0\t"), std::string::npos) << out.substr(0, 2000);
    EXPECT_NE(out.find("text=\"Log \xE2\x9C\x93 \xC3\xA9\""), std::string::npos);
    EXPECT_NE(out.find("\treturned\t0x8001\tWM_APP+1\twParam=0x7\tlParam=0x8\tresult=42\n"), std::string::npos);
    EXPECT_NE(out.find("\tposted\t0x406\tWM_USER+6\twParam=0x3\tlParam=0x4\n"), std::string::npos);
    EXPECT_EQ(out.find("WM_USER+7"), std::string::npos) << "the child's messages only with --children";
    const size_t last = out.rfind('\n', out.size() - 2);
    EXPECT_EQ(out.substr(last + 1, 10), "end\tcount=") << "the last line ends the log";
    EXPECT_EQ(out.substr(out.size() - 11), "\tdropped=0\n");
}

TEST(MessageDumpTest, TinyRingDropsAndCountsOnWine)
{
    MessageFixture target;
    const auto result =
        DumpWhilePlaying(target.window, L"--messages " + Decimal(target.window) + L" --seconds 2 --json --ring 2", 1);
    ASSERT_EQ(result.exitCode, 0u) << result.errors;
    json end;
    ParseJsonLines(result.out, end);
    ASSERT_TRUE(end.is_object());
    EXPECT_GT(end.at("dropped").get<long long>(), 0);
    EXPECT_NE(result.errors.find("messages were dropped"), std::string::npos) << result.errors;
}

TEST(MessageDumpTest, KilledLoggerLeavesTheProgramAnsweringOnWine)
{
    MessageFixture target;
    // Logging for longer than the test runs: without standard input a log
    // without --seconds ends at once, and without standard output at its
    // first line, unless it writes to a file (at its end, never here).
    const std::wstring unwritten =
        desktop::TestFolder() + L"killed-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    std::wstring command = L"\"" + desktop::TestFolder() + L"wintree-dump.exe\" --messages " + Decimal(target.window) +
                           L" --seconds 600 --output \"" + unwritten + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                               &startup, &info));
    CloseHandle(info.hThread);
    // Logging: the hook has taken the log's ring.
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, target.program.Id());
    const bool hooked = desktop::WaitUntil([&] {
        PostMessageW(target.window, kPlay, 0, 0);
        return support::RingViews(process, MessageLog::kDefaultCapacity) == 1;
    });
    EXPECT_TRUE(hooked);
    TerminateProcess(info.hProcess, 1);
    WaitForSingleObject(info.hProcess, 10000);
    CloseHandle(info.hProcess);
    DeleteFileW(unwritten.c_str());
    // Rounds played within a send each: none is left in the queue to run
    // inside the round below.
    for (int round = 0; round < 3; ++round) {
        DWORD_PTR answer = 0;
        ASSERT_TRUE(SendMessageTimeoutW(target.window, kPlay, 1, 0, SMTO_ABORTIFHUNG, 10000, &answer));
        ASSERT_TRUE(SendMessageTimeoutW(target.window, WM_APP + 1, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer));
        EXPECT_EQ(answer, 42u);
    }
    EXPECT_EQ(target.program.WaitForExit(0), STILL_ACTIVE);

    // The next log of the thread starts, and the killed logger's ring is no
    // longer mapped: the hook saw that its logger was gone at a message of
    // the rounds above (its hooks stay set, as under Wine), or else at this
    // start. The killed logger's hooks left set, the next log is called
    // once more for each message, and records it once.
    // The round is played within a send (rounds posted above may still
    // come): what it brought is what lies between its sent and returned lines.
    auto logger = StartLogger({target.window});
    ASSERT_TRUE(logger);
    EXPECT_EQ(support::RingViews(process, MessageLog::kDefaultCapacity), 1) << "the dead logger's ring is kept";
    CloseHandle(process);
    const std::vector<Seen> seen = PlayedRound(*logger, target.window);
    const auto begin =
        std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.kind == "sent" && s.message == kPlay; });
    const auto end =
        std::find_if(begin, seen.end(), [](const Seen& s) { return s.kind == "returned" && s.message == kPlay; });
    ASSERT_NE(end, seen.end()) << "the round is not in the log";
    const auto count = [&](const char* kind, UINT message) {
        return std::count_if(begin, end, [&](const Seen& s) { return s.kind == kind && s.message == message; });
    };
    EXPECT_EQ(count("sent", WM_USER + 5), 1);
    EXPECT_EQ(count("returned", WM_USER + 5), 1);
    EXPECT_EQ(
        std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.kind == "sent" && s.message == kPlay; }),
        1);
}

// The dump's own loop, in this process: the tail of the log, written after
// the hooks are removed, and --seconds kept whatever standard input does.
TEST(MessageDumpTest, TheTailAfterTheEndAndSecondsWhateverTheInputOnWine)
{
    MessageFixture target;
    std::string out;
    const auto write = [&](const std::string& text) {
        out += text;
        return true;
    };
    // Asked to end at its first look, right after a round went into the
    // ring: only what is taken after the hooks are removed can write it.
    int looks = 0;
    Dump::Outcome outcome =
        Dump::RunMessages({L"--messages", Decimal(target.window)}, write,
                          {[&] {
                               if (looks++ == 0) {
                                   DWORD_PTR answer = 0;
                                   SendMessageTimeoutW(target.window, kPlay, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
                               }
                               return true;
                           },
                           nullptr});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_NE(out.find("\tWM_USER+9\t"), std::string::npos) << "the tail is lost";
    EXPECT_NE(out.find("end\tcount="), std::string::npos);

    // Standard input has ended from the start (</dev/null in a script):
    // with --seconds the log still runs its time, looking again and again.
    looks = 0;
    out.clear();
    outcome = Dump::RunMessages({L"--messages", Decimal(target.window), L"--seconds", L"1"}, write,
                                {[&] { return ++looks < 0; }, [] { return true; }});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_GT(looks, 10) << "ended at once";
    // Without --seconds the end of standard input ends it.
    looks = 0;
    outcome = Dump::RunMessages({L"--messages", Decimal(target.window)}, write,
                                {[&] { return ++looks < 0; }, [] { return true; }});
    EXPECT_EQ(looks, 1);
}

// The console's end (its window closed, logoff, shutdown) ends the process
// as soon as the handler returns: the handler asks the log to end and holds
// on until the output is written. Ctrl+C only asks.
TEST(MessageDumpTest, TheConsolesEndWaitsForTheOutput)
{
    EXPECT_EQ(Dump::ConsoleStop::OnControl(CTRL_C_EVENT), TRUE);
    EXPECT_TRUE(Dump::ConsoleStop::Interrupted());
    std::atomic<bool> returned{false};
    std::thread control([&] {
        Dump::ConsoleStop::OnControl(CTRL_CLOSE_EVENT);
        returned = true;
    });
    Sleep(500);
    EXPECT_FALSE(returned) << "the handler let the process end before the output was written";
    Dump::ConsoleStop::Finished();
    control.join();
    EXPECT_TRUE(returned);
}

TEST(MessageDumpTest, RefusalsAndUsageOnWine)
{
    MessageFixture target;
    const std::wstring window = Decimal(target.window);
    // A copy of the program in a folder without the hook DLL.
    const std::wstring nohook = L"nohook-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring folder = desktop::TestFolder() + nohook;
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring copy = folder + L"\\wintree-dump.exe";
    ASSERT_TRUE(CopyFileW((desktop::TestFolder() + L"wintree-dump.exe").c_str(), copy.c_str(), FALSE));
    const std::wstring relative = nohook + L"\\wintree-dump.exe";
    struct Case {
        std::wstring exe;
        std::wstring arguments;
        DWORD exitCode;
        const char* error;
    } cases[] = {
        {L"wintree-dump.exe", L"--messages 0x7FFF0 --seconds 1", 1, "is not a window"},
        {relative, L"--messages " + window + L" --seconds 1", 1, "wintree-hook64.dll is missing beside the program"},
        {L"wintree-dump.exe", L"--messages " + window + L" --window " + window, 2,
         "--window cannot be used with --messages"},
        {L"wintree-dump.exe", L"--messages " + window + L" --seconds 0", 2, "--seconds 0: not a number"},
        {L"wintree-dump.exe", L"--messages", 2, "--messages needs a window handle, or --pid N"},
        {L"wintree-dump.exe", L"--messages " + window + L" --pid 4", 2, "--pid cannot be used with --messages HWND"},
        {L"wintree-dump.exe", L"--messages " + window + L" --children --program", 2,
         "--children, --thread and --program cannot be used together"},
        {L"wintree-dump.exe", L"--messages --pid 4 --thread", 2, "--thread needs --messages HWND"},
        {L"wintree-dump.exe", L"--messages --pid 4294967295 --seconds 1", 1, "process 4294967295 has no window"},
        {L"wintree-dump.exe", L"--messages=" + window + L" --details", 2, "--details cannot be used with --messages"},
    };
    for (const Case& c : cases) {
        const auto result = desktop::RunConsole(c.exe, c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.error;
        EXPECT_NE(result.errors.find(c.error), std::string::npos) << result.errors;
        if (c.exitCode == 1) {
            EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << "one line";
        }
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(folder.c_str());
}

} // namespace

// The log's JSON lines byte for byte, as they were written before the
// program had one JSON writer: each member's form (a handle with its top
// bits set, parameters at the edges of their types, a result not known, a
// decoded text with quotes, controls and a surrogate cut by the hook) and
// the end's line.
TEST(MessageDump, JsonLinesStayByteForByteOnWine)
{
    const auto make = [](std::uint8_t kind, std::uint32_t message, std::uint64_t window, std::uint64_t wParam,
                         std::uint64_t lParam) {
        Record record{};
        record.kind = kind;
        record.message = message;
        record.window = window;
        record.wParam = wParam;
        record.lParam = lParam;
        return record;
    };
    const auto withText = [](Record record, std::u16string_view text, std::uint8_t flags) {
        record.decoded = MessageRecord::kText;
        record.flags = flags;
        record.textUnits = static_cast<std::uint8_t>(text.size());
        std::copy(text.begin(), text.end(), record.text);
        return record;
    };
    Record returned = make(MessageRecord::kReturned, WM_GETTEXT, 0x1007E, 64, 0x12345678);
    returned.result = -5;
    Record notKnown = make(MessageRecord::kReturned, WM_NCHITTEST, 0x1007E, 0, 0x00640032);
    notKnown.flags = MessageRecord::kResultNotKnown;
    const struct {
        const char* shows;
        Record record;
        double ms;
        const char* name;
        std::string line;
    } cases[] = {
        {"a sent text with quotes, controls and a cut surrogate",
         withText(make(MessageRecord::kSent, WM_SETTEXT, 0x1007E, 0, 0x2A0000), u"a\"b\\\t\u00e9\xD800",
                  MessageRecord::kTextCut),
         12.0415, "WM_SETTEXT",
         "{\"time\": 12.041, \"window\": 65662, \"kind\": \"sent\", \"message\": 12, \"name\": \"WM_SETTEXT\", "
         "\"wParam\": 0, \"lParam\": 2752512, \"decoded\": {\"text\": \"a\\\"b\\\\\\t\xC3\xA9\xEF\xBF\xBD\", "
         "\"textCut\": true}}\n"},
        {"a returned message and its negative result", withText(returned, u"hello", 0), 0, "WM_GETTEXT",
         "{\"time\": 0.000, \"window\": 65662, \"kind\": \"returned\", \"message\": 13, \"name\": \"WM_GETTEXT\", "
         "\"wParam\": 64, \"lParam\": 305419896, \"result\": -5, \"decoded\": {\"text\": \"hello\"}}\n"},
        {"a result that the system did not hand over", notKnown, 1.5, "WM_NCHITTEST",
         "{\"time\": 1.500, \"window\": 65662, \"kind\": \"returned\", \"message\": 132, \"name\": \"WM_NCHITTEST\", "
         "\"wParam\": 0, \"lParam\": 6553650, \"result\": null, \"resultNotKnown\": \"sent from another thread: the "
         "system did not hand the hook its result\", \"decoded\": {\"screenX\": 50, \"screenY\": 100}}\n"},
        {"a posted message, its words from its parameters",
         make(MessageRecord::kPosted, WM_LBUTTONDOWN, 0x1007E, MK_LBUTTON | MK_SHIFT, 0xFFF6000A), 123456.789,
         "WM_LBUTTONDOWN",
         "{\"time\": 123456.789, \"window\": 65662, \"kind\": \"posted\", \"message\": 513, \"name\": "
         "\"WM_LBUTTONDOWN\", \"wParam\": 5, \"lParam\": 4294311946, \"decoded\": {\"clientX\": 10, \"clientY\": -10, "
         "\"held\": \"MK_LBUTTON|MK_SHIFT\"}}\n"},
        {"a handle and parameters with their top bits set",
         make(MessageRecord::kSent, 0xC123, 0xFFFFFFFFFFFFFFFEull, 0xFFFFFFFFFFFFFFFFull, 0x8000000000000000ull), 0.001,
         "\"odd\"\tname",
         "{\"time\": 0.001, \"window\": -2, \"kind\": \"sent\", \"message\": 49443, \"name\": \"\\\"odd\\\"\\tname\", "
         "\"wParam\": 18446744073709551615, \"lParam\": -9223372036854775808}\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dump::MessageLine(c.record, c.ms, c.name, true), c.line) << c.shows;
    EXPECT_EQ(Dump::EndLine({18446744073709551615ull, 3, true}, true),
              "{\"end\": true, \"count\": 18446744073709551615, \"dropped\": 3}\n");
    // Left out and counted: the counts by name, in both forms.
    Dump::LogEnd counted{5, 0, true, true, 7, true, {{"WM_\"X\"", {5, 0}}, {"WM_USER+1", {0, 7}}}};
    EXPECT_EQ(Dump::EndLine(counted, true),
              "{\"end\": true, \"count\": 5, \"dropped\": 0, \"leftOut\": 7, \"counts\": {\"WM_\\\"X\\\"\": "
              "{\"logged\": 5, \"leftOut\": 0}, \"WM_USER+1\": {\"logged\": 0, \"leftOut\": 7}}}\n");
    EXPECT_EQ(Dump::EndLine(counted, false), "end\tcount=5\tdropped=0\tleftOut=7\tWM_\"X\"=5\tWM_USER+1=0/7\n");
}
