// The main window made larger, in the test's own process: the extra room goes
// to the tree and the lists, the rest follows, at 96 and 144 DPI and across a
// change of DPI; the window never gets smaller than its design.

#include "support/FormFixture.h"

#include <gtest/gtest.h>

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
    return {Form1->Label1->Handle(),   Form1->Label2->Handle(),    Form1->Label3->Handle(),
            Form1->ListView1->Handle(), Form1->Button1->Handle(),   Form1->ListView2->Handle(),
            Form1->TreeView1->Handle(), Form1->Button2->Handle()};
}

// Every control inside the client area, none over another.
void ExpectInsideAndApart(const std::string& when)
{
    SCOPED_TRACE(when);
    RECT client{};
    GetClientRect(Form1->Handle(), &client);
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
        Form1->ApplyDpi(dpi);
        const SIZE design = SizeOf(Form1->Handle());
        const RECT tree = ClientPlace(Form1->TreeView1->Handle());
        const RECT upper = ClientPlace(Form1->ListView1->Handle());
        const RECT lower = ClientPlace(Form1->ListView2->Handle());
        const RECT button = ClientPlace(Form1->Button2->Handle());
        RECT client{};
        GetClientRect(Form1->Handle(), &client);

        Resize(Form1->Handle(), design.cx + 300, design.cy + 200);
        ExpectInsideAndApart("larger");
        const RECT grownTree = ClientPlace(Form1->TreeView1->Handle());
        const RECT grownUpper = ClientPlace(Form1->ListView1->Handle());
        const RECT grownLower = ClientPlace(Form1->ListView2->Handle());
        const RECT movedButton = ClientPlace(Form1->Button2->Handle());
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
        Resize(Form1->Handle(), design.cx / 2, design.cy / 2);
        const SIZE least = SizeOf(Form1->Handle());
        EXPECT_EQ(least.cx, design.cx);
        EXPECT_EQ(least.cy, design.cy);
        const RECT back = ClientPlace(Form1->TreeView1->Handle());
        EXPECT_TRUE(EqualRect(&back, &tree)) << "at the design size, where it was";
    }

    // Made larger at 144 DPI, then moved to a 96-DPI screen: the extra room
    // comes along in the new scale and the layout still fits.
    const SIZE design144 = SizeOf(Form1->Handle());
    Resize(Form1->Handle(), design144.cx + 300, design144.cy + 150);
    Form1->ApplyDpi(96);
    ExpectInsideAndApart("after the change of DPI");
    const SIZE now = SizeOf(Form1->Handle());
    EXPECT_GE(now.cx, 610 + 200 - 1);
    EXPECT_GE(now.cy, 421 + 100 - 1);
    const RECT tree = ClientPlace(Form1->TreeView1->Handle());
    EXPECT_GT(tree.right - tree.left, 337);
}
