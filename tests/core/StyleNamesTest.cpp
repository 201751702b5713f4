// Style values named by the tables, for every class that has a table: flags,
// fields whose value 0 has a name, combined names before their parts, bits
// that depend on the window's kind, and bits no name covers kept as hex.

#include "core/StyleNames.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

struct Case {
    const char* what;
    const char* className; // "" for a class without a table of its own
    DWORD style;
    Names expected;
};

} // namespace

TEST(StyleNames, WindowStylesByClassOnWine)
{
    const Case cases[] = {
        {"a top-level window: the combination, not its parts",
         "",
         WS_OVERLAPPEDWINDOW | WS_VISIBLE,
         {"WS_OVERLAPPEDWINDOW", "WS_VISIBLE"}},
        {"a combination only partly set names its parts",
         "",
         WS_CAPTION | WS_SYSMENU,
         {"WS_CAPTION", "WS_OVERLAPPED", "WS_SYSMENU"}},
        {"no bit at all: an overlapped window", "", 0, {"WS_OVERLAPPED"}},
        {"a pop-up window", "", WS_POPUPWINDOW | WS_CAPTION, {"WS_POPUPWINDOW", "WS_DLGFRAME"}},
        {"a child: group and tab stop, not minimize and maximize boxes",
         "",
         WS_CHILD | WS_GROUP | WS_TABSTOP,
         {"WS_CHILD", "WS_GROUP", "WS_TABSTOP"}},
        {"a top-level: minimize and maximize boxes",
         "",
         WS_POPUP | 0x00030000,
         {"WS_POPUP", "WS_MINIMIZEBOX", "WS_MAXIMIZEBOX"}},
        {"low bits of a class without a table are kept as hex",
         "SomeClass",
         WS_CHILD | 0x1234,
         {"WS_CHILD", "0x00001234"}},
        {"push button: a field value of 0 has a name", "Button", WS_CHILD, {"BS_PUSHBUTTON", "WS_CHILD"}},
        {"button: a bit no name covers",
         "button",
         WS_CHILD | BS_AUTOCHECKBOX | BS_CENTER | 0x10,
         {"BS_AUTOCHECKBOX", "BS_CENTER", "WS_CHILD", "0x00000010"}},
        {"edit",
         "Edit",
         WS_CHILD | ES_MULTILINE | ES_RIGHT | ES_NUMBER | 0x200,
         {"ES_RIGHT", "ES_MULTILINE", "ES_NUMBER", "WS_CHILD", "0x00000200"}},
        {"static",
         "Static",
         WS_CHILD | SS_ETCHEDHORZ | SS_NOTIFY | SS_WORDELLIPSIS | 0x20,
         {"SS_ETCHEDHORZ", "SS_NOTIFY", "SS_WORDELLIPSIS", "WS_CHILD", "0x00000020"}},
        {"list box: the standard combination", "ListBox", WS_CHILD | LBS_STANDARD, {"LBS_STANDARD", "WS_CHILD"}},
        {"combo box",
         "ComboBox",
         WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT | 0x1000,
         {"CBS_DROPDOWNLIST", "CBS_SORT", "WS_CHILD", "0x00001000"}},
        {"scroll bar: alignment named by the direction",
         "ScrollBar",
         WS_CHILD | SBS_VERT | SBS_LEFTALIGN | 0x20,
         {"SBS_VERT", "SBS_LEFTALIGN", "WS_CHILD", "0x00000020"}},
        {"scroll bar, horizontal", "ScrollBar", WS_CHILD | SBS_TOPALIGN, {"SBS_HORZ", "SBS_TOPALIGN", "WS_CHILD"}},
        {"list view",
         "SysListView32",
         WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER,
         {"LVS_REPORT", "LVS_SINGLESEL", "LVS_NOSORTHEADER", "WS_CHILD"}},
        {"tree view",
         "SysTreeView32",
         WS_CHILD | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT,
         {"TVS_HASBUTTONS", "TVS_HASLINES", "TVS_LINESATROOT", "WS_CHILD"}},
        {"tab control, vertical",
         "SysTabControl32",
         WS_CHILD | TCS_VERTICAL | TCS_RIGHT,
         {"TCS_RIGHT", "TCS_VERTICAL", "WS_CHILD"}},
        {"header", "SysHeader32", WS_CHILD | HDS_BUTTONS | 0x1, {"HDS_BUTTONS", "WS_CHILD", "0x00000001"}},
        {"toolbar: the bars' common styles",
         "ToolbarWindow32",
         WS_CHILD | CCS_BOTTOM | TBSTYLE_FLAT | 0x10,
         {"CCS_BOTTOM", "TBSTYLE_FLAT", "WS_CHILD", "0x00000010"}},
        {"status bar",
         "msctls_statusbar32",
         WS_CHILD | SBARS_SIZEGRIP | CCS_NODIVIDER,
         {"CCS_NODIVIDER", "SBARS_SIZEGRIP", "WS_CHILD"}},
        {"progress bar", "msctls_progress32", WS_CHILD | PBS_SMOOTH | 0x2, {"PBS_SMOOTH", "WS_CHILD", "0x00000002"}},
        {"trackbar, vertical",
         "msctls_trackbar32",
         WS_CHILD | TBS_VERT | TBS_LEFT | TBS_AUTOTICKS,
         {"TBS_AUTOTICKS", "TBS_VERT", "TBS_LEFT", "WS_CHILD"}},
        {"up-down",
         "msctls_updown32",
         WS_CHILD | UDS_ARROWKEYS | UDS_ALIGNRIGHT | 0x200,
         {"UDS_ALIGNRIGHT", "UDS_ARROWKEYS", "WS_CHILD", "0x00000200"}},
        {"rich edit: any version",
         "RICHEDIT50W",
         WS_CHILD | ES_MULTILINE | 0x8000 /* ES_SAVESEL */,
         {"ES_LEFT", "ES_MULTILINE", "ES_SAVESEL", "WS_CHILD"}},
        {"dialog: the shell font combination",
         "#32770",
         WS_POPUP | WS_CAPTION | DS_SHELLFONT | DS_MODALFRAME,
         {"DS_SHELLFONT", "DS_MODALFRAME", "WS_CAPTION", "WS_POPUP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StyleNames::WindowStyle(c.style, std::string_view(c.className)), c.expected);
        const std::string narrow = c.className;
        EXPECT_EQ(StyleNames::WindowStyle(c.style, std::wstring(narrow.begin(), narrow.end())), c.expected);
    }
}

TEST(StyleNames, ExtendedAndClassStylesOnWine)
{
    EXPECT_EQ(StyleNames::ExStyle(WS_EX_OVERLAPPEDWINDOW | WS_EX_TOPMOST),
              (Names{"WS_EX_OVERLAPPEDWINDOW", "WS_EX_TOPMOST"}));
    EXPECT_EQ(StyleNames::ExStyle(WS_EX_CLIENTEDGE | 0x800), (Names{"WS_EX_CLIENTEDGE", "0x00000800"}));
    EXPECT_EQ(StyleNames::ExStyle(0), Names{});
    EXPECT_EQ(StyleNames::ClassStyle(CS_DBLCLKS | CS_HREDRAW | 0x100),
              (Names{"CS_HREDRAW", "CS_DBLCLKS", "0x00000100"}));
    EXPECT_EQ(StyleNames::Join({"A", "B", "0x00000010"}), "A | B | 0x00000010");
    EXPECT_EQ(StyleNames::Join({}), "0");
}
