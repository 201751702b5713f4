#include "core/StyleNames.h"

#include "base/Numbers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace StyleNames {

namespace {

// A child window's style; a top-level window's.
constexpr DWORD kChild = 0x40000000;
constexpr Entry ForChild(const char* name, DWORD value) { return {name, value, 0, kChild, kChild}; }
constexpr Entry ForTop(const char* name, DWORD value) { return {name, value, 0, kChild, 0}; }

const std::vector<Entry> kWindow{
    // WS_OVERLAPPED is 0: neither a pop-up nor a child.
    {"WS_OVERLAPPEDWINDOW", 0x00CF0000, 0xC0CF0000},
    {"WS_POPUPWINDOW", 0x80880000},
    {"WS_CAPTION", 0x00C00000},
    {"WS_OVERLAPPED", 0, 0xC0000000},
    {"WS_POPUP", 0x80000000},
    {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000},
    {"WS_VISIBLE", 0x10000000},
    {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_CLIPCHILDREN", 0x02000000},
    {"WS_MAXIMIZE", 0x01000000},
    {"WS_BORDER", 0x00800000},
    {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000},
    {"WS_HSCROLL", 0x00100000},
    {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000},
    ForChild("WS_GROUP", 0x00020000),
    ForChild("WS_TABSTOP", 0x00010000),
    ForTop("WS_MINIMIZEBOX", 0x00020000),
    ForTop("WS_MAXIMIZEBOX", 0x00010000),
};

const std::vector<Entry> kExtended{
    {"WS_EX_OVERLAPPEDWINDOW", 0x00000300},
    {"WS_EX_PALETTEWINDOW", 0x00000188},
    {"WS_EX_DLGMODALFRAME", 0x00000001},
    {"WS_EX_NOPARENTNOTIFY", 0x00000004},
    {"WS_EX_TOPMOST", 0x00000008},
    {"WS_EX_ACCEPTFILES", 0x00000010},
    {"WS_EX_TRANSPARENT", 0x00000020},
    {"WS_EX_MDICHILD", 0x00000040},
    {"WS_EX_TOOLWINDOW", 0x00000080},
    {"WS_EX_WINDOWEDGE", 0x00000100},
    {"WS_EX_CLIENTEDGE", 0x00000200},
    {"WS_EX_CONTEXTHELP", 0x00000400},
    {"WS_EX_RIGHT", 0x00001000},
    {"WS_EX_RTLREADING", 0x00002000},
    {"WS_EX_LEFTSCROLLBAR", 0x00004000},
    {"WS_EX_CONTROLPARENT", 0x00010000},
    {"WS_EX_STATICEDGE", 0x00020000},
    {"WS_EX_APPWINDOW", 0x00040000},
    {"WS_EX_LAYERED", 0x00080000},
    {"WS_EX_NOINHERITLAYOUT", 0x00100000},
    {"WS_EX_NOREDIRECTIONBITMAP", 0x00200000},
    {"WS_EX_LAYOUTRTL", 0x00400000},
    {"WS_EX_COMPOSITED", 0x02000000},
    {"WS_EX_NOACTIVATE", 0x08000000},
};

const std::vector<Entry> kClass{
    {"CS_VREDRAW", 0x0001},       {"CS_HREDRAW", 0x0002},         {"CS_DBLCLKS", 0x0008},
    {"CS_OWNDC", 0x0020},         {"CS_CLASSDC", 0x0040},         {"CS_PARENTDC", 0x0080},
    {"CS_NOCLOSE", 0x0200},       {"CS_SAVEBITS", 0x0800},        {"CS_BYTEALIGNCLIENT", 0x1000},
    {"CS_BYTEALIGNWINDOW", 0x2000}, {"CS_GLOBALCLASS", 0x4000},   {"CS_IME", 0x00010000},
    {"CS_DROPSHADOW", 0x00020000},
};

const std::vector<Entry> kButton{
    {"BS_PUSHBUTTON", 0x0, 0xF},      {"BS_DEFPUSHBUTTON", 0x1, 0xF},   {"BS_CHECKBOX", 0x2, 0xF},
    {"BS_AUTOCHECKBOX", 0x3, 0xF},    {"BS_RADIOBUTTON", 0x4, 0xF},     {"BS_3STATE", 0x5, 0xF},
    {"BS_AUTO3STATE", 0x6, 0xF},      {"BS_GROUPBOX", 0x7, 0xF},        {"BS_USERBUTTON", 0x8, 0xF},
    {"BS_AUTORADIOBUTTON", 0x9, 0xF}, {"BS_PUSHBOX", 0xA, 0xF},         {"BS_OWNERDRAW", 0xB, 0xF},
    {"BS_SPLITBUTTON", 0xC, 0xF},     {"BS_DEFSPLITBUTTON", 0xD, 0xF},  {"BS_COMMANDLINK", 0xE, 0xF},
    {"BS_DEFCOMMANDLINK", 0xF, 0xF},  {"BS_LEFTTEXT", 0x20},            {"BS_ICON", 0x40},
    {"BS_BITMAP", 0x80},              {"BS_CENTER", 0x300, 0x300},      {"BS_LEFT", 0x100, 0x300},
    {"BS_RIGHT", 0x200, 0x300},       {"BS_VCENTER", 0xC00, 0xC00},     {"BS_TOP", 0x400, 0xC00},
    {"BS_BOTTOM", 0x800, 0xC00},      {"BS_PUSHLIKE", 0x1000},          {"BS_MULTILINE", 0x2000},
    {"BS_NOTIFY", 0x4000},            {"BS_FLAT", 0x8000},
};

// The edit control's styles, which rich edit controls share in part.
#define WINTREE_EDIT_STYLES                                                                                \
    {"ES_LEFT", 0x0, 0x3}, {"ES_CENTER", 0x1, 0x3}, {"ES_RIGHT", 0x2, 0x3}, {"ES_MULTILINE", 0x4},         \
        {"ES_UPPERCASE", 0x8}, {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40},    \
        {"ES_AUTOHSCROLL", 0x80}, {"ES_NOHIDESEL", 0x100}, {"ES_OEMCONVERT", 0x400}, {"ES_READONLY", 0x800}, \
        {"ES_WANTRETURN", 0x1000}

const std::vector<Entry> kEdit{WINTREE_EDIT_STYLES, {"ES_NUMBER", 0x2000}};
const std::vector<Entry> kRichEdit{WINTREE_EDIT_STYLES, {"ES_DISABLENOSCROLL", 0x2000}, {"ES_SUNKEN", 0x4000},
                                   {"ES_SAVESEL", 0x8000}};
#undef WINTREE_EDIT_STYLES

const std::vector<Entry> kStatic{
    {"SS_LEFT", 0x00, 0x1F},          {"SS_CENTER", 0x01, 0x1F},       {"SS_RIGHT", 0x02, 0x1F},
    {"SS_ICON", 0x03, 0x1F},          {"SS_BLACKRECT", 0x04, 0x1F},    {"SS_GRAYRECT", 0x05, 0x1F},
    {"SS_WHITERECT", 0x06, 0x1F},     {"SS_BLACKFRAME", 0x07, 0x1F},   {"SS_GRAYFRAME", 0x08, 0x1F},
    {"SS_WHITEFRAME", 0x09, 0x1F},    {"SS_USERITEM", 0x0A, 0x1F},     {"SS_SIMPLE", 0x0B, 0x1F},
    {"SS_LEFTNOWORDWRAP", 0x0C, 0x1F}, {"SS_OWNERDRAW", 0x0D, 0x1F},   {"SS_BITMAP", 0x0E, 0x1F},
    {"SS_ENHMETAFILE", 0x0F, 0x1F},   {"SS_ETCHEDHORZ", 0x10, 0x1F},   {"SS_ETCHEDVERT", 0x11, 0x1F},
    {"SS_ETCHEDFRAME", 0x12, 0x1F},   {"SS_REALSIZECONTROL", 0x40},    {"SS_NOPREFIX", 0x80},
    {"SS_NOTIFY", 0x100},             {"SS_CENTERIMAGE", 0x200},       {"SS_RIGHTJUST", 0x400},
    {"SS_REALSIZEIMAGE", 0x800},      {"SS_SUNKEN", 0x1000},           {"SS_EDITCONTROL", 0x2000},
    {"SS_ENDELLIPSIS", 0x4000, 0xC000}, {"SS_PATHELLIPSIS", 0x8000, 0xC000}, {"SS_WORDELLIPSIS", 0xC000, 0xC000},
};

const std::vector<Entry> kListBox{
    {"LBS_STANDARD", 0x00A00003},   {"LBS_NOTIFY", 0x1},           {"LBS_SORT", 0x2},
    {"LBS_NOREDRAW", 0x4},          {"LBS_MULTIPLESEL", 0x8},      {"LBS_OWNERDRAWFIXED", 0x10},
    {"LBS_OWNERDRAWVARIABLE", 0x20}, {"LBS_HASSTRINGS", 0x40},     {"LBS_USETABSTOPS", 0x80},
    {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_MULTICOLUMN", 0x200},   {"LBS_WANTKEYBOARDINPUT", 0x400},
    {"LBS_EXTENDEDSEL", 0x800},     {"LBS_DISABLENOSCROLL", 0x1000}, {"LBS_NODATA", 0x2000},
    {"LBS_NOSEL", 0x4000},          {"LBS_COMBOBOX", 0x8000},
};

const std::vector<Entry> kComboBox{
    {"CBS_SIMPLE", 0x1, 0x3},        {"CBS_DROPDOWN", 0x2, 0x3},      {"CBS_DROPDOWNLIST", 0x3, 0x3},
    {"CBS_OWNERDRAWFIXED", 0x10},    {"CBS_OWNERDRAWVARIABLE", 0x20}, {"CBS_AUTOHSCROLL", 0x40},
    {"CBS_OEMCONVERT", 0x80},        {"CBS_SORT", 0x100},             {"CBS_HASSTRINGS", 0x200},
    {"CBS_NOINTEGRALHEIGHT", 0x400}, {"CBS_DISABLENOSCROLL", 0x800},  {"CBS_UPPERCASE", 0x2000},
    {"CBS_LOWERCASE", 0x4000},
};

const std::vector<Entry> kScrollBar{
    {"SBS_HORZ", 0x0, 0x1},
    {"SBS_VERT", 0x1, 0x1},
    {"SBS_SIZEBOX", 0x8},
    {"SBS_SIZEGRIP", 0x10},
    // The alignment bits name the edge that the bar's direction gives them.
    {"SBS_TOPALIGN", 0x2, 0, 0x1, 0x0},
    {"SBS_LEFTALIGN", 0x2, 0, 0x1, 0x1},
    {"SBS_BOTTOMALIGN", 0x4, 0, 0x1, 0x0},
    {"SBS_RIGHTALIGN", 0x4, 0, 0x1, 0x1},
};

const std::vector<Entry> kListView{
    {"LVS_ICON", 0x0, 0x3},          {"LVS_REPORT", 0x1, 0x3},         {"LVS_SMALLICON", 0x2, 0x3},
    {"LVS_LIST", 0x3, 0x3},          {"LVS_SINGLESEL", 0x4},           {"LVS_SHOWSELALWAYS", 0x8},
    {"LVS_SORTASCENDING", 0x10},     {"LVS_SORTDESCENDING", 0x20},     {"LVS_SHAREIMAGELISTS", 0x40},
    {"LVS_NOLABELWRAP", 0x80},       {"LVS_AUTOARRANGE", 0x100},       {"LVS_EDITLABELS", 0x200},
    {"LVS_OWNERDRAWFIXED", 0x400},   {"LVS_ALIGNLEFT", 0x800},         {"LVS_OWNERDATA", 0x1000},
    {"LVS_NOSCROLL", 0x2000},        {"LVS_NOCOLUMNHEADER", 0x4000},   {"LVS_NOSORTHEADER", 0x8000},
};

const std::vector<Entry> kTreeView{
    {"TVS_HASBUTTONS", 0x1},      {"TVS_HASLINES", 0x2},       {"TVS_LINESATROOT", 0x4},
    {"TVS_EDITLABELS", 0x8},      {"TVS_DISABLEDRAGDROP", 0x10}, {"TVS_SHOWSELALWAYS", 0x20},
    {"TVS_RTLREADING", 0x40},     {"TVS_NOTOOLTIPS", 0x80},    {"TVS_CHECKBOXES", 0x100},
    {"TVS_TRACKSELECT", 0x200},   {"TVS_SINGLEEXPAND", 0x400}, {"TVS_INFOTIP", 0x800},
    {"TVS_FULLROWSELECT", 0x1000}, {"TVS_NOSCROLL", 0x2000},   {"TVS_NONEVENHEIGHT", 0x4000},
    {"TVS_NOHSCROLL", 0x8000},
};

const std::vector<Entry> kTabControl{
    {"TCS_SCROLLOPPOSITE", 0x1},    {"TCS_BOTTOM", 0x2, 0, 0x80, 0x0}, {"TCS_RIGHT", 0x2, 0, 0x80, 0x80},
    {"TCS_MULTISELECT", 0x4},       {"TCS_FLATBUTTONS", 0x8},         {"TCS_FORCEICONLEFT", 0x10},
    {"TCS_FORCELABELLEFT", 0x20},   {"TCS_HOTTRACK", 0x40},           {"TCS_VERTICAL", 0x80},
    {"TCS_BUTTONS", 0x100},         {"TCS_MULTILINE", 0x200},         {"TCS_FIXEDWIDTH", 0x400},
    {"TCS_RAGGEDRIGHT", 0x800},     {"TCS_FOCUSONBUTTONDOWN", 0x1000}, {"TCS_OWNERDRAWFIXED", 0x2000},
    {"TCS_TOOLTIPS", 0x4000},       {"TCS_FOCUSNEVER", 0x8000},
};

const std::vector<Entry> kHeader{
    {"HDS_BUTTONS", 0x2},     {"HDS_HOTTRACK", 0x4},    {"HDS_HIDDEN", 0x8},       {"HDS_DRAGDROP", 0x40},
    {"HDS_FULLDRAG", 0x80},   {"HDS_FILTERBAR", 0x100}, {"HDS_FLAT", 0x200},       {"HDS_CHECKBOXES", 0x400},
    {"HDS_NOSIZING", 0x800},  {"HDS_OVERFLOW", 0x1000},
};

// The styles that the bars of the common controls share.
#define WINTREE_BAR_STYLES                                                                              \
    {"CCS_TOP", 0x1, 0x3}, {"CCS_NOMOVEY", 0x2, 0x3}, {"CCS_BOTTOM", 0x3, 0x3}, {"CCS_NORESIZE", 0x4},  \
        {"CCS_NOPARENTALIGN", 0x8}, {"CCS_ADJUSTABLE", 0x20}, {"CCS_NODIVIDER", 0x40}, {"CCS_VERT", 0x80}

const std::vector<Entry> kToolbar{
    WINTREE_BAR_STYLES,           {"TBSTYLE_TOOLTIPS", 0x100},      {"TBSTYLE_WRAPABLE", 0x200},
    {"TBSTYLE_ALTDRAG", 0x400},   {"TBSTYLE_FLAT", 0x800},          {"TBSTYLE_LIST", 0x1000},
    {"TBSTYLE_CUSTOMERASE", 0x2000}, {"TBSTYLE_REGISTERDROP", 0x4000}, {"TBSTYLE_TRANSPARENT", 0x8000},
};

const std::vector<Entry> kStatusBar{WINTREE_BAR_STYLES, {"SBARS_SIZEGRIP", 0x100}, {"SBARS_TOOLTIPS", 0x800}};
#undef WINTREE_BAR_STYLES

const std::vector<Entry> kProgress{
    {"PBS_SMOOTH", 0x1}, {"PBS_VERTICAL", 0x4}, {"PBS_MARQUEE", 0x8}, {"PBS_SMOOTHREVERSE", 0x10}};

const std::vector<Entry> kTrackbar{
    {"TBS_AUTOTICKS", 0x1},      {"TBS_VERT", 0x2},              {"TBS_TOP", 0x4, 0, 0x2, 0x0},
    {"TBS_LEFT", 0x4, 0, 0x2, 0x2}, {"TBS_BOTH", 0x8},           {"TBS_NOTICKS", 0x10},
    {"TBS_ENABLESELRANGE", 0x20}, {"TBS_FIXEDLENGTH", 0x40},     {"TBS_NOTHUMB", 0x80},
    {"TBS_TOOLTIPS", 0x100},     {"TBS_REVERSED", 0x200},        {"TBS_DOWNISLEFT", 0x400},
    {"TBS_NOTIFYBEFOREMOVE", 0x800}, {"TBS_TRANSPARENTBKGND", 0x1000},
};

const std::vector<Entry> kUpDown{
    {"UDS_WRAP", 0x1},      {"UDS_SETBUDDYINT", 0x2}, {"UDS_ALIGNRIGHT", 0x4}, {"UDS_ALIGNLEFT", 0x8},
    {"UDS_AUTOBUDDY", 0x10}, {"UDS_ARROWKEYS", 0x20}, {"UDS_HORZ", 0x40},      {"UDS_NOTHOUSANDS", 0x80},
    {"UDS_HOTTRACK", 0x100},
};

const std::vector<Entry> kDialog{
    {"DS_SHELLFONT", 0x48},      {"DS_ABSALIGN", 0x1},        {"DS_SYSMODAL", 0x2},     {"DS_3DLOOK", 0x4},
    {"DS_FIXEDSYS", 0x8},        {"DS_NOFAILCREATE", 0x10},   {"DS_LOCALEDIT", 0x20},   {"DS_SETFONT", 0x40},
    {"DS_MODALFRAME", 0x80},     {"DS_NOIDLEMSG", 0x100},     {"DS_SETFOREGROUND", 0x200}, {"DS_CONTROL", 0x400},
    {"DS_CENTER", 0x800},        {"DS_CENTERMOUSE", 0x1000},  {"DS_CONTEXTHELP", 0x2000},
};

const std::vector<Entry> kNone;

struct ClassTableFor {
    const char* className;
    const std::vector<Entry>* table;
    bool prefix; // every class whose name begins so
};

const ClassTableFor kClassTables[]{
    {"Button", &kButton, false},
    {"Edit", &kEdit, false},
    {"Static", &kStatic, false},
    {"ListBox", &kListBox, false},
    {"ComboLBox", &kListBox, false},
    {"ComboBox", &kComboBox, false},
    {"ScrollBar", &kScrollBar, false},
    {"SysListView32", &kListView, false},
    {"SysTreeView32", &kTreeView, false},
    {"SysTabControl32", &kTabControl, false},
    {"SysHeader32", &kHeader, false},
    {"ToolbarWindow32", &kToolbar, false},
    {"msctls_statusbar32", &kStatusBar, false},
    {"msctls_progress32", &kProgress, false},
    {"msctls_trackbar32", &kTrackbar, false},
    {"msctls_updown32", &kUpDown, false},
    {"RichEdit", &kRichEdit, true},
    {"#32770", &kDialog, false},
};

wchar_t Lower(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

template <class CharView>
const std::vector<Entry>& TableFor(CharView className)
{
    for (const ClassTableFor& candidate : kClassTables) {
        const std::string_view name = candidate.className;
        if (className.size() < name.size() || (!candidate.prefix && className.size() != name.size()))
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = Lower(static_cast<wchar_t>(className[i])) == Lower(static_cast<wchar_t>(name[i]));
        if (same)
            return *candidate.table;
    }
    return kNone;
}

// Names by `table` into `names`; returns the bits named.
DWORD NameInto(DWORD value, const std::vector<Entry>& table, DWORD style, DWORD named,
               std::vector<std::string>& names)
{
    for (const Entry& entry : table) {
        const DWORD mask = entry.mask ? entry.mask : entry.value;
        if (mask == 0 || (mask & named) != 0 || (value & mask) != entry.value)
            continue;
        if ((style & entry.ifMask) != entry.ifValue)
            continue;
        names.emplace_back(entry.name);
        named |= mask;
    }
    return named;
}

std::vector<std::string> Finish(DWORD value, DWORD named, std::vector<std::string> names)
{
    if (const DWORD rest = value & ~named)
        names.push_back(base::StyleBits(rest));
    return names;
}

} // namespace

const std::vector<Entry>& ClassTable(std::string_view className)
{
    return TableFor(className);
}

const std::vector<Entry>& ClassTable(std::wstring_view className)
{
    return TableFor(className);
}

std::vector<std::string> Name(DWORD value, const std::vector<Entry>& table, DWORD style)
{
    std::vector<std::string> names;
    const DWORD named = NameInto(value, table, style, 0, names);
    return Finish(value, named, std::move(names));
}

namespace {

std::vector<std::string> NameWindowStyle(DWORD style, const std::vector<Entry>& classTable)
{
    std::vector<std::string> names;
    DWORD named = NameInto(style, classTable, style, 0, names);
    named = NameInto(style, kWindow, style, named, names);
    return Finish(style, named, std::move(names));
}

} // namespace

std::vector<std::string> WindowStyle(DWORD style, std::string_view className)
{
    return NameWindowStyle(style, ClassTable(className));
}

std::vector<std::string> WindowStyle(DWORD style, std::wstring_view className)
{
    return NameWindowStyle(style, ClassTable(className));
}

std::vector<std::string> ExStyle(DWORD exStyle)
{
    return Name(exStyle, kExtended, exStyle);
}

std::vector<std::string> ClassStyle(DWORD classStyle)
{
    return Name(classStyle, kClass, classStyle);
}

namespace {

const Entry* FindIn(std::string_view name, const std::vector<Entry>& table)
{
    for (const Entry& entry : table) {
        const std::string_view entryName = entry.name;
        if (entryName.size() == name.size() &&
            std::equal(name.begin(), name.end(), entryName.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
            }))
            return &entry;
    }
    return nullptr;
}

} // namespace

const Entry* FindWindowStyle(std::string_view name, std::wstring_view className)
{
    if (const Entry* entry = FindIn(name, ClassTable(className)))
        return entry;
    return FindIn(name, kWindow);
}

const Entry* FindExStyle(std::string_view name)
{
    return FindIn(name, kExtended);
}

std::string Join(const std::vector<std::string>& names)
{
    if (names.empty())
        return "0";
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty())
            text += " | ";
        text += name;
    }
    return text;
}

} // namespace StyleNames
