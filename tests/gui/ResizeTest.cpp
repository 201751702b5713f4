// The main window made larger, in the test's own process: the extra room goes
// to the tree and the lists, the rest follows, at 96 and 144 DPI and across a
// change of DPI; the window never gets smaller than its design.

#include "support/FixtureWindows.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

using fixture::ClientPlace;
using fixture::MainForm;

namespace {

SIZE SizeOf(HWND wnd)
{
    RECT r{};
    GetWindowRect(wnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

void Resize(HWND wnd, int width, int height)
{
    SetWindowPos(wnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<HWND> Controls()
{
    const TMainForm& form = *TheMainForm;
    return {form.ClassInfoLabel->Handle(), form.WindowInfoLabel->Handle(),  form.WindowCountLabel->Handle(),
            form.ClassList->Handle(),      form.AtCursorButton->Handle(),   form.WindowList->Handle(),
            form.Tree->Handle(),           form.EnumMostTopButton->Handle()};
}

// Every control inside the client area, none over another.
void ExpectInsideAndApart(const std::string& when)
{
    SCOPED_TRACE(when);
    RECT client{};
    GetClientRect(TheMainForm->Handle(), &client);
    const std::vector<HWND> controls = Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        const RECT r = ClientPlace(controls[i]);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
            << "control " << i << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
        for (size_t j = i + 1; j < controls.size(); ++j) {
            RECT overlap{};
            const RECT other = ClientPlace(controls[j]);
            EXPECT_FALSE(IntersectRect(&overlap, &r, &other)) << "controls " << i << " and " << j;
        }
    }
}

} // namespace

TEST_F(MainForm, GrowingGivesTheRoomToTheTreeAndTheListsAtEachDpiOnWine)
{
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
        TheMainForm->ApplyDpi(dpi);
        const SIZE design = SizeOf(TheMainForm->Handle());
        const RECT tree = ClientPlace(TheMainForm->Tree->Handle());
        const RECT upper = ClientPlace(TheMainForm->ClassList->Handle());
        const RECT lower = ClientPlace(TheMainForm->WindowList->Handle());
        const RECT button = ClientPlace(TheMainForm->EnumMostTopButton->Handle());
        RECT client{};
        GetClientRect(TheMainForm->Handle(), &client);

        Resize(TheMainForm->Handle(), design.cx + 300, design.cy + 200);
        ExpectInsideAndApart("larger");
        const RECT grownTree = ClientPlace(TheMainForm->Tree->Handle());
        const RECT grownUpper = ClientPlace(TheMainForm->ClassList->Handle());
        const RECT grownLower = ClientPlace(TheMainForm->WindowList->Handle());
        const RECT movedButton = ClientPlace(TheMainForm->EnumMostTopButton->Handle());
        EXPECT_EQ(grownTree.right - grownTree.left, tree.right - tree.left + 150);
        EXPECT_EQ(grownTree.bottom - grownTree.top, tree.bottom - tree.top + 200);
        EXPECT_EQ(grownUpper.right - grownUpper.left, upper.right - upper.left + 150);
        EXPECT_EQ(grownUpper.bottom - grownUpper.top, upper.bottom - upper.top + 100);
        EXPECT_EQ(grownLower.bottom - grownLower.top, lower.bottom - lower.top + 100);
        // The bottom right corner keeps its margins.
        EXPECT_EQ(movedButton.left - button.left, 300);
        EXPECT_EQ(movedButton.top - button.top, 200);
        EXPECT_EQ(grownUpper.right, upper.right + 300);

        // Never smaller than the design at this DPI.
        Resize(TheMainForm->Handle(), design.cx / 2, design.cy / 2);
        const SIZE least = SizeOf(TheMainForm->Handle());
        EXPECT_EQ(least.cx, design.cx);
        EXPECT_EQ(least.cy, design.cy);
        const RECT back = ClientPlace(TheMainForm->Tree->Handle());
        EXPECT_TRUE(EqualRect(&back, &tree)) << "at the design size, where it was";
    }

    // Made larger at 144 DPI, then moved to a 96-DPI screen: the extra room
    // comes along in the new scale and the layout still fits.
    const SIZE design144 = SizeOf(TheMainForm->Handle());
    Resize(TheMainForm->Handle(), design144.cx + 300, design144.cy + 150);
    TheMainForm->ApplyDpi(96);
    ExpectInsideAndApart("after the change of DPI");
    const SIZE now = SizeOf(TheMainForm->Handle());
    EXPECT_GE(now.cx, 610 + 200 - 1);
    EXPECT_GE(now.cy, 421 + 100 - 1);
    const RECT tree = ClientPlace(TheMainForm->Tree->Handle());
    EXPECT_GT(tree.right - tree.left, 337);
}

namespace {

int ColumnWidth(HWND list, int column)
{
    return static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

// The window's pixels as the screen shows them now.
std::vector<std::uint32_t> OnTheScreen(HWND wnd)
{
    RECT r{};
    GetWindowRect(wnd, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// Every message handled, every part drawn.
void Settle(HWND wnd)
{
    for (int round = 0; round < 5; ++round) {
        fixture::PumpMessages();
        RedrawWindow(wnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(20);
    }
}

} // namespace

// Resized as a user drags its corner, in steps, the window shows what it
// would draw from nothing (no part of a label, a header or a button left
// where it was), and the value columns take the lists' new width.
TEST_F(MainForm, ResizingLeavesNoStalePixelsAndTheValueColumnsGrowOnWine)
{
    const HWND form = TheMainForm->Handle();
    SetWindowPos(form, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ClickEnumMostTop(); // the labels and the lists' headers have something to show
    const SIZE design = SizeOf(form);
    const HWND lists[] = {TheMainForm->ClassList->Handle(), TheMainForm->WindowList->Handle()};
    for (HWND list : lists) {
        EXPECT_EQ(ColumnWidth(list, 0), 90);
        EXPECT_EQ(ColumnWidth(list, 1), 140);
    }
    Settle(form);
    for (int step = 1; step <= 6; ++step) {
        Resize(form, design.cx + 50 * step, design.cy + 30 * step);
        fixture::PumpMessages();
    }
    Settle(form);
    const std::vector<std::uint32_t> shown = OnTheScreen(form);
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle(form);
    const std::vector<std::uint32_t> drawnAnew = OnTheScreen(form);
    ASSERT_EQ(shown.size(), drawnAnew.size());
    const auto differing = std::inner_product(shown.begin(), shown.end(), drawnAnew.begin(), size_t{0}, std::plus<>(),
                                              [](auto a, auto b) { return size_t{a != b}; });
    EXPECT_EQ(differing, 0u) << "pixels that a redraw changes";

    // The lists gained 150 pixels of width each: their value columns too.
    for (HWND list : lists) {
        EXPECT_EQ(ColumnWidth(list, 0), 90);
        EXPECT_EQ(ColumnWidth(list, 1), 140 + 150);
    }
    // Back at the design size, the design's widths.
    Resize(form, design.cx, design.cy);
    for (HWND list : lists)
        EXPECT_EQ(ColumnWidth(list, 1), 140);
    SetWindowPos(form, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
