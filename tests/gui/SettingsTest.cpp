// What the program keeps between runs, end to end: the real program started
// twice, its settings read and written in the registry as a user's would be.

#include "gui/Settings.h"
#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/RemoteControls.h"
#include "toolkit/WorkArea.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using desktop::PlaceOf;

namespace {

// These tests drive the built program from outside and check what survives a restart. The helpers
// clear, probe or fill the settings key directly, so a test can set the state before a start or
// inspect it after an exit. The fixture empties the key around its tests, which then start the
// program, act on its windows and close it before looking at the registry or starting the next
// run. The last test needs no program: it calls the fitting and on-screen checks in its own
// process.
const wchar_t kKey[] = L"Software\\wintree";

// The result is ignored because a key that is already missing is just as good.
void Forget()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
}

bool KeyExists()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Creates the key if it is absent and opens it otherwise, so successive calls add values to the
// same key.
void Write(const wchar_t* name, LONG value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The cast keeps the bit pattern, so a negative coordinate survives: -5 is stored as
    // 0xFFFFFFFB.
    const auto data = static_cast<DWORD>(value);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    RegCloseKey(key);
}

// The post returns at once, so the wait is what guarantees that the process has ended before a
// caller reads the registry or starts another run.
void Close(desktop::Program& program)
{
    PostMessageW(program.MainWindow(), WM_CLOSE, 0, 0);
    ASSERT_EQ(program.WaitForExit(10000), 0u);
}

// Cleans up after itself: the next tests start the program as designed.
class Remembered : public ::testing::Test {
protected:
    // Clearing beforehand as well keeps settings left by an interrupted run from deciding the
    // outcome.
    void SetUp() override { Forget(); }
    void TearDown() override { Forget(); }
};

} // namespace

TEST_F(Remembered, PlaceAndDetailsComeBackAtTheNextStartOnWine)
{
    {
        // A run that changes nothing writes nothing.
        desktop::Program program;
        Close(program);
        EXPECT_FALSE(KeyExists());
    }
    {
        desktop::Program program;
        remote::MainWindow controls{program.MainWindow()};
        // The size differs from the designed 610 by 421, so finding it again later cannot be the
        // default place.
        SetWindowPos(controls.form, nullptr, 100, 80, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE);
        // "Show details in nodes" from the tree's context menu.
        RECT tree = PlaceOf(controls.tree);
        // The click puts the keyboard focus in the tree, where the following keys must arrive.
        desktop::Click(tree.left + 40, tree.bottom - 20);
        // Its next-to-last entry, once the menu shows (the "Window" submenu is last).
        desktop::RunUnix("/usr/bin/xdotool key shift+F10");
        // #32768 is the system's window class for menus. Arrow keys sent before the menu is up
        // would go to the tree instead.
        ASSERT_TRUE(
            desktop::WaitUntil([&] { return !endtoend::ShownWindowsOfClass(program.Id(), L"#32768").empty(); }));
        // The first Up wraps to the last entry, the second reaches the one above it.
        desktop::RunUnix("/usr/bin/xdotool key Up Up Return");
        desktop::RunUnix("/usr/bin/xdotool key F5");
        ASSERT_TRUE(desktop::WaitUntil([&] {
            const std::vector<remote::Node> nodes = remote::ReadTree(controls.tree);
            // Two spaces and a quotation mark in the first node's text are taken as the sign that
            // details are shown.
            return !nodes.empty() && nodes[0].text.find(L"  \"") != std::wstring::npos;
        }));
        Close(program);
        EXPECT_TRUE(KeyExists());
    }
    // This run never opens the menu, so details in its nodes can only come from the stored
    // setting.
    desktop::Program again;
    remote::MainWindow controls{again.MainWindow()};
    const RECT place = PlaceOf(controls.form);
    EXPECT_EQ(place.left, 100);
    EXPECT_EQ(place.top, 80);
    EXPECT_EQ(place.right - place.left, 700);
    EXPECT_EQ(place.bottom - place.top, 500);
    RECT tree = PlaceOf(controls.tree);
    desktop::Click(tree.left + 40, tree.bottom - 20);
    desktop::RunUnix("/usr/bin/xdotool key F5");
    EXPECT_TRUE(desktop::WaitUntil([&] {
        const std::vector<remote::Node> nodes = remote::ReadTree(controls.tree);
        return !nodes.empty() && nodes[0].text.find(L"  \"") != std::wstring::npos;
    })) << "the nodes show their details";
}

TEST_F(Remembered, APlaceOffEveryScreenOrTooLargeForItIsNotKeptAsItIsOnWine)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    const POINT origin{0, 0};
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT work = monitor.rcWork;
    const struct {
        const char* what;
        // Here right and bottom hold a width and a height, unlike in the expected rectangle, which
        // holds edges.
        RECT kept; // left, top, width, height
        RECT expected;
    } cases[] = {
        {"off every screen: the designed place", {20000, 20000, 700, 500}, {192, 107, 192 + 610, 107 + 421}},
        {"larger than the screen: the work area", {0, 0, 5000, 4000}, work},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All four values are written before the start and replaced on each pass, so nothing saved
        // by the previous program affects the next case.
        Write(L"Left", c.kept.left);
        Write(L"Top", c.kept.top);
        Write(L"Width", c.kept.right);
        Write(L"Height", c.kept.bottom);
        desktop::Program program;
        const RECT place = PlaceOf(program.MainWindow());
        EXPECT_EQ(place.left, c.expected.left);
        EXPECT_EQ(place.top, c.expected.top);
        EXPECT_EQ(place.right, c.expected.right);
        EXPECT_EQ(place.bottom, c.expected.bottom);
        Close(program);
    }
}

TEST(RememberedPlace, AWindowTooBigOrPartlyOffTheScreenIsFittedIntoItsWorkAreaOnWine)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    const POINT origin{0, 0};
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT work = monitor.rcWork;
    const LONG workWidth = work.right - work.left;
    const LONG workHeight = work.bottom - work.top;
    const struct {
        const char* what;
        RECT place;
        RECT expected;
    } cases[] = {
        {"inside: kept",
         {work.left + 10, work.top + 20, work.left + 110, work.top + 120},
         {work.left + 10, work.top + 20, work.left + 110, work.top + 120}},
        {"past the right and bottom edges: moved back",
         {work.right - 50, work.bottom - 40, work.right + 50, work.bottom + 60},
         {work.right - 100, work.bottom - 100, work.right, work.bottom}},
        {"wider than the work area (200 % on a small screen): as wide as it, on it",
         {work.left + 192 * 2, work.top + 10, work.left + 192 * 2 + workWidth + 200, work.top + 110},
         {work.left, work.top + 10, work.right, work.top + 110}},
        {"larger than the work area both ways: the work area",
         {work.left + 192 * 2, work.top + 107 * 2, work.left + 192 * 2 + workWidth + 200,
          work.top + 107 * 2 + workHeight + 100},
         work},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RECT fitted = toolkit::FitIntoWorkArea(c.place);
        EXPECT_TRUE(EqualRect(&fitted, &c.expected))
            << fitted.left << "," << fitted.top << "-" << fitted.right << "," << fitted.bottom;
    }
    // Far from any usual desktop, this rectangle must count as off screen, while the first case
    // lies within the primary work area.
    const RECT off{20000, 20000, 20700, 20500};
    EXPECT_FALSE(Settings::OnAScreen(off));
    EXPECT_TRUE(Settings::OnAScreen(cases[0].place));
}
