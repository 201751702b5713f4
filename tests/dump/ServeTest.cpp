// wintree-dump --serve, end to end: the server as a process of its own,
// spoken to over its standard input and output, beside the fixture program;
// each answer checked against the same question asked of the command line.

#include "dump/ConsoleStop.h"
#include "dump/Server.h"
#include "support/ConsoleRun.h"
#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/FixtureWindows.h"
#include "support/PngRead.h"
#include "support/ProgramFixture.h"
#include "support/ServerProcess.h"
#include "tools/PictureFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using desktop::Request;
using nlohmann::json;

std::string Decimal(HWND wnd)
{
    return std::to_string(static_cast<long long>(fixture::Data(wnd)));
}

std::string Hex(HWND wnd)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(fixture::Data(wnd)));
    return text;
}

std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A server that has been through the lifecycle's start.
class Served {
public:
    explicit Served(const std::wstring& arguments = L"") : server(arguments)
    {
        const json started = Ask("initialize", R"({"protocolVersion":"2025-06-18","capabilities":{},)"
                                               R"("clientInfo":{"name":"ServeTest","version":"1"}})");
        EXPECT_EQ(started["result"]["protocolVersion"], "2025-06-18") << started.dump();
        server.Send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    }

    json Ask(const std::string& method, const std::string& params = "{}")
    {
        const auto line = server.Ask(Request(++id_, method, params));
        if (!line) {
            ADD_FAILURE() << "no answer to " << method << "; standard error: " << server.Errors();
            return json();
        }
        const json answer = json::parse(*line);
        EXPECT_EQ(answer["id"], id_) << *line;
        return answer;
    }

    // tools/call's result.
    json Call(const std::string& tool, const std::string& arguments)
    {
        return Ask("tools/call", R"({"name":")" + tool + R"(","arguments":)" + arguments + "}")["result"];
    }

    desktop::ServerProcess server;

private:
    int id_ = 0;
};

class ServeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root && child && grandchild); }

    desktop::PickTree pick;
    HWND root = pick.root;
    HWND child = pick.child;
    HWND grandchild = pick.grandchild;
};

} // namespace

// Each tool's answer is the command line's answer to the same question:
// structuredContent its --json document, the text content its text.
TEST_F(ServeTest, EachToolAnswersAsTheCommandLineOnWine)
{
    const POINT at = desktop::CenterOf(grandchild);
    const std::string x = std::to_string(at.x);
    const std::string y = std::to_string(at.y);
    const std::string pid = std::to_string(pick.program.Id());
    struct Case {
        std::string tool;
        std::string arguments;
        std::wstring commandLine; // without --json
    } cases[] = {
        {"tree", "{}", L""}, // the desktop's roots
        {"tree", R"({"window":")" + Hex(grandchild) + R"("})", L"--window " + Wide(Hex(grandchild))},
        {"tree", R"({"window":)" + Decimal(grandchild) + "}", L"--window " + Wide(Decimal(grandchild))},
        {"tree", R"({"window":)" + Decimal(root) + R"(,"depth":1,"maxNodes":3})",
         L"--window " + Wide(Decimal(root)) + L" --depth 1 --max-nodes 3"}, // limited, with leftOut
        {"find", R"({"query":"grandchild"})", L"--find grandchild"},
        {"find", R"({"query":"PickFixture","max":2})", L"--find PickFixture --max 2"},
        {"at", R"({"x":)" + x + R"(,"y":)" + y + "}", L"--at " + Wide(x) + L"," + Wide(y)},
        {"by_program", R"({"pid":)" + pid + "}", L"--by-program --pid " + Wide(pid)},
        {"wait", R"({"query":"grandchild","seconds":5})", L"--find grandchild --max 1"}, // there already
    };
    Served served;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool + " " + c.arguments);
        const json result = served.Call(c.tool, c.arguments);
        ASSERT_EQ(result["isError"], false) << result.dump();
        const desktop::ConsoleResult asJson = desktop::RunConsole(L"wintree-dump.exe", c.commandLine + L" --json");
        const desktop::ConsoleResult asText = desktop::RunConsole(L"wintree-dump.exe", c.commandLine);
        ASSERT_EQ(asJson.exitCode, 0u) << asJson.errors;
        EXPECT_EQ(result["structuredContent"], json::parse(asJson.out));
        ASSERT_EQ(result["content"].size(), 1u);
        EXPECT_EQ(result["content"][0]["type"], "text");
        EXPECT_EQ(result["content"][0]["text"], asText.out);
    }
}

// details: the window's facts as --details writes them for that window in
// both forms, and a window given in any form the command line takes.
TEST_F(ServeTest, DetailsAreTheFactsTheCommandLineWritesOnWine)
{
    Served served;
    const desktop::ConsoleResult asJson =
        desktop::RunConsole(L"wintree-dump.exe", L"--details --json --window " + Wide(Hex(grandchild)));
    const desktop::ConsoleResult asText =
        desktop::RunConsole(L"wintree-dump.exe", L"--details --window " + Wide(Hex(grandchild)));
    ASSERT_EQ(asJson.exitCode, 0u) << asJson.errors;
    const json document = json::parse(asJson.out);
    const json& node = document["roots"][0]["children"][0]["children"][0];
    ASSERT_EQ(node["handle"], fixture::Data(grandchild));
    // The facts' lines below the target's line, indented by its depth (2) and a level more.
    std::string facts;
    bool below = false;
    for (const std::string& line : Lines(asText.out)) {
        if (below && line.starts_with("        "))
            facts += line.substr(8) + "\n";
        else
            below = below ? false : line.ends_with("<- target");
    }
    ASSERT_FALSE(facts.empty());
    for (const std::string& window :
         {"\"" + Hex(grandchild) + "\"", Decimal(grandchild), "\"$" + Hex(grandchild).substr(2) + "\""}) {
        SCOPED_TRACE(window);
        const json result = served.Call("details", R"({"window":)" + window + "}");
        ASSERT_EQ(result["isError"], false) << result.dump();
        EXPECT_EQ(result["structuredContent"]["handle"], fixture::Data(grandchild));
        EXPECT_EQ(result["structuredContent"]["details"], node["details"]);
        EXPECT_EQ(result["content"][0]["text"], facts);
    }
}

// messages: a log of messages sent from another process (this one) while
// the server logs, in the records' form of --messages --json, the text's
// lines ending with its end line.
TEST(ServeMessages, LogsMessagesSentFromAnotherProcessOnWine)
{
    desktop::Program target{L"wintree_fixture.exe", L"MessageFixture", L"messages"};
    const HWND window = target.MainWindow();
    Served served;
    std::atomic<bool> done{false};
    json result;
    std::thread ask([&] {
        result = served.Call("messages", R"({"window":)" + Decimal(window) + R"(,"seconds":2})");
        done = true;
    });
    while (!done) {
        PostMessageW(window, WM_USER + 100, 0, 0); // the fixture plays its round of known messages
        Sleep(200);
    }
    ask.join();
    ASSERT_EQ(result["isError"], false) << result.dump();
    const json& log = result["structuredContent"];
    ASSERT_GT(log["count"].get<int>(), 0);
    EXPECT_EQ(log["records"].size(), log["count"].get<size_t>());
    EXPECT_EQ(log["dropped"], 0);
    bool sent = false;
    for (const json& record : log["records"]) {
        for (const char* key : {"time", "window", "kind", "message", "name", "wParam", "lParam"})
            EXPECT_TRUE(record.contains(key)) << key << " in " << record.dump();
        sent = sent || (record["name"] == "WM_USER+9" && record["kind"] == "sent");
    }
    EXPECT_TRUE(sent) << "the round's last message is not in the log";
    const std::vector<std::string> lines = Lines(result["content"][0]["text"]);
    ASSERT_EQ(lines.size(), log["count"].get<size_t>() + 1);
    EXPECT_EQ(lines.back(), "end\tcount=" + std::to_string(log["count"].get<int>()) + "\tdropped=0");
    // With max: that many messages, no more.
    const json few = served.Call("messages", R"({"window":)" + Decimal(window) + R"(,"seconds":5,"max":3})");
    // The fixture is not playing now: what comes is its own traffic, perhaps none.
    ASSERT_EQ(few["isError"], false) << few.dump();
    EXPECT_LE(few["structuredContent"]["count"].get<int>(), 3);
    // A window that is none: the command line's words.
    const json refused = served.Call("messages", R"({"window":"0x7FFF0","seconds":1})");
    EXPECT_EQ(refused["isError"], true);
    const desktop::ConsoleResult cli = desktop::RunConsole(L"wintree-dump.exe", L"--messages 0x7FFF0 --seconds 1");
    EXPECT_EQ(refused["content"][0]["text"].get<std::string>() + "\n", cli.errors);
}

// messages with a program's scope: by the window with program, or by pid,
// the other thread's window's messages come; the scopes that do not go
// together are refused, as the command line refuses them.
TEST(ServeMessages, AProgramsEveryThreadByWindowOrPidOnWine)
{
    desktop::Program target{L"wintree_fixture.exe", L"ProgramFixture", L"programs"};
    const HWND second = programs::Fixture(target).second;
    ASSERT_NE(second, nullptr);
    Served served;
    const std::string asks[] = {
        R"({"window":)" + Decimal(target.MainWindow()) + R"(,"program":true,"seconds":2})",
        R"({"pid":)" + std::to_string(target.Id()) + R"(,"seconds":2})",
    };
    for (const std::string& arguments : asks) {
        SCOPED_TRACE(arguments);
        std::atomic<bool> done{false};
        json result;
        std::thread ask([&] {
            result = served.Call("messages", arguments);
            done = true;
        });
        while (!done) {
            DWORD_PTR answer = 0;
            SendMessageTimeoutW(second, WM_USER + 11, 7, 0, SMTO_ABORTIFHUNG, 2000, &answer);
            Sleep(100);
        }
        ask.join();
        ASSERT_EQ(result["isError"], false) << result.dump();
        bool seen = false;
        for (const json& record : result["structuredContent"]["records"])
            seen = seen || (record["window"] == fixture::Data(second) && record["name"] == "WM_USER+11");
        EXPECT_TRUE(seen) << "the other thread's window is not in the log";
    }
    const std::string window = Decimal(target.MainWindow());
    const std::string pid = std::to_string(target.Id());
    const struct {
        std::string arguments;
        const char* says;
    } refusals[] = {
        {R"({"seconds":1})", "give the window"},
        {R"({"window":)" + window + R"(,"pid":)" + pid + R"(,"seconds":1})", "not both"},
        {R"({"window":)" + window + R"(,"children":true,"thread":true,"seconds":1})", "cannot be used together"},
        {R"({"pid":)" + pid + R"(,"thread":true,"seconds":1})", "children and thread need a window"},
    };
    for (const auto& refusal : refusals) {
        const json refused = served.Call("messages", refusal.arguments);
        EXPECT_EQ(refused["isError"], true) << refusal.arguments;
        EXPECT_NE(refused.dump().find(refusal.says), std::string::npos) << refused.dump();
    }
}

// messages with only, except and counts: the records kept, the counts of
// each name beside them (the records' own), and what was left out.
TEST(ServeMessages, KeepsAndLeavesOutByGroupAndNameAndCountsOnWine)
{
    desktop::Program target{L"wintree_fixture.exe", L"MessageFixture", L"messages"};
    const HWND window = target.MainWindow();
    Served served;
    std::atomic<bool> done{false};
    json result;
    std::thread ask([&] {
        result =
            served.Call("messages", R"({"window":)" + Decimal(window) +
                                        R"(,"seconds":2,"only":"user,WM_SETTEXT","except":"WM_USER+5","counts":true})");
        done = true;
    });
    while (!done) {
        PostMessageW(window, WM_USER + 100, 0, 0);
        Sleep(200);
    }
    ask.join();
    ASSERT_EQ(result["isError"], false) << result.dump();
    const json& log = result["structuredContent"];
    std::map<std::string, std::uint64_t> names;
    for (const json& record : log["records"])
        ++names[record["name"].get<std::string>()];
    EXPECT_GT(names["WM_SETTEXT"], 0u);
    EXPECT_GT(names["WM_USER+9"], 0u);
    EXPECT_EQ(names.count("WM_USER+5"), 0u);
    EXPECT_EQ(names.count("WM_APP+1"), 0u);
    for (const auto& [name, count] : names)
        EXPECT_EQ(log["counts"][name]["logged"].get<std::uint64_t>(), count) << name;
    EXPECT_GT(log["counts"]["WM_USER+5"]["leftOut"].get<std::uint64_t>(), 0u);
    EXPECT_GT(log["counts"]["WM_APP+1"]["leftOut"].get<std::uint64_t>(), 0u);
    EXPECT_GT(log["leftOut"].get<std::uint64_t>(), 0u);
    const json refused = served.Call("messages", R"({"window":)" + Decimal(window) + R"(,"seconds":1,"only":"mous"})");
    EXPECT_EQ(refused["isError"], true);
}

// wait: the first window that matches as soon as it exists, or a tool
// error in the command line's words when none came within the time.
TEST(ServeWait, AnswersOnceTheWindowExistsOrFailsAfterItsTimeOnWine)
{
    Served served;
    std::optional<desktop::Program> later;
    json result;
    std::thread ask([&] { result = served.Call("wait", R"({"query":"grandchild","seconds":60})"); });
    Sleep(500);
    later.emplace(L"wintree_fixture.exe", L"PickFixture", L"");
    ask.join();
    ASSERT_EQ(result["isError"], false) << result.dump();
    const HWND grandchild =
        FindWindowExW(FindWindowExW(later->MainWindow(), nullptr, nullptr, L"child"), nullptr, nullptr, L"grandchild");
    const json& match = result["structuredContent"]["roots"][0]["children"][0]["children"][0];
    EXPECT_EQ(match["handle"], fixture::Data(grandchild));
    EXPECT_EQ(match["match"], true);

    const json none = served.Call("wait", R"({"query":"no such window anywhere","seconds":1})");
    EXPECT_EQ(none["isError"], true);
    EXPECT_EQ(none["content"][0]["text"], "wintree-dump: no window matches no such window anywhere within 1 second");
}

// The errors of the protocol, each as the raw line a client might write:
// each answered with its code (the field named where arguments do not fit
// a tool's schema), in the order they came, and the server goes on.
TEST(ServeErrors, EachBadLineHasItsAnswerAndTheServerGoesOnOnWine)
{
    struct Case {
        std::string line;
        int code;
        bool idNull; // answered with id null (else with the request's id, 1)
        const char* field = nullptr;
    } cases[] = {
        {"this is not JSON", -32700, true},
        {R"({"jsonrpc":"2.0","id":1,"method":)", -32700, true},         // cut short
        {"[1, 2]", -32600, true},                                       // no batches
        {R"({"jsonrpc":"2.0","id":{},"method":"ping"})", -32600, true}, // an id that is no id
        {R"({"jsonrpc":"1.0","id":1,"method":"ping"})", -32600, false},
        {R"({"jsonrpc":2,"id":1,"method":"ping"})", -32600, false},
        {R"({"jsonrpc":"2.0","id":1})", -32600, false}, // no method
        {R"({"jsonrpc":"2.0","id":1,"method":"resources/list"})", -32601, false},
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"nothing"}})", -32602, false, "name"},
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"tree","arguments":{"depth":"deep"}}})",
         -32602, false, "depth"},
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"tree","arguments":{"depth":-1}}})", -32602,
         false, "depth"},
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"tree","arguments":{"colour":1}}})", -32602,
         false, "colour"},
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"details","arguments":{}}})", -32602, false,
         "window"},
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"details","arguments":{"window":"zz"}}})",
         -32602, false, "window"},
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"find","arguments":{"query":""}}})", -32602,
         false, "query"},
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call",)"
         R"("params":{"name":"messages","arguments":{"window":1,"seconds":100000}}})",
         -32602, false, "seconds"},
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"at","arguments":{"x":1}}})", -32602, false,
         "y"},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\",\"pad\":\"" + std::string(3u << 20, 'x') + "\"}", -32600,
         true}, // longer than the bound
    };
    desktop::ServerProcess server;
    // Every line first, then a ping after each: the answers come in order.
    int pingId = 100;
    for (const Case& c : cases) {
        ASSERT_TRUE(server.Send(c.line));
        ASSERT_TRUE(server.Send(Request(++pingId, "ping")));
    }
    pingId = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 120));
        const auto line = server.NextLine();
        ASSERT_TRUE(line) << "no answer; standard error: " << server.Errors();
        const json answer = json::parse(*line);
        EXPECT_EQ(answer["jsonrpc"], "2.0");
        EXPECT_EQ(answer["error"]["code"], c.code) << *line;
        EXPECT_TRUE(answer["error"]["message"].is_string());
        if (c.idNull)
            EXPECT_TRUE(answer.contains("id") && answer["id"].is_null()) << *line;
        else
            EXPECT_EQ(answer["id"], 1) << *line;
        if (c.field) {
            EXPECT_EQ(answer["error"]["data"]["field"], c.field) << *line;
            EXPECT_TRUE(answer["error"]["message"].get<std::string>().starts_with(std::string(c.field) + ": "));
        }
        const auto pong = server.NextLine();
        ASSERT_TRUE(pong);
        EXPECT_EQ(json::parse(*pong),
                  json::parse(R"({"jsonrpc":"2.0","id":)" + std::to_string(++pingId) + R"(,"result":{}})"));
    }
    server.CloseInput();
    EXPECT_EQ(server.WaitForExit(10000), 0u);
}

// A line far beyond the bound is refused without being held: the server's
// memory stays far below the line's size (a server that held it would have
// committed at least as much).
TEST(ServeErrors, ALineBeyondTheBoundIsNotHeldOnWine)
{
    desktop::ServerProcess server;
    ASSERT_TRUE(server.Ask(Request(1, "ping")));
    constexpr size_t kLine = 64u << 20;
    const std::string line =
        "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"ping\",\"pad\":\"" + std::string(kLine, 'x') + "\"}";
    const auto refused = server.Ask(line);
    ASSERT_TRUE(refused);
    EXPECT_EQ(json::parse(*refused)["error"]["code"], -32600);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    ASSERT_TRUE(GetProcessMemoryInfo(server.Handle(), &memory, sizeof memory));
    const SIZE_T committed = std::max(memory.PeakPagefileUsage, memory.PagefileUsage);
    EXPECT_GT(committed, 0u);
    EXPECT_LT(committed, kLine / 4) << "the server held the line";
    EXPECT_TRUE(server.Ask(Request(3, "ping"))) << "the server goes on";
}

// A tool that cannot do what it was asked answers with isError and the
// words the command line writes on standard error for the same question.
TEST(ServeErrors, AToolsFailureIsAResultInTheCommandLinesWordsOnWine)
{
    struct Case {
        std::string tool;
        std::string arguments;
        std::wstring commandLine;
    } cases[] = {
        {"details", R"({"window":"0x7FFF0"})", L"--details --window 0x7FFF0"}, // gone
        {"tree", R"({"window":524272})", L"--window 524272"},
        {"find", R"({"query":"no such window anywhere"})", L"--find \"no such window anywhere\""},
        {"by_program", R"({"pid":4294967295})", L"--by-program --pid 4294967295"},
    };
    Served served;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool + " " + c.arguments);
        const json result = served.Call(c.tool, c.arguments);
        EXPECT_EQ(result["isError"], true) << result.dump();
        EXPECT_FALSE(result.contains("structuredContent"));
        const desktop::ConsoleResult cli = desktop::RunConsole(L"wintree-dump.exe", c.commandLine);
        EXPECT_EQ(cli.exitCode, 1u);
        EXPECT_EQ(result["content"][0]["text"].get<std::string>() + "\n", cli.errors);
    }
    EXPECT_EQ(served.Ask("ping")["result"], json::object()) << "the server goes on";
}

// The lifecycle: the versions offered, the server's name and version, what
// ends it. A request before the end of standard input is answered first.
TEST(ServeLifecycle, VersionsNameAndTheEndOfStandardInputOnWine)
{
    struct Case {
        const char* asked;
        const char* answered;
    } cases[] = {
        {"2025-11-25", "2025-11-25"}, {"2025-06-18", "2025-06-18"}, {"2025-03-26", "2025-03-26"},
        {"2024-11-05", "2024-11-05"}, {"1999-01-01", "2025-11-25"}, // unknown: the newest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        desktop::ServerProcess server;
        const auto line = server.Ask(Request(1, "initialize",
                                             std::string(R"({"protocolVersion":")") + c.asked +
                                                 R"(","capabilities":{},"clientInfo":{"name":"t","version":"1"}})"));
        ASSERT_TRUE(line);
        const json result = json::parse(*line)["result"];
        EXPECT_EQ(result["protocolVersion"], c.answered);
        EXPECT_EQ(result["serverInfo"]["name"], "wintree");
        const desktop::ConsoleResult version = desktop::RunConsole(L"wintree-dump.exe", L"--version");
        EXPECT_EQ("wintree-dump " + result["serverInfo"]["version"].get<std::string>() + "\n", version.out);
        EXPECT_TRUE(result["capabilities"].contains("tools"));
        // A notification has no answer; the ping after it has.
        server.Send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
        server.Send(Request(2, "ping"));
        server.CloseInput();
        const auto pong = server.NextLine();
        ASSERT_TRUE(pong);
        EXPECT_EQ(json::parse(*pong)["id"], 2);
        EXPECT_EQ(server.WaitForExit(10000), 0u) << server.Errors();
        EXPECT_FALSE(server.NextLine(1000)) << "nothing else on standard output";
    }
}

// Ctrl+C and the console's end end the server as standard input's end does,
// with exit code 0, while its input is still open; the console's end is
// held until the program has finished.
TEST(ServeLifecycle, CtrlCAndTheConsolesEndEndItOnWine)
{
    for (const DWORD event : {static_cast<DWORD>(CTRL_C_EVENT), static_cast<DWORD>(CTRL_CLOSE_EVENT)}) {
        SCOPED_TRACE(event);
        SECURITY_ATTRIBUTES plain{sizeof plain, nullptr, FALSE};
        HANDLE read = nullptr;
        HANDLE write = nullptr;
        ASSERT_TRUE(CreatePipe(&read, &write, &plain, 0));
        std::atomic<bool> stop{false};
        std::string out;
        std::atomic<int> code{-1};
        std::thread serve([&] {
            code = Dump::Serve(
                read, {},
                [&](const std::string& line) {
                    out += line;
                    return true;
                },
                [&] { return stop.load() && Dump::ConsoleStop::Interrupted(); });
        });
        const std::string ping = Request(1, "ping") + "\n";
        DWORD written = 0;
        WriteFile(write, ping.data(), static_cast<DWORD>(ping.size()), &written, nullptr);
        ASSERT_TRUE(desktop::WaitUntil([&] { return out.find("\"id\":1") != std::string::npos; }));
        // As the system calls the handler: on its own thread.
        std::atomic<bool> handled{false};
        std::thread control([&] {
            stop = true;
            Dump::ConsoleStop::OnControl(event);
            handled = true;
        });
        serve.join();
        EXPECT_EQ(code, 0);
        Dump::ConsoleStop::Finished();
        control.join();
        EXPECT_TRUE(handled);
        CloseHandle(write);
        CloseHandle(read);
    }
}

// --read-only: the tools that change windows are not listed and cannot be
// called; every tool that only looks is there as without it.
TEST(ServeReadOnly, OffersTheToolsThatOnlyLookOnWine)
{
    Served full;
    Served readOnly(L"--read-only");
    const json all = full.Ask("tools/list")["result"]["tools"];
    const json offered = readOnly.Ask("tools/list")["result"]["tools"];
    std::vector<json> looking;
    for (const json& tool : all) {
        SCOPED_TRACE(tool["name"].get<std::string>());
        EXPECT_TRUE(tool["description"].is_string());
        EXPECT_EQ(tool["inputSchema"]["type"], "object");
        const bool onlyLooks = tool["annotations"]["readOnlyHint"];
        EXPECT_EQ(tool["annotations"].contains("destructiveHint"), !onlyLooks);
        if (onlyLooks) {
            looking.push_back(tool);
            continue;
        }
        const json refused =
            readOnly.Ask("tools/call", R"({"name":")" + tool["name"].get<std::string>() + R"(","arguments":{}})");
        EXPECT_EQ(refused["error"]["code"], -32602);
        EXPECT_EQ(refused["error"]["data"]["field"], "name");
    }
    EXPECT_EQ(json(looking), offered);
    std::set<std::string> names;
    for (const json& tool : offered)
        names.insert(tool["name"]);
    EXPECT_EQ(names, (std::set<std::string>{"tree", "details", "find", "at", "by_program", "messages", "wait",
                                            "changes", "capture"}));
    // The flag goes with --serve alone.
    const desktop::ConsoleResult alone = desktop::RunConsole(L"wintree-dump.exe", L"--read-only");
    EXPECT_EQ(alone.exitCode, 2u);
    EXPECT_EQ(Lines(alone.errors).at(0), "wintree-dump: --read-only goes only with --serve");
    const desktop::ConsoleResult json = desktop::RunConsole(L"wintree-dump.exe", L"--serve --json");
    EXPECT_EQ(json.exitCode, 2u);
    EXPECT_EQ(Lines(json.errors).at(0), "wintree-dump: --json cannot be used with --serve");
}

// A hung program's windows are answered without waiting for it beyond the
// bound the command line keeps, and the server answers the next request
// (a hang here ends in the test's time-out).
TEST(ServeReliability, AHungProgramCostsOneBoundedWaitOnWine)
{
    endtoend::HungProgram hung;
    ASSERT_TRUE(hung.Hung());
    Served served;
    const json details = served.Call("details", R"({"window":)" + Decimal(hung.grandchild) + "}");
    ASSERT_EQ(details["isError"], false) << details.dump();
    EXPECT_EQ(details["structuredContent"]["details"]["processId"], hung.program.Id());
    const json tree = served.Call("tree", R"({"window":)" + Decimal(hung.grandchild) + "}");
    ASSERT_EQ(tree["isError"], false) << tree.dump();
    EXPECT_EQ(tree["structuredContent"]["roots"][0]["windowText"], "HungFixture");
    EXPECT_EQ(served.Ask("ping")["result"], json::object());
    hung.program.Kill();
}

// Acting through the server: each action's answer is the line --act
// writes, the window manager has the change, the session lists it and its
// undo puts it back, on that window alone; a bad action and an action not
// done are tool errors in the command line's words. The picture is a PNG of
// the window's size.
TEST_F(ServeTest, ActsUndoesAndTakesPicturesOnWine)
{
    Served served;
    const std::string window = std::to_string(fixture::Data(child));
    const json hidden = served.Call("act", R"({"window":)" + window + R"(,"action":"hide"})");
    EXPECT_EQ(hidden["isError"], false) << hidden.dump();
    EXPECT_EQ(hidden["structuredContent"]["outcome"], "done");
    EXPECT_EQ(hidden["structuredContent"]["after"]["visible"], "no");
    EXPECT_EQ(hidden["structuredContent"]["undo"], "show");
    EXPECT_FALSE(IsWindowVisible(child));
    const json listed = served.Call("changes", "{}");
    ASSERT_EQ(listed["structuredContent"]["changes"].size(), 1u) << listed.dump();
    EXPECT_EQ(listed["structuredContent"]["changes"][0]["action"], "hide");
    const json undone = served.Call("undo", "{}");
    EXPECT_EQ(undone["isError"], false) << undone.dump();
    EXPECT_EQ(undone["structuredContent"]["action"], "show");
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(served.Call("undo", "{}")["content"][0]["text"], "wintree-dump: nothing to undo");

    const json bad = served.Call("act", R"({"window":)" + window + R"(,"action":"jump"})");
    EXPECT_EQ(bad["isError"], true);
    EXPECT_EQ(bad["content"][0]["text"], "wintree-dump: --act jump: no action is called jump");
    const json refused = served.Call("act", R"({"window":)" + window + R"(,"action":"style=+WS_NOSUCH"})");
    EXPECT_EQ(refused["isError"], true);
    EXPECT_NE(refused["content"][0]["text"].get<std::string>().find("failed: no style is named WS_NOSUCH"),
              std::string::npos)
        << refused.dump();

    const json picture = served.Call("capture", R"({"window":)" + std::to_string(fixture::Data(root)) + "}");
    ASSERT_EQ(picture["isError"], false) << picture.dump().substr(0, 400);
    ASSERT_EQ(picture["content"].size(), 2u);
    EXPECT_EQ(picture["content"][1]["type"], "image");
    EXPECT_EQ(picture["content"][1]["mimeType"], "image/png");
    RECT place{};
    GetWindowRect(root, &place);
    EXPECT_EQ(picture["structuredContent"]["width"], place.right - place.left);
    EXPECT_EQ(picture["structuredContent"]["height"], place.bottom - place.top);
    // The PNG's signature, base64: iVBORw0KGgo.
    EXPECT_EQ(picture["content"][1]["data"].get<std::string>().rfind("iVBORw0KGgo", 0), 0u);
}

namespace {

std::string FromBase64(const std::string& text)
{
    static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned group = 0;
    int bits = 0;
    for (const char c : text) {
        const size_t digit = kDigits.find(c);
        if (digit == std::string::npos)
            break; // the padding
        group = (group << 6) | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((group >> bits) & 0xFF);
        }
    }
    return bytes;
}

} // namespace

// The picture tool's image is the window's PNG: read back by the system's
// decoder, the fixture's colours are at their places in its client area.
TEST(ServeCapture, TheImageIsTheWindowsPngOnWine)
{
    desktop::Program program{L"wintree_fixture.exe", L"PictureFixture", L"picture"};
    const HWND root = program.MainWindow();
    ASSERT_TRUE(root);
    SetForegroundWindow(root);
    POINT red = picture_fixture::kSpots[0].inClient;
    ClientToScreen(root, &red);
    ASSERT_TRUE(desktop::WaitUntil([&] {
        HDC screen = GetDC(nullptr);
        const COLORREF pixel = GetPixel(screen, red.x, red.y);
        ReleaseDC(nullptr, screen);
        return pixel == picture_fixture::kRed;
    })) << "not shown";
    Served served;
    const json picture =
        served.Call("capture", R"({"window":)" + std::to_string(fixture::Data(root)) + R"(,"client":true})");
    ASSERT_EQ(picture["isError"], false) << picture.dump().substr(0, 400);
    const std::optional<base::Pixels> pixels = picture::ReadPng(FromBase64(picture["content"][1]["data"]));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, picture["structuredContent"]["width"]);
    EXPECT_EQ(pixels->height, picture["structuredContent"]["height"]);
    for (const picture_fixture::Spot& spot : picture_fixture::kSpots)
        EXPECT_EQ(pixels->At(spot.inClient.x, spot.inClient.y), picture::Pixel(spot.colour)) << spot.what;
}
