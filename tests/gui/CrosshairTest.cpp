// The crosshair on "At Cursor", end to end: the real program and the fixture
// program, each a process of its own; the real mouse pressed, moved and
// released through the X server.

#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/FixtureWindows.h"
#include "support/RemoteControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fixture::Data;
using namespace endtoend;

// Each call is its own xdotool run, but the button state belongs to the X server: a "mousedown 1"
// sent in one call holds until a later call sends "mouseup 1".
void Xdotool(const std::string& actions)
{
    desktop::RunUnix("/usr/bin/xdotool " + actions);
}

// Gives the coordinates as xdotool's mousemove takes them: {120, 45} becomes "120 45".
std::string At(POINT p)
{
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

class Crosshair : public Programs {
protected:
    Crosshair() : Programs(L"PickFixture", L"") { }

    void SetUp() override
    {
        // The inner search finds "child" under the root, the outer one "grandchild" under that.
        // With a null parent the outer search would go through the top-level windows instead.
        grandchild = FindWindowExW(FindWindowExW(root, nullptr, nullptr, L"child"), nullptr, nullptr, L"grandchild");
        ASSERT_TRUE(grandchild);
        ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == controls.form; }));
    }
    // Presses the left button on "At Cursor" and drags onto the grandchild.
    void DragOntoGrandchild()
    {
        const POINT button = desktop::CenterOf(controls.atCursor);
        const POINT target = desktop::CenterOf(grandchild);
        // Returns with the button still down, so the caller has to end the drag with "mouseup 1".
        // From a button centre of (100, 50) the pointer goes to (120, 70), then to the target,
        // then one pixel to its right, so that one more move arrives while it is already over the
        // grandchild.
        Xdotool("mousemove " + At(button) + " mousedown 1 mousemove " + std::to_string(button.x + 20) + " " +
                std::to_string(button.y + 20) + " mousemove " + At(target) + " mousemove " +
                std::to_string(target.x + 1) + " " + std::to_string(target.y));
    }

    HWND grandchild = nullptr;
};

} // namespace

TEST_F(Crosshair, DraggedOntoAWindowFramesItNamesItAndPicksItOnWine)
{
    DragOntoGrandchild();
    std::vector<HWND> frames;
    ASSERT_TRUE(desktop::WaitUntil(
        [&] { return !(frames = ShownWindowsOfClass(program.Id(), L"ToolkitHighlightFrame")).empty(); }));
    RECT framed{};
    RECT expected{};
    // A frame on the screen need not have reached the grandchild yet, so the windows and both
    // rectangles are read again on each try until they match.
    ASSERT_TRUE(desktop::WaitUntil([&] {
        frames = ShownWindowsOfClass(program.Id(), L"ToolkitHighlightFrame");
        if (frames.empty())
            return false;
        GetWindowRect(frames[0], &framed);
        GetWindowRect(grandchild, &expected);
        return EqualRect(&framed, &expected) != FALSE;
    }));
    std::wstring tip;
    EXPECT_TRUE(desktop::WaitUntil([&] {
        for (HWND wnd : ShownWindowsOfClass(program.Id(), L"tooltips_class32"))
            if ((tip = TipText(wnd)).rfind(L"PickFixture\r\n\"grandchild\"\r\nHANDLE ", 0) == 0)
                return true;
        return false;
    })) << testing::PrintToString(tip);
    EXPECT_TRUE(IsWindowVisible(controls.form)) << "the program stays on the screen";

    Xdotool("mouseup 1");
    ASSERT_TRUE(desktop::WaitUntil([&] { return Selected() == Data(grandchild); }));
    EXPECT_TRUE(IsWindowVisible(controls.form));
    const std::vector<remote::Node> tree = remote::ReadTree(controls.tree);
    ASSERT_FALSE(tree.empty());
    // The selection is the grandchild, but the tree starts at its top-level window.
    EXPECT_EQ(tree[0].data, Data(root));
    EXPECT_EQ(remote::ReadRows(controls.windowList).at(0).at(1), L"grandchild");
    EXPECT_TRUE(
        desktop::WaitUntil([&] { return ShownWindowsOfClass(program.Id(), L"ToolkitHighlightFrame").empty(); }));
    // F11 was never armed: another window can take it.
    base::UniqueWindow other = fixture::TopLevel(false);
    EXPECT_TRUE(RegisterHotKey(other.Get(), 1, 0, VK_F11));
    UnregisterHotKey(other.Get(), 1);
}

TEST_F(Crosshair, EscapeCancelsAndAPlainClickStillArmsF11OnWine)
{
    DragOntoGrandchild();
    // The drag must be seen to run before Escape is sent; otherwise the wait for no frames below
    // could succeed before any had appeared.
    ASSERT_TRUE(
        desktop::WaitUntil([&] { return !ShownWindowsOfClass(program.Id(), L"ToolkitHighlightFrame").empty(); }));
    // Escape comes while the button is still down, so the release that follows finds the drag
    // cancelled and must pick nothing.
    Xdotool("key Escape mouseup 1");
    EXPECT_TRUE(
        desktop::WaitUntil([&] { return ShownWindowsOfClass(program.Id(), L"ToolkitHighlightFrame").empty(); }));
    // Nothing changed: the tree is as empty as it was, the program on the screen.
    EXPECT_TRUE(remote::ReadTree(controls.tree).empty());
    EXPECT_TRUE(remote::ReadRows(controls.windowList).empty());
    EXPECT_TRUE(IsWindowVisible(controls.form));

    // A plain click: off the screen, F11 picks as before.
    desktop::ClickCenter(controls.atCursor);
    // F11 is pressed only once the form is gone, the sign that the click has taken effect.
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindowVisible(controls.form); }));
    const POINT target = desktop::CenterOf(grandchild);
    desktop::MoveMouse(target.x, target.y);
    desktop::PressKey("F11", VK_F11);
    ASSERT_TRUE(desktop::WaitUntil([&] { return Selected() == Data(grandchild); }));
    EXPECT_TRUE(desktop::WaitUntil([&] { return IsWindowVisible(controls.form) != FALSE; }));
}
