// The main window on screens of other DPIs, in the test's own process: the
// form laid out for a DPI from its design (the 96-DPI layout table), and
// WM_DPICHANGED, as the system sends it when the window moves to a monitor
// of another DPI.

#include "support/Desktop.h"
#include "support/FormFixture.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using fixture::ClientPlace;
using fixture::MainForm;

namespace {

HFONT FontOf(HWND control)
{
    return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

// The character height of a font (leading left out), as the layout measures it.
int CharacterHeight(HWND wnd, HFONT font)
{
    HDC dc = GetDC(wnd);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(wnd, dc);
    return metrics.tmHeight - metrics.tmInternalLeading;
}

int ColumnWidth(HWND list, int column)
{
    return static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

// A control of the layout table, found through its field of the form.
struct Placed {
    HWND handle;
    toolkit::Bounds design;
    bool label; // sizes itself to its text
};

std::vector<Placed> LayoutControls()
{
    std::vector<Placed> placed;
    for (const auto& entry : TMainForm::Layout().controls)
        std::visit(
            [&](auto field) {
                using Kind = std::remove_pointer_t<std::remove_reference_t<decltype(TheMainForm->*field)>>;
                placed.push_back({(TheMainForm->*field)->Handle(), entry.bounds, std::is_same_v<Kind, toolkit::Label>});
            },
            entry.field);
    return placed;
}

// Everything of the window that the DPI changes.
struct Snapshot {
    RECT window{};
    std::vector<RECT> controls;
    std::vector<HFONT> fonts;
    std::vector<int> columns;
    int indent = 0;

    static Snapshot Take()
    {
        Snapshot s;
        s.window = desktop::PlaceOf(TheMainForm->Handle());
        for (const Placed& control : LayoutControls()) {
            s.controls.push_back(ClientPlace(control.handle));
            s.fonts.push_back(FontOf(control.handle));
        }
        for (HWND list : {TheMainForm->ClassList->Handle(), TheMainForm->WindowList->Handle()})
            for (int column = 0; column < 2; ++column)
                s.columns.push_back(ColumnWidth(list, column));
        s.indent = static_cast<int>(SendMessageW(TheMainForm->Tree->Handle(), TVM_GETINDENT, 0, 0));
        return s;
    }
};

void ExpectSame(const RECT& a, const RECT& b, const std::string& what)
{
    EXPECT_EQ(a.left, b.left) << what;
    EXPECT_EQ(a.top, b.top) << what;
    EXPECT_EQ(a.right, b.right) << what;
    EXPECT_EQ(a.bottom, b.bottom) << what;
}

void ExpectSame(const Snapshot& a, const Snapshot& b)
{
    ExpectSame(a.window, b.window, "window");
    ASSERT_EQ(a.controls.size(), b.controls.size());
    for (size_t i = 0; i < a.controls.size(); ++i)
        ExpectSame(a.controls[i], b.controls[i], "control " + std::to_string(i));
    EXPECT_EQ(a.columns, b.columns);
    EXPECT_EQ(a.indent, b.indent);
}

// Fonts already freed: no GDI object behind the handle any more.
void ExpectFreed(const std::vector<HFONT>& fonts)
{
    for (HFONT font : fonts)
        EXPECT_EQ(GetObjectType(font), 0u) << font;
}

struct DpiCase {
    int dpi;
    const char* shows;
};

const DpiCase kDpis[] = {
    {96, "the design itself, exactly"},
    {120, "125 %: a ratio that does not divide every design value"},
    {144, "150 %"},
    {192, "200 %"},
    {96, "back from 200 %: the design again, exactly"},
};

} // namespace

TEST_F(MainForm, LaysItselfOutForEachDpiFromItsDesignOnWine)
{
    const auto& layout = TMainForm::Layout();
    // Labels size themselves to their text: their size at 96 DPI is their design.
    std::vector<RECT> labelsAt96;
    for (const Placed& control : LayoutControls())
        labelsAt96.push_back(ClientPlace(control.handle));
    RECT before = desktop::PlaceOf(TheMainForm->Handle());

    for (const DpiCase& row : kDpis) {
        SCOPED_TRACE(std::to_string(row.dpi) + " DPI: " + row.shows);
        TheMainForm->ApplyDpi(row.dpi);
        EXPECT_EQ(TheMainForm->Dpi(), row.dpi);
        // Exactly the design at 96 DPI; elsewhere within a pixel of rounding.
        const int slack = row.dpi == 96 ? 0 : 1;
        const auto expectScaled = [&](int actual, int design, const char* what) {
            EXPECT_LE(std::abs(actual - MulDiv(design, row.dpi, 96)), slack)
                << what << ": " << actual << " for " << design << " in the design";
        };

        // The window keeps its place, unless that would put part of it out
        // of the work area: then it moves as little as brings it in.
        const RECT window = desktop::PlaceOf(TheMainForm->Handle());
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(TheMainForm->Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& work = monitor.rcWork;
        EXPECT_EQ(window.left, std::min(before.left, work.right - (window.right - window.left)));
        EXPECT_EQ(window.top, std::min(before.top, work.bottom - (window.bottom - window.top)));
        before = window;
        expectScaled(window.right - window.left, layout.bounds.width, "window width");
        expectScaled(window.bottom - window.top, layout.bounds.height, "window height");

        RECT client{};
        GetClientRect(TheMainForm->Handle(), &client);
        const std::vector<Placed> controls = LayoutControls();
        for (size_t i = 0; i < controls.size(); ++i) {
            const Placed& control = controls[i];
            const RECT r = ClientPlace(control.handle);
            expectScaled(r.left, control.design.left, "left");
            expectScaled(r.top, control.design.top, "top");
            if (control.label) {
                // A label is as wide as its text, whose glyphs are rounded to
                // whole pixels at each size: its width follows the DPI within
                // a pixel per character, its height (the font's) within one.
                const RECT& at96 = labelsAt96[i];
                const int width = MulDiv(at96.right - at96.left, row.dpi, 96);
                const int characters = GetWindowTextLengthW(control.handle);
                EXPECT_LE(std::abs(r.right - r.left - width), slack + (row.dpi == 96 ? 0 : characters))
                    << "label " << i << ": " << r.right - r.left << " wide for " << width;
                expectScaled(r.bottom - r.top, at96.bottom - at96.top, "label height");
            } else {
                expectScaled(r.right - r.left, control.design.width, "width");
                expectScaled(r.bottom - r.top, control.design.height, "height");
            }
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
                << "control " << i << " cut off by the client area " << client.right << "x" << client.bottom;

            LOGFONTW font{};
            ASSERT_EQ(GetObjectW(FontOf(control.handle), sizeof font, &font), static_cast<int>(sizeof font));
            EXPECT_EQ(font.lfHeight, MulDiv(-12, row.dpi, 96));
            expectScaled(CharacterHeight(control.handle, FontOf(control.handle)), 12, "character height");
        }
        for (HWND list : {TheMainForm->ClassList->Handle(), TheMainForm->WindowList->Handle()}) {
            expectScaled(ColumnWidth(list, 0), 90, "first column");
            expectScaled(ColumnWidth(list, 1), 140, "second column");
        }
        expectScaled(static_cast<int>(SendMessageW(TheMainForm->Tree->Handle(), TVM_GETINDENT, 0, 0)), 19, "indent");
    }
}

TEST_F(MainForm, MovedToAnotherDpiAndBackGivesItsLayoutBackWithoutLeakingFontsOnWine)
{
    const Snapshot at96 = Snapshot::Take();

    // The system suggests where the window goes on the other screen.
    const RECT suggested{300, 200, 300 + MulDiv(at96.window.right - at96.window.left, 144, 96),
                         200 + MulDiv(at96.window.bottom - at96.window.top, 144, 96)};
    SendMessageW(TheMainForm->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    const Snapshot at144 = Snapshot::Take();
    EXPECT_EQ(TheMainForm->Dpi(), 144);
    ExpectSame(at144.window, suggested, "window in the suggested place");
    EXPECT_EQ(at144.columns, (std::vector<int>{135, 210, 135, 210}));
    for (size_t i = 0; i < at144.fonts.size(); ++i)
        EXPECT_NE(at144.fonts[i], at96.fonts[i]) << "control " << i << " keeps its 96-DPI font";
    ExpectFreed(at96.fonts);

    SendMessageW(TheMainForm->Handle(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&at96.window));
    const Snapshot back = Snapshot::Take();
    EXPECT_EQ(TheMainForm->Dpi(), 96);
    ExpectSame(back, at96);
    ExpectFreed(at144.fonts);
    for (HFONT font : back.fonts)
        EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
}
