// The message log's groups: each message in one group, the hook in a
// second process keeping and leaving out by group and by name before the
// ring, what it left out counted apart, and the counts of wintree-dump
// --counts equal to the records.

#include "core/MessageFilter.h"
#include "core/MessageLog.h"
#include "core/MessageNames.h"
#include "core/MessageText.h"
#include "dump/MessageCommand.h"
#include "support/ConsoleRun.h"
#include "support/Desktop.h"
#include "support/FixtureWindows.h"
#include "support/LogHelpers.h"

#include <commctrl.h>
#include <dde.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

namespace {

using support::StartLogger;

using MessageNames::Group;
using MessageRecord::Record;
using nlohmann::json;

constexpr UINT kPlay = WM_USER + 100;      // the fixture's round of known messages (wParam 1: the flood first)
constexpr UINT kPlayClass = WM_USER + 104; // its round of messages that go with a class

struct MessageFixture {
    desktop::Program program{L"wintree_fixture.exe", L"MessageFixture", L"messages"};
    HWND window = program.MainWindow();
};

std::wstring Decimal(HWND wnd)
{
    return std::to_wstring(static_cast<long long>(fixture::Data(wnd)));
}

TEST(MessageGroupsTest, EachMessageInTheGroupOfItsKindOrClass)
{
    const struct {
        UINT message;
        const wchar_t* className;
        const char* group;
    } cases[] = {
        {WM_MOUSEMOVE, L"", "mouse"},
        {WM_SETCURSOR, L"", "mouse"},
        {WM_KEYDOWN, L"", "keyboard"},
        {WM_NCHITTEST, L"", "nonclient"},
        {WM_PAINT, L"", "paint"},
        {WM_SETFOCUS, L"", "focus"},
        {WM_WINDOWPOSCHANGED, L"", "size"},
        {WM_NCCREATE, L"", "creation"},
        {WM_INITMENUPOPUP, L"", "menu"},
        {WM_VSCROLL, L"", "scroll"},
        {WM_TIMER, L"", "timer"},
        {WM_PASTE, L"", "clipboard"},
        {WM_DDE_ACK, L"", "dde"},
        {WM_IME_CHAR, L"", "ime"},
        {WM_GETDLGCODE, L"", "dialog"},
        // A control's message in its class's group, its number elsewhere
        // by its range.
        {EM_SETSEL, L"Edit", "edit"},
        {EM_SETSEL, L"PickFixture", "other"},
        {LVM_GETITEMW, L"SysListView32", "listview"},
        {LVM_GETITEMW, L"PickFixture", "user"},
        {TVM_GETNEXTITEM, L"systreeview32", "treeview"},
        {WM_USER + 5, L"", "user"},
        {WM_APP + 1, L"", "app"},
        {0xC123, L"", "registered"},
        {WM_SETTEXT, L"", "other"},
        {0x12345, L"", "other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(MessageNames::MessageName(c.message, c.className));
        EXPECT_STREQ(MessageNames::GroupWord(MessageNames::GroupOf(c.message, c.className)), c.group);
    }
    EXPECT_EQ(MessageNames::NotificationGroup(LVN_ITEMCHANGED), Group::ListView);
    EXPECT_EQ(MessageNames::NotificationGroup(TVN_SELCHANGEDW), Group::TreeView);
    EXPECT_EQ(MessageNames::NotificationGroup(NM_CLICK), MessageNames::GroupOf(WM_NOTIFY, L""));

    // Each group by its word, and each name of the tables in one group.
    std::map<std::string, int> groupsOfName;
    for (int i = 0; i < MessageNames::kGroups; ++i) {
        const auto group = static_cast<Group>(i);
        EXPECT_EQ(MessageNames::GroupOfWord(MessageNames::GroupWord(group)), group);
        for (const std::string& name : MessageNames::NamesIn(group))
            ++groupsOfName[name];
    }
    EXPECT_FALSE(MessageNames::GroupOfWord("WM_MOUSEMOVE"));
    for (const char* name : {"WM_MOUSEMOVE", "EM_SETSEL", "LVN_ITEMCHANGED", "WM_DDE_ACK", "WM_NOTIFY"})
        EXPECT_EQ(groupsOfName[name], 1) << name;
    for (const auto& [name, groups] : groupsOfName)
        EXPECT_EQ(groups, 1) << name << " is in more than one group";
}

// The records of one round of the fixture's known messages and one of its
// class round, named as the log names them, with what the hook left out
// meanwhile. Both rounds are posted (in a message sent from another
// program, the hook would read no WM_NOTIFY); the class round ends with
// WM_USER+10, which is kept or left out.
struct Rounds {
    std::map<std::string, int> kept;
    std::map<std::string, std::uint64_t> leftOut;
    std::uint64_t dropped = 0;
};

Rounds PlayBoth(MessageLog::Logger& logger, HWND window, WPARAM flood)
{
    Rounds rounds;
    MessageText::Namer namer;
    PostMessageW(window, kPlay, flood, 0);
    PostMessageW(window, kPlayClass, 0, 0);
    EXPECT_TRUE(desktop::WaitUntil([&] {
        logger.Drain([&](const Record& r) { ++rounds.kept[namer.Name(r)]; });
        std::uint64_t uncounted = 0;
        rounds.leftOut.clear();
        for (const auto& row : logger.LeftOut(uncounted))
            rounds.leftOut[row.name] = row.count;
        EXPECT_EQ(uncounted, 0u);
        return rounds.kept["WM_USER+10"] + rounds.leftOut["WM_USER+10"] >= 2;
    })) << "the rounds did not end";
    rounds.dropped = logger.Dropped();
    return rounds;
}

// Each case: what is asked, the messages of the rounds that are kept and
// left out (sent messages twice, sent and returned; posted once), and
// names that must not be kept at all. Left out is counted since the log
// started.
TEST(MessageGroupsTest, KeptAndLeftOutByGroupAndNameInTheProgramCountedApartOnWine)
{
    using Counts = std::map<std::string, int>;
    const struct Case {
        const char* what;
        MessageFilter::Choice choice;
        Counts kept;
        Counts leftOut;
        std::vector<std::string> never;
    } cases[] = {
        {"a group left out",
         {{}, {"user"}},
         {{"WM_SETTEXT", 2}, {"WM_APP+1", 2}, {"WintreeFixtureMessage", 2}, {"WM_NOTIFY", 4}},
         {{"WM_USER+5", 2},
          {"WM_USER+6", 1},
          {"WM_USER+7", 2},
          {"WM_USER+9", 2},
          {"WM_USER+10", 2},
          {"WM_USER+100", 1},
          {"WM_USER+104", 1}},
         {"WM_USER+100", "WM_USER+104"}},
        {"names kept alone",
         {{"WM_SETTEXT", "WM_APP+1"}, {}},
         {{"WM_SETTEXT", 2}, {"WM_APP+1", 2}},
         {{"WM_USER+5", 2}, {"WintreeFixtureMessage", 2}, {"WM_NOTIFY", 4}},
         {"WM_GETTEXT", "WM_USER+9"}},
        // BM_SETSTATE to the button, its number to the main window (of a
        // class of its own), and WM_COMMAND by the class that sends it.
        {"a control's group by the window's class",
         {{"button"}, {}},
         {{"BM_SETSTATE", 2}, {"WM_COMMAND", 2}},
         {{"0x00F3", 2}, {"WM_COMMAND", 2}, {"WM_NOTIFY", 4}},
         {"WM_USER+10"}},
        {"notifications by their code's class",
         {{"listview"}, {}},
         {{"WM_NOTIFY", 2}},
         {{"WM_NOTIFY", 2}, {"BM_SETSTATE", 2}},
         {"WM_COMMAND"}},
        {"a notification by its name",
         {{}, {"NM_CLICK"}},
         {{"WM_NOTIFY", 2}, {"WM_SETTEXT", 2}},
         {{"WM_NOTIFY", 2}},
         {}},
        {"a registered message by its name, a group kept with a name left out",
         {{"registered", "app", "WM_SETTEXT"}, {"WintreeFixtureMessage"}},
         {{"WM_SETTEXT", 2}, {"WM_APP+1", 2}},
         {{"WintreeFixtureMessage", 2}},
         {"WintreeFixtureMessage"}},
    };
    MessageFixture target;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageLog::Options options;
        options.window = target.window;
        options.scope = MessageRecord::kScopeChildren;
        options.choice = c.choice;
        auto logger = StartLogger(options);
        ASSERT_TRUE(logger);
        const Rounds rounds = PlayBoth(*logger, target.window, 0);
        for (const auto& [name, count] : c.kept)
            EXPECT_EQ(rounds.kept.count(name) ? rounds.kept.at(name) : 0, count) << name << " kept";
        for (const auto& [name, count] : c.leftOut)
            EXPECT_EQ(rounds.leftOut.count(name) ? rounds.leftOut.at(name) : 0, static_cast<std::uint64_t>(count))
                << name << " left out";
        for (const std::string& name : c.never)
            EXPECT_EQ(rounds.kept.count(name) ? rounds.kept.at(name) : 0, 0) << name << " kept";
        EXPECT_EQ(rounds.dropped, 0u);
    }
}

// What is left out takes no slot of the ring: a ring of 256 records and a
// flood of 4,000 records left out drops nothing, and keeps the round.
TEST(MessageGroupsTest, WhatIsLeftOutIsNeverDroppedForOnWine)
{
    MessageFixture target;
    MessageLog::Options options;
    options.window = target.window;
    options.capacity = 256;
    options.choice.except = {"WM_USER+8"};
    auto logger = StartLogger(options);
    ASSERT_TRUE(logger);
    const Rounds rounds = PlayBoth(*logger, target.window, 1);
    EXPECT_EQ(rounds.dropped, 0u);
    EXPECT_EQ(rounds.leftOut.count("WM_USER+8") ? rounds.leftOut.at("WM_USER+8") : 0u, 4000u);
    EXPECT_EQ(rounds.kept.count("WM_USER+8") ? rounds.kept.at("WM_USER+8") : 0, 0);
    EXPECT_EQ(rounds.kept.count("WM_USER+9") ? rounds.kept.at("WM_USER+9") : 0, 2);
}

TEST(MessageGroupsTest, AChoiceChangedDuringTheLogHoldsFromThenOnOnWine)
{
    MessageFixture target;
    MessageLog::Options options;
    options.window = target.window;
    auto logger = StartLogger(options);
    ASSERT_TRUE(logger);
    EXPECT_EQ(PlayBoth(*logger, target.window, 0).kept["WM_USER+5"], 2);
    EXPECT_EQ(logger->Choose({{}, {"WM_USER+5"}}), std::nullopt);
    Rounds after = PlayBoth(*logger, target.window, 0);
    EXPECT_EQ(after.kept["WM_USER+5"], 0);
    EXPECT_EQ(after.leftOut["WM_USER+5"], 2u);
    EXPECT_EQ(logger->Choose({{}, {"mous"}}), std::optional<std::string>("mous"));
}

// Runs the log of `options` in this process while the fixture plays its
// rounds, each record's name kept as the sink is handed it.
Dump::LogEnd LogWhilePlaying(Dump::Options options, HWND window, std::map<std::string, std::uint64_t>& handed)
{
    std::atomic<bool> done{false};
    Dump::LogEnd end;
    std::thread log([&] {
        const Dump::LogSink sink{
            [&](const Record&, double, const std::string& name) { ++handed[name]; },
            [] { return true; },
        };
        auto logged = Dump::RunLog(options, sink, {});
        if (auto* ended = std::get_if<Dump::LogEnd>(&logged))
            end = *ended;
        done = true;
    });
    while (!done) {
        PostMessageW(window, kPlay, 0, 0);
        PostMessageW(window, kPlayClass, 0, 0);
        fixture::PumpMessages();
        Sleep(200);
    }
    log.join();
    return end;
}

TEST(MessageDumpTest, CountsEqualTheRecordsAndWhatWasLeftOutOnWine)
{
    MessageFixture target;
    Dump::Options options;
    options.messages = target.window;
    options.messageScope = MessageRecord::kScopeChildren;
    options.seconds = 2;
    options.counts = true;
    options.choice.except = {"user", "WM_SETTEXT"};
    std::map<std::string, std::uint64_t> handed;
    const Dump::LogEnd end = LogWhilePlaying(options, target.window, handed);
    ASSERT_GT(end.count, 0u);
    std::uint64_t logged = 0, leftOut = 0;
    for (const auto& [name, count] : end.counts) {
        EXPECT_EQ(count.logged, handed.count(name) ? handed.at(name) : 0u) << name;
        logged += count.logged;
        leftOut += count.leftOut;
    }
    for (const auto& [name, count] : handed)
        EXPECT_TRUE(end.counts.count(name)) << name << " handed on, not counted";
    EXPECT_EQ(logged, end.count);
    EXPECT_EQ(leftOut, end.leftOut);
    ASSERT_TRUE(end.counts.count("WM_USER+5"));
    EXPECT_EQ(end.counts.at("WM_USER+5").logged, 0u);
    EXPECT_GT(end.counts.at("WM_USER+5").leftOut, 0u);
    EXPECT_GT(end.counts.at("WM_SETTEXT").leftOut, 0u);
    EXPECT_GT(end.counts.at("WM_APP+1").logged, 0u);
    EXPECT_EQ(end.dropped, 0u);
}

TEST(MessageDumpTest, CountsAloneAreTheWholeOutputOnWine)
{
    MessageFixture target;
    const auto run = [&](const std::wstring& more) {
        std::atomic<bool> done{false};
        desktop::ConsoleResult result;
        std::thread dump([&] {
            result = desktop::RunConsole(L"wintree-dump.exe",
                                         L"--messages " + Decimal(target.window) + L" --seconds 2 " + more);
            done = true;
        });
        while (!done) {
            PostMessageW(target.window, kPlay, 0, 0);
            fixture::PumpMessages();
            Sleep(200);
        }
        dump.join();
        return result;
    };
    const auto json = run(L"--except user --counts --json");
    ASSERT_EQ(json.exitCode, 0u) << json.errors;
    ASSERT_EQ(json.out.find('\n'), json.out.size() - 1) << "one line: " << json.out.substr(0, 500);
    const auto end = json::parse(json.out);
    EXPECT_EQ(end.at("end"), true);
    EXPECT_EQ(end.at("dropped"), 0);
    EXPECT_GT(end.at("leftOut").get<long long>(), 0);
    EXPECT_EQ(end.at("counts").at("WM_USER+5").at("logged"), 0);
    EXPECT_GT(end.at("counts").at("WM_USER+5").at("leftOut").get<long long>(), 0);
    EXPECT_GT(end.at("counts").at("WM_SETTEXT").at("logged").get<long long>(), 0);

    const auto text = run(L"--only WM_SETTEXT,WM_USER+5 --except WM_USER+5");
    ASSERT_EQ(text.exitCode, 0u) << text.errors;
    std::istringstream lines(text.out);
    std::string line, last;
    while (std::getline(lines, line)) {
        if (line.rfind("end\t", 0) == 0) {
            last = line;
            continue;
        }
        EXPECT_NE(line.find("\tWM_SETTEXT\t"), std::string::npos) << line;
    }
    EXPECT_EQ(last.rfind("end\tcount=", 0), 0u) << last;
    EXPECT_NE(last.find("\tdropped=0\tleftOut="), std::string::npos) << last;
    EXPECT_EQ(last.find("\tleftOut=0"), std::string::npos) << last;

    const auto counted = run(L"--only WM_SETTEXT,WM_USER+5 --except WM_USER+5 --counts");
    ASSERT_EQ(counted.exitCode, 0u) << counted.errors;
    EXPECT_EQ(counted.out.rfind("end\tcount=", 0), 0u) << counted.out;
    EXPECT_NE(counted.out.find("\tWM_USER+5=0/"), std::string::npos) << counted.out;

    const auto refused =
        desktop::RunConsole(L"wintree-dump.exe", L"--messages " + Decimal(target.window) + L" --seconds 1 --only mous");
    EXPECT_EQ(refused.exitCode, 2u);
    EXPECT_NE(refused.errors.find("--only mous: mous is neither a group nor a message's name"), std::string::npos)
        << refused.errors;
}

} // namespace
