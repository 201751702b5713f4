// A window's picture: wintree-dump --capture of the fixture program's
// picture window (another process), whole and its client area, and while
// its program is hung; the colours at their places in the PNG as the
// system's decoder reads it; windows with nothing to show refused; the file
// written whole or not at all, standard output; the command line's usage
// errors. (A covered window drawing itself: tests/core/WindowPictureTest.cpp,
// as under Wine a window cannot draw into another process's memory.)

#include "base/Text.h"
#include "base/WholeFile.h"
#include "dump/Dump.h"
#include "support/ConsoleRun.h"
#include "support/Desktop.h"
#include "support/FixtureWindows.h"
#include "support/PngRead.h"
#include "tools/PictureFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using picture::Opaque;

std::wstring Handle(HWND wnd)
{
    return std::to_wstring(static_cast<long long>(fixture::Data(wnd)));
}

std::string ReadFile(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::wstring TempPath(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

using picture::Pixel;
using picture_fixture::kSpots;
using picture_fixture::Spot;

struct Captured {
    Dump::Outcome outcome;
    json described;
    std::optional<base::Pixels> pixels;
};

struct CaptureTest : ::testing::Test {
    desktop::Program program{L"wintree_fixture.exe", L"PictureFixture", L"picture"};
    HWND root = program.MainWindow();
    HWND cover = FindWindowExW(root, nullptr, nullptr, L"cover");
    const std::wstring path = TempPath(L"wintree-capture-test.png");

    void SetUp() override
    {
        ASSERT_NE(root, nullptr);
        ASSERT_NE(cover, nullptr);
        DeleteFileW(path.c_str());
        // Shown on the screen before anything is taken from it.
        ASSERT_TRUE(desktop::WaitUntil([&] { return ScreenPixel(ClientPoint({5, 5})) == Opaque(255, 0, 0); }));
    }
    void TearDown() override { DeleteFileW(path.c_str()); }

    POINT ClientPoint(POINT inClient) const
    {
        ClientToScreen(root, &inClient);
        return inClient;
    }
    static std::uint32_t ScreenPixel(POINT at)
    {
        HDC screen = GetDC(nullptr);
        const COLORREF pixel = GetPixel(screen, at.x, at.y);
        ReleaseDC(nullptr, screen);
        return Pixel(pixel);
    }

    Captured Capture(std::vector<std::wstring> args)
    {
        args.insert(args.begin(), L"--capture");
        args.insert(args.end(), {L"--json", L"--output", path});
        Captured captured;
        captured.outcome = Dump::Run(args);
        if (captured.outcome.exitCode == 0) {
            captured.described = json::parse(captured.outcome.out);
            captured.pixels = picture::ReadPng(ReadFile(path));
        }
        return captured;
    }

    // Each spot's colour where it lies in a picture of `place`.
    void ExpectSpots(const base::Pixels& pixels, const RECT& place) const
    {
        for (const Spot& spot : kSpots) {
            SCOPED_TRACE(spot.what);
            const POINT at = ClientPoint(spot.inClient);
            const int x = at.x - place.left;
            const int y = at.y - place.top;
            ASSERT_TRUE(x >= 0 && y >= 0 && x < pixels.width && y < pixels.height);
            EXPECT_EQ(pixels.At(x, y), Pixel(spot.colour)) << std::hex << pixels.At(x, y);
        }
    }
};

RECT WindowPlace(HWND wnd)
{
    RECT place{};
    GetWindowRect(wnd, &place);
    return place;
}

RECT ClientPlace(HWND wnd)
{
    RECT place{};
    GetClientRect(wnd, &place);
    MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

std::vector<int> Rect(const RECT& place)
{
    return {place.left, place.top, place.right, place.bottom};
}

// The window whole and its client area alone, named each way the command
// line names a window: at its size, the colours at their places, said so in
// the JSON line. (Under Wine the window cannot draw into this process's
// memory, so its source is the screen; elsewhere the window.)
TEST_F(CaptureTest, WholeAndClientAreDrawnByTheWindowWithTheColoursAtTheirPlacesOnWine)
{
    const POINT inside = ClientPoint({300, 200});
    const std::wstring at = std::to_wstring(inside.x) + L"," + std::to_wstring(inside.y);
    const struct {
        const char* what;
        std::vector<std::wstring> args;
        RECT place;
        const char* part;
    } cases[] = {
        {"whole, by handle", {L"--window", Handle(root)}, WindowPlace(root), "whole"},
        {"client area, by handle", {L"--window", Handle(root), L"--client"}, ClientPlace(root), "client"},
        {"whole, found by its text", {L"--find", L"PictureFixture"}, WindowPlace(root), "whole"},
        {"client area, under a point", {L"--at", at, L"--client"}, ClientPlace(root), "client"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Captured captured = Capture(c.args);
        ASSERT_EQ(captured.outcome.exitCode, 0) << captured.outcome.errors;
        EXPECT_EQ(captured.described["window"], fixture::Data(root));
        EXPECT_EQ(captured.described["part"], c.part);
        EXPECT_TRUE(captured.described["source"] == "window" || captured.described["source"] == "screen");
        EXPECT_EQ(captured.described["rect"], Rect(c.place));
        EXPECT_EQ(captured.described["width"], c.place.right - c.place.left);
        EXPECT_EQ(captured.described["height"], c.place.bottom - c.place.top);
        ASSERT_TRUE(captured.pixels) << "the system's decoder reads the file";
        EXPECT_EQ(captured.pixels->width, c.place.right - c.place.left);
        EXPECT_EQ(captured.pixels->height, c.place.bottom - c.place.top);
        ExpectSpots(*captured.pixels, c.place);
    }
}

// A program that no longer takes its messages is not waited for beyond the
// bound: its window is taken from the screen, and the answer says so.
TEST_F(CaptureTest, AHungProgramsWindowIsTakenFromTheScreenOnWine)
{
    ASSERT_TRUE(PostMessageW(root, WM_USER + 103, 0, 0));
    ASSERT_TRUE(desktop::WaitUntil([&] {
        DWORD_PTR answer = 0;
        return !SendMessageTimeoutW(root, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 100, &answer);
    })) << "the fixture hangs";

    for (const bool client : {false, true}) {
        SCOPED_TRACE(client ? "client area" : "whole");
        std::vector<std::wstring> args{L"--window", Handle(root)};
        if (client)
            args.push_back(L"--client");
        const Captured captured = Capture(args);
        ASSERT_EQ(captured.outcome.exitCode, 0) << captured.outcome.errors;
        EXPECT_EQ(captured.described["source"], "screen");
        ASSERT_TRUE(captured.pixels);
        ExpectSpots(*captured.pixels, client ? ClientPlace(root) : WindowPlace(root));
    }
    program.Kill();
}

// A window with nothing to show: refused with the reason, and a file
// already at --output is left as it was.
TEST_F(CaptureTest, WindowsWithNothingToShowAreRefusedAndTheFileIsKeptOnWine)
{
    base::UniqueWindow hidden = fixture::TopLevel(false);
    base::UniqueWindow minimized = fixture::TopLevel(true);
    ShowWindow(minimized.Get(), SW_MINIMIZE);
    base::UniqueWindow gone = fixture::TopLevel(true);
    const HWND goneHandle = gone.Get();
    gone.Reset();
    base::UniqueWindow shown = fixture::TopLevel(true);
    base::UniqueWindow empty = fixture::Child(shown.Get());
    SetWindowPos(empty.Get(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const struct {
        const char* what;
        HWND wnd;
        std::string why;
    } cases[] = {
        {"hidden", hidden.Get(), "the window is hidden"},
        {"minimized", minimized.Get(), "the window is minimized"},
        {"of no size", empty.Get(), "the window has no size"},
        {"gone", goneHandle, "is not a window"},
    };
    base::WriteWholeFile(path, "earlier");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Dump::Outcome outcome =
            Dump::Run({L"--capture", L"--window", Handle(c.wnd), L"--output", path, L"--json"});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_TRUE(outcome.out.empty());
        EXPECT_NE(outcome.errors.find(c.why), std::string::npos) << outcome.errors;
        EXPECT_EQ(ReadFile(path), "earlier");
    }
}

// The real program: the picture to a file, and to standard output with
// --output -, the same PNG either way.
TEST_F(CaptureTest, TheProgramWritesThePictureToAFileOrToStandardOutputOnWine)
{
    const std::wstring window = L"--capture --client --window " + Handle(root);
    const desktop::ConsoleResult toFile =
        desktop::RunConsole(L"wintree-dump.exe", window + L" --output \"" + path + L"\"");
    ASSERT_EQ(toFile.exitCode, 0u) << toFile.errors;
    EXPECT_TRUE(toFile.out.empty());
    const desktop::ConsoleResult toOutput = desktop::RunConsole(L"wintree-dump.exe", window + L" --output -");
    ASSERT_EQ(toOutput.exitCode, 0u) << toOutput.errors;
    EXPECT_TRUE(toOutput.errors.empty());
    const auto fromFile = picture::ReadPng(ReadFile(path));
    const auto fromOutput = picture::ReadPng(toOutput.out);
    ASSERT_TRUE(fromFile);
    ASSERT_TRUE(fromOutput);
    EXPECT_EQ(fromOutput->bgra, fromFile->bgra);
    ExpectSpots(*fromOutput, ClientPlace(root));
}

TEST(CaptureCommandLine, BadCapturesAreUsageErrorsNamingTheArgumentOnWine)
{
    const struct {
        std::vector<std::wstring> args;
        std::string named;
    } cases[] = {
        {{L"--capture", L"--output", L"a.png"}, "--capture needs --window HWND, --find TEXT or --at X,Y"},
        {{L"--capture", L"--window", L"0x10"}, "--capture needs --output"},
        {{L"--capture", L"--window", L"0x10", L"--output", L"-", L"--json"}, "--json cannot be used with --output -"},
        {{L"--client", L"--window", L"0x10"}, "--client goes only with --capture"},
        {{L"--capture", L"--window", L"0x10", L"--output", L"a.png", L"--details"},
         "--details cannot be used with --capture"},
        {{L"--capture", L"--by-program", L"--output", L"a.png"}, "--by-program cannot be used with --capture"},
        {{L"--capture", L"--window", L"0x10", L"--act", L"hide"}, "--capture cannot be used with --act"},
        {{L"--capture", L"--messages", L"0x10"}, "--capture cannot be used with --messages"},
        {{L"--capture", L"--capture"}, "--capture is given more than once"},
        {{L"--capture=1"}, "--capture takes no value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const Dump::Outcome outcome = Dump::Run(c.args);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_TRUE(outcome.out.empty());
        const std::string first = outcome.errors.substr(0, outcome.errors.find('\n'));
        EXPECT_NE(first.find(c.named), std::string::npos) << first;
        EXPECT_EQ(outcome.errors.substr(first.size() + 1), "Try 'wintree-dump --help'.\n");
    }
}

} // namespace
