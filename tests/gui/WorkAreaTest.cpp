// Each window of the program on a screen too small for its design at the
// DPI, in the test's own process: laid out for the DPI as WM_DPICHANGED or
// the first build lays it out, it lies in the work area of its screen, its
// controls in its client area, and a resizable one can be made as small as
// that work area.

#include "gui/EditForm.h"
#include "gui/FindForm.h"
#include "gui/LogForm.h"
#include "gui/PropertiesForm.h"
#include "support/Desktop.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using desktop::PlaceOf;
using fixture::ClientPlace;
using fixture::MainForm;

namespace {

RECT WorkArea(HWND wnd)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

void ExpectInside(const RECT& inner, const RECT& outer, const std::string& what)
{
    EXPECT_TRUE(inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
                inner.bottom <= outer.bottom)
        << what << " at " << Text(inner) << ", out of " << Text(outer);
}

BOOL CALLBACK CollectChild(HWND wnd, LPARAM param)
{
    auto* children = reinterpret_cast<std::vector<HWND>*>(param);
    if (GetParent(wnd) == GetAncestor(wnd, GA_ROOT) && (GetWindowLongPtrW(wnd, GWL_STYLE) & WS_VISIBLE))
        children->push_back(wnd);
    return TRUE;
}

// The window in its work area, each of its controls (but hidden ones) in its
// client area.
void ExpectFits(HWND form, const std::string& when)
{
    SCOPED_TRACE(when);
    ExpectInside(PlaceOf(form), WorkArea(form), "the window");
    RECT client{};
    GetClientRect(form, &client);
    std::vector<HWND> children;
    EnumChildWindows(form, CollectChild, reinterpret_cast<LPARAM>(&children));
    EXPECT_FALSE(children.empty());
    for (HWND child : children) {
        wchar_t className[64] = {};
        GetClassNameW(child, className, 64);
        ExpectInside(ClientPlace(child), client, "a " + std::string(className, className + wcslen(className)));
    }
}

// The form made in the test, owned by the application as the program owns it.
template <class TForm>
toolkit::Form* Create()
{
    TForm* form = nullptr;
    toolkit::Application::Instance().CreateForm(form, TheMainForm->Handle());
    return form;
}

toolkit::Form* Main()
{
    return TheMainForm;
}

struct FitCase {
    const char* what;
    toolkit::Form* (*form)(); // the main window, or one made beside it
    int dpi;
};

const FitCase kForms[] = {
    {"the main window at 200 %: from its place, it would run off the screen's right edge", Main, 192},
    {"the main window at 300 %: its design is larger than the screen", Main, 288},
    {"a properties window at 200 %: taller than the screen", Create<TPropertiesForm>, 192},
    {"the log window at 200 %: wider than the screen", Create<TLogForm>, 192},
    {"the find window at 400 %: wider than the screen, and not resizable", Create<TFindForm>, 384},
    {"the edit window at 200 %: taller than the screen", Create<TWindowEditForm>, 192},
};

} // namespace

TEST_F(MainForm, EveryWindowFitsTheWorkAreaAtAnyDpiOnWine)
{
    for (const FitCase& row : kForms) {
        SCOPED_TRACE(row.what);
        toolkit::Form* self = row.form();
        const HWND form = self->Handle();
        self->ApplyDpi(row.dpi);
        ExpectFits(form, "laid out for the DPI");

        const RECT work = WorkArea(form);
        if (GetWindowLongPtrW(form, GWL_STYLE) & WS_THICKFRAME) {
            // As small as the user may make it: no larger than the work area.
            SetWindowPos(form, nullptr, work.left, work.top, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE);
            const RECT least = PlaceOf(form);
            EXPECT_LE(least.right - least.left, work.right - work.left);
            EXPECT_LE(least.bottom - least.top, work.bottom - work.top);
            ExpectFits(form, "made as small as it goes");
        }
        // Moved to a screen of this DPI, at the place the system suggests,
        // twice the screen's size: the work area.
        const RECT suggested{work.left + 100, work.top + 100, work.left + 100 + 2 * (work.right - work.left),
                             work.top + 100 + 2 * (work.bottom - work.top)};
        SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(row.dpi, row.dpi), reinterpret_cast<LPARAM>(&suggested));
        const RECT moved = PlaceOf(form);
        EXPECT_TRUE(EqualRect(&moved, &work)) << Text(moved);
        ExpectFits(form, "moved to a screen of the DPI");
        self->ApplyDpi(96);
    }
}

// The edit window's labels end before their fields begin, at every DPI:
// each label's text, drawn in its own font, fits left of its field.
TEST_F(MainForm, TheEditWindowsLabelsEndBeforeTheirFieldsAtAnyDpiOnWine)
{
    auto* form = static_cast<TWindowEditForm*>(Create<TWindowEditForm>());
    for (const int dpi : {96, 120, 144, 192}) {
        SCOPED_TRACE(dpi);
        form->ApplyDpi(dpi);
        const std::pair<toolkit::Label*, toolkit::Edit*> rows[] = {{form->TextLabel, form->TextEdit},
                                                                   {form->PlaceLabel, form->PlaceEdit},
                                                                   {form->StyleLabel, form->StyleEdit},
                                                                   {form->ExStyleLabel, form->ExStyleEdit}};
        for (const auto& [label, field] : rows) {
            wchar_t text[64] = L"";
            GetWindowTextW(label->Handle(), text, 64);
            SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
            HDC dc = GetDC(label->Handle());
            const HGDIOBJ was =
                SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label->Handle(), WM_GETFONT, 0, 0)));
            SIZE extent{};
            GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &extent);
            SelectObject(dc, was);
            ReleaseDC(label->Handle(), dc);
            const RECT labelPlace = ClientPlace(label->Handle());
            const RECT fieldPlace = ClientPlace(field->Handle());
            EXPECT_LE(labelPlace.left + extent.cx, labelPlace.right) << "the label's text is cut";
            EXPECT_LT(labelPlace.right, fieldPlace.left) << "the field covers its label";
        }
    }
    form->ApplyDpi(96);
}

// A form is known by an identity that is never given again: a form that
// went is not found by it, also when a new form of its kind takes its
// place in memory.
TEST_F(MainForm, AFormThatWentIsNotTakenForOneMadeLaterOnWine)
{
    auto* first = static_cast<TPropertiesForm*>(Create<TPropertiesForm>());
    app.GoOnClose(*first);
    const std::uint64_t firstId = first->Id();
    ASSERT_EQ(app.FormWithId<TPropertiesForm>(firstId), first);
    SendMessageW(first->Handle(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(desktop::WaitUntil([&] { return !app.FormWithId<TPropertiesForm>(firstId); })) << "not let go";
    auto* later = static_cast<TPropertiesForm*>(Create<TPropertiesForm>());
    app.GoOnClose(*later);
    EXPECT_NE(later->Id(), firstId);
    EXPECT_FALSE(app.FormWithId<TPropertiesForm>(firstId)) << "a form that went was found";
    EXPECT_EQ(app.FormWithId<TPropertiesForm>(later->Id()), later);
    EXPECT_FALSE(app.FormWithId<TWindowEditForm>(later->Id())) << "another kind of form";
    SendMessageW(later->Handle(), WM_CLOSE, 0, 0);
}
