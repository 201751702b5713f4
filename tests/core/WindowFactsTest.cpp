// A window's facts, gathered from real windows that the test makes with
// known rectangles, states, styles, relations and window properties, and
// from a window of another thread.

#include "base/Text.h"
#include "core/StyleNames.h"
#include "core/FactTable.h"
#include "support/FixtureWindows.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using WindowFacts::Facts;
using WindowFacts::Gather;

// Compares whole names, so "WS_CHILD" is not found inside a longer name that begins with it.
bool Has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::wstring OwnPath()
{
    // Zeroed first, so a failed call gives an empty path and not garbage.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// A property named by an integer atom, which has no name.
LPCWSTR IntegerAtom(std::uintptr_t atom)
{
    // The number travels in the pointer itself and points at nothing. The property functions take
    // a pointer whose upper bits are zero as an atom and do not read a string from it.
    return reinterpret_cast<LPCWSTR>(atom);
}

// A class whose windows are Unicode windows.
const wchar_t* WideClass()
{
    // A static initialised by a lambda registers the class on the first call. Later calls just
    // return the name, as a second registration of the same name would fail.
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        // Registering through the W function is what makes the windows Unicode ones, which the
        // test reads back as `unicode`.
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"WintreeFactsWide";
        // The name is set so that Gather has a class menu name to report. The test expects this
        // same string in `menuName`.
        wc.lpszMenuName = L"FactsMenu";
        return RegisterClassW(&wc);
    }();
    (void)atom;
    return L"WintreeFactsWide";
}

} // namespace

// Runs one control of each listed class through Gather and checks that its style bits are named by
// the class's own names, and that a bit without a name still appears, as a hex number.
TEST(WindowFacts, StylesOfEveryStandardControlClassAreNamedOnWine)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // Loading the library registers the RichEdit20W class, without which the rich edit case could
    // not make its window.
    LoadLibraryW(L"riched20.dll");
    base::UniqueWindow parent = fixture::TopLevel(false);
    // Each control is given its style again once made, as some controls
    // change their own; `unnamed` is a bit that no name covers, or 0.
    const struct {
        const char* className;
        // The class's own bits; WS_CHILD is added where the control is made.
        DWORD style;
        const char* name; // one of the names the style must give
        DWORD unnamed;
    } cases[] = {
        {"Button", BS_AUTORADIOBUTTON | 0x10, "BS_AUTORADIOBUTTON", 0x10},
        {"Button", 0, "BS_PUSHBUTTON", 0},
        {"Edit", ES_CENTER | ES_READONLY | 0x200, "ES_READONLY", 0x200},
        {"Static", SS_RIGHT | 0x20, "SS_RIGHT", 0x20},
        {"ListBox", LBS_NOTIFY | LBS_HASSTRINGS, "LBS_HASSTRINGS", 0},
        {"ComboBox", CBS_DROPDOWN | 0x8, "CBS_DROPDOWN", 0x8},
        {"ScrollBar", SBS_VERT, "SBS_VERT", 0},
        {"SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS, "LVS_SHOWSELALWAYS", 0},
        {"SysTreeView32", TVS_HASLINES | TVS_CHECKBOXES, "TVS_CHECKBOXES", 0},
        {"SysTabControl32", TCS_BUTTONS, "TCS_BUTTONS", 0},
        {"SysHeader32", HDS_HOTTRACK | 0x10, "HDS_HOTTRACK", 0x10},
        {"ToolbarWindow32", TBSTYLE_LIST | CCS_NORESIZE | 0x10, "TBSTYLE_LIST", 0x10},
        {"msctls_statusbar32", SBARS_TOOLTIPS | CCS_NOPARENTALIGN, "SBARS_TOOLTIPS", 0},
        {"msctls_progress32", PBS_VERTICAL | 0x2, "PBS_VERTICAL", 0x2},
        {"msctls_trackbar32", TBS_NOTICKS, "TBS_NOTICKS", 0},
        {"msctls_updown32", UDS_WRAP | 0x400, "UDS_WRAP", 0x400},
        {"RichEdit20W", ES_MULTILINE | 0x8000 /* ES_SAVESEL */, "ES_SAVESEL", 0},
        {"#32770", DS_CENTER | DS_3DLOOK, "DS_CENTER", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " " + std::to_string(c.style));
        base::UniqueWindow control = fixture::Make(WS_CHILD | c.style, parent.Get(), "", c.className);
        SetWindowLongW(control.Get(), GWL_STYLE, static_cast<LONG>(WS_CHILD | c.style));
        // Makes sure the control kept the style it was given. If it had not, the checks below
        // would blame Gather for a change the control made.
        ASSERT_EQ(static_cast<DWORD>(GetWindowLongW(control.Get(), GWL_STYLE)), WS_CHILD | c.style);
        const Facts facts = Gather(control.Get());
        EXPECT_EQ(facts.style, WS_CHILD | c.style);
        // A name may stand for a value and not for a single bit: BS_AUTORADIOBUTTON is 9, and
        // BS_PUSHBUTTON is 0, so it must be named although no bit is set.
        EXPECT_TRUE(Has(facts.styleNames, c.name)) << StyleNames::Join(facts.styleNames);
        EXPECT_TRUE(Has(facts.styleNames, "WS_CHILD"));
        char hex[16];
        // Leftover bits are expected as eight hex digits: 0x10 becomes "0x00000010". With
        // `unnamed` 0 the text is "0x00000000", which must then be absent, so the one comparison
        // below serves both kinds of case.
        std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(c.unnamed));
        EXPECT_EQ(Has(facts.styleNames, hex), c.unnamed != 0) << StyleNames::Join(facts.styleNames);
    }
}

// Builds a small family of windows whose facts are known beforehand: a top-level window with two
// children, a grandchild, a topmost owned window and a minimized Unicode window. Gather is then
// compared with that set-up field by field.
TEST(WindowFacts, RectanglesStateRelationsPropertiesAndClassOnWine)
{
    base::UniqueWindow top = fixture::TopLevel(true, nullptr, "top");
    SetWindowPos(top.Get(), nullptr, 100, 120, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    base::UniqueWindow first = fixture::Child(top.Get(), "first");
    base::UniqueWindow child = fixture::Child(top.Get(), "child", WS_VISIBLE | WS_DISABLED);
    // Besides placing the child, this puts it at the bottom of the Z order, which is why `first`
    // must be its previous sibling and why it has no next one.
    SetWindowPos(child.Get(), HWND_BOTTOM, 30, 40, 120, 80, SWP_NOACTIVATE);
    base::UniqueWindow grandchild = fixture::Child(child.Get(), "grandchild");
    base::UniqueWindow owned = fixture::TopLevel(true, top.Get(), "owned");
    // Changes nothing but the Z order; the system sets WS_EX_TOPMOST as a result, and the checks
    // on `o` look for it.
    SetWindowPos(owned.Get(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HWND wide = CreateWindowExW(0, WideClass(), L"wide", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    // Takes ownership before the assertion below, so the window is destroyed however the test
    // ends.
    base::UniqueWindow wideWindow(wide);
    ASSERT_TRUE(wide);
    // Minimizes without taking the activation from another window.
    ShowWindow(wide, SW_SHOWMINNOACTIVE);

    // The values are plain numbers dressed as handles. A property just stores them, so they can be
    // compared as they are.
    SetPropW(child.Get(), L"WintreeNamed", reinterpret_cast<HANDLE>(std::uintptr_t{0x1234}));
    SetPropW(child.Get(), IntegerAtom(0x2345), reinterpret_cast<HANDLE>(std::uintptr_t{0x5678}));

    RECT topClient{};
    GetClientRect(top.Get(), &topClient);
    // Turns the client rectangle, as two points, into screen coordinates. A child's position
    // counts from its parent's client area and not from the parent's outer edge, so this is the
    // origin for the expected rectangles.
    MapWindowPoints(top.Get(), nullptr, reinterpret_cast<POINT*>(&topClient), 2);
    const Facts c = Gather(child.Get());
    ASSERT_TRUE(c.exists);
    EXPECT_EQ(c.text, L"child");
    EXPECT_EQ(c.className, base::ToWide(base::Text(fixture::ClassName())));
    // Right and bottom are position plus size: 30 + 120 = 150 and 40 + 80 = 120.
    const RECT inParent{30, 40, 150, 120};
    EXPECT_TRUE(SameRect(c.rectInParent, inParent));
    const RECT onScreen{topClient.left + 30, topClient.top + 40, topClient.left + 150, topClient.top + 120};
    EXPECT_TRUE(SameRect(c.rect, onScreen));
    EXPECT_TRUE(SameRect(c.clientRect, onScreen)); // no border: the client area is the whole window
    EXPECT_TRUE(c.child);
    EXPECT_TRUE(c.visible);
    EXPECT_FALSE(c.enabled);
    EXPECT_FALSE(c.minimized);
    EXPECT_FALSE(c.unicode);
    EXPECT_FALSE(c.topmost);
    EXPECT_EQ(c.parent, top.Get());
    EXPECT_EQ(c.owner, nullptr);
    EXPECT_EQ(c.root, top.Get());
    // The child's top-level window has no owner, so the root and the root owner are the same
    // window.
    EXPECT_EQ(c.rootOwner, top.Get());
    EXPECT_EQ(c.previous, first.Get());
    EXPECT_EQ(c.next, nullptr);
    EXPECT_EQ(c.firstChild, grandchild.Get());
    EXPECT_EQ(c.menu, nullptr);
    EXPECT_EQ(c.processId, GetCurrentProcessId());
    EXPECT_EQ(c.threadId, GetCurrentThreadId());
    ASSERT_TRUE(c.processImage);
    EXPECT_EQ(*c.processImage, OwnPath());
    EXPECT_TRUE(Has(c.styleNames, "WS_DISABLED"));
    // Compares the whole list, so an extra class style or another order of the names fails too.
    EXPECT_EQ(c.classStyleNames, (std::vector<std::string>{"CS_HREDRAW", "CS_DBLCLKS"}));
    EXPECT_EQ(c.classAtom, static_cast<ATOM>(GetClassWord(child.Get(), GCW_ATOM)));
    EXPECT_NE(c.classAtom, 0);
    EXPECT_EQ(c.icon, reinterpret_cast<std::uintptr_t>(fixture::ClassIcon()));
    EXPECT_EQ(c.cursor, reinterpret_cast<std::uintptr_t>(fixture::ClassCursor()));
    // The window's properties, named and by atom alone (the system may keep
    // properties of its own beside them).
    const auto hasProperty = [&](const std::wstring& name, std::uintptr_t value) {
        return std::any_of(c.props.begin(), c.props.end(),
                           [&](const WindowFacts::WindowProp& p) { return p.name == name && p.value == value; });
    };
    EXPECT_TRUE(hasProperty(L"WintreeNamed", 0x1234));
    // An integer atom is written as "#" and its decimal number: 0x2345 is 9029.
    EXPECT_TRUE(hasProperty(L"#9029", 0x5678));
    if (c.dpi) { // where the system can tell
        EXPECT_GT(*c.dpi, 0u);
    }

    const Facts o = Gather(owned.Get());
    EXPECT_FALSE(o.child);
    EXPECT_EQ(o.parent, nullptr);
    EXPECT_EQ(o.owner, top.Get());
    EXPECT_EQ(o.root, owned.Get());
    // GetParent gives an owner only to a pop-up window: an overlapped owned
    // window is its own root owner.
    EXPECT_EQ(o.rootOwner, owned.Get());
    EXPECT_TRUE(o.topmost);
    EXPECT_TRUE(Has(o.exStyleNames, "WS_EX_TOPMOST"));

    const Facts w = Gather(wide);
    EXPECT_TRUE(w.unicode);
    EXPECT_TRUE(w.minimized);
    EXPECT_FALSE(w.visible && w.maximized);
    // The name is optional, so it is checked before it is dereferenced.
    ASSERT_TRUE(w.menuName);
    EXPECT_EQ(*w.menuName, L"FactsMenu");
    // The combined style must be told by its one combined name.
    EXPECT_TRUE(Has(w.styleNames, "WS_OVERLAPPEDWINDOW"));

    // Properties are to be removed before their window is destroyed, which happens when `child`
    // leaves scope.
    RemovePropW(child.Get(), L"WintreeNamed");
    RemovePropW(child.Get(), IntegerAtom(0x2345));
}

TEST(WindowFacts, AWindowOfAnotherThreadAndAWindowThatIsGoneOnWine)
{
    fixture::WindowThread thread;
    HWND other = thread.TopLevel(nullptr, "other");
    DWORD threadId = 0;
    // Asks the thread for its own id. The value is compared below, so this relies on Run returning
    // after the lambda has run.
    thread.Run([&] { threadId = GetCurrentThreadId(); });
    const Facts facts = Gather(other);
    EXPECT_TRUE(facts.exists);
    EXPECT_EQ(facts.threadId, threadId);
    // Shows that the window really is on another thread; otherwise the check of the id above would
    // prove little.
    EXPECT_NE(facts.threadId, GetCurrentThreadId());
    EXPECT_EQ(facts.processId, GetCurrentProcessId());

    HWND gone = nullptr;
    {
        base::UniqueWindow window = fixture::TopLevel(false);
        // Keeps the bare handle past the end of the block, where the window is destroyed, so that
        // Gather is given a handle to a window that has gone.
        gone = window.Get();
    }
    const Facts goneFacts = Gather(gone);
    EXPECT_FALSE(goneFacts.exists);
    // The handle is still reported, so the rows can say which window was asked for.
    EXPECT_EQ(goneFacts.window, gone);
    const std::vector<FactTable::Line> rows = FactTable::Lines(goneFacts);
    // Stops the test unless there are two rows, as the next line reads the second.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].value, L"This window no longer exists.");
}

// Formats one set of facts both as a tip and as rows, and checks that the two agree on place and
// thread. The line break in the text is kept raw in the rows.
TEST(WindowFacts, TheTipAndTheRowsTellTheSameFactsOnWine)
{
    base::UniqueWindow top = fixture::TopLevel(true, nullptr, "a\r\nb");
    SetWindowPos(top.Get(), nullptr, 50, 60, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    const Facts facts = Gather(top.Get());
    const std::wstring tip = FactTable::Tip(facts);
    // The overload that takes a window must give the same tip as gathering first; nothing changes
    // the window between the two calls.
    EXPECT_EQ(tip, FactTable::Tip(top.Get()));
    const std::vector<FactTable::Line> rows = FactTable::Lines(facts);
    const auto value = [&](const std::wstring& label) {
        for (const FactTable::Line& row : rows)
            if (row.label == label)
                return row.value;
        // A missing label gives this text, so the failed comparison says what went wrong.
        return std::wstring(L"(no row)");
    };
    EXPECT_EQ(value(L"Text"), L"a\r\nb");
    // The corners are position and position plus size: 50 + 300 = 350 and 60 + 200 = 260.
    EXPECT_EQ(value(L"Window"), L"(50,60)-(350,260) 300\u00D7200");
    EXPECT_NE(tip.find(L"(50,60)-(350,260) 300\u00D7200"), std::wstring::npos);
    EXPECT_EQ(value(L"Thread id"), std::to_wstring(GetCurrentThreadId()));
    EXPECT_NE(tip.find(L"thread " + std::to_wstring(GetCurrentThreadId())), std::wstring::npos);
    EXPECT_EQ(value(L"Process id"), std::to_wstring(GetCurrentProcessId()));
    // The number is "$" and eight hex digits, nine characters in all: 0x00CF0000 for
    // WS_OVERLAPPEDWINDOW, 0x10000000 for WS_VISIBLE and 0x04000000 for WS_CLIPSIBLINGS.
    EXPECT_EQ(value(L"Style").substr(0, 9), L"$14CF0000");
    EXPECT_EQ(value(L"Style"), L"$14CF0000 WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS");
}

// Pins the exact wording of the tip, first with the default list and then with one given by the
// test. Here the line break in the window's text must come out escaped, so that it does not break
// the tip's own lines.
TEST(WindowFacts, TheTipTellsTheFactsOfItsListInItsOrderOnWine)
{
    base::UniqueWindow top = fixture::TopLevel(true, nullptr, "a\r\nb");
    SetWindowPos(top.Get(), nullptr, 50, 60, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    const Facts facts = Gather(top.Get());
    const std::wstring handle = base::WidenAscii(fixture::Hex(reinterpret_cast<std::uintptr_t>(top.Get())));
    const std::wstring thread = std::to_wstring(GetCurrentThreadId());
    // The tip as the tree shows it, from the tip's list.
    EXPECT_EQ(FactTable::Tip(facts),
              L"\"a\\r\\nb\"\r\nHANDLE " + handle + L"\r\n(50,60)-(350,260) 300\u00D7200\r\nprocess " +
                  std::to_wstring(GetCurrentProcessId()) + L" wintree_tests.exe\r\nthread " + thread);
    // Another list: its facts of the table, in its order, in the tip's words.
    const FactTable::TipFact told[] = {
        {.jsonKey = "threadId", .before = L"thread "},
        {.jsonKey = "className", .before = L"class "},
        {.jsonKey = "processImage", .sameLine = true},
        {.jsonKey = "handle"},
    };
    // Four facts make three lines: `sameLine` puts the image after the class name with a space
    // between. The image appears as a bare file name, though the facts hold its full path, and the
    // handle has no words before it.
    EXPECT_EQ(FactTable::Tip(facts, told), L"thread " + thread + L"\r\nclass \"" +
                                               base::WidenAscii(fixture::ClassName()) + L"\" wintree_tests.exe\r\n" +
                                               handle);
}
