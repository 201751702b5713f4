#include "core/StyleNames.h"

#include "base/Numbers.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace StyleNames {

namespace {

// A row is the system headers' own constant, named as the headers spell it,
// so that no number is typed twice: a flag, a value of a field (with the
// field's mask), or a value named only when the style's bits under ifMask
// are ifValue. A number is typed only where the headers that this program
// is built with do not give the name (each such row says why).
// clang-format off
#define NAMED(name) Entry{#name, static_cast<DWORD>(name)}
#define NAMED_IN(name, mask) Entry{#name, static_cast<DWORD>(name), static_cast<DWORD>(mask)}
#define NAMED_IF(name, ifMask, ifValue) \
    Entry{#name, static_cast<DWORD>(name), 0, static_cast<DWORD>(ifMask), static_cast<DWORD>(ifValue)}
// clang-format on

// A child window's style; a top-level window's.
constexpr Entry ForChild(Entry entry)
{
    return {entry.name, entry.value, entry.mask, WS_CHILD, WS_CHILD};
}
constexpr Entry ForTop(Entry entry)
{
    return {entry.name, entry.value, entry.mask, WS_CHILD, 0};
}

const std::vector<Entry> kWindow{
    // WS_OVERLAPPED is 0: neither a pop-up nor a child.
    NAMED_IN(WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW | WS_POPUP | WS_CHILD),
    NAMED(WS_POPUPWINDOW),
    NAMED(WS_CAPTION),
    NAMED_IN(WS_OVERLAPPED, WS_POPUP | WS_CHILD),
    NAMED(WS_POPUP),
    NAMED(WS_CHILD),
    NAMED(WS_MINIMIZE),
    NAMED(WS_VISIBLE),
    NAMED(WS_DISABLED),
    NAMED(WS_CLIPSIBLINGS),
    NAMED(WS_CLIPCHILDREN),
    NAMED(WS_MAXIMIZE),
    NAMED(WS_BORDER),
    NAMED(WS_DLGFRAME),
    NAMED(WS_VSCROLL),
    NAMED(WS_HSCROLL),
    NAMED(WS_SYSMENU),
    NAMED(WS_THICKFRAME),
    ForChild(NAMED(WS_GROUP)),
    ForChild(NAMED(WS_TABSTOP)),
    ForTop(NAMED(WS_MINIMIZEBOX)),
    ForTop(NAMED(WS_MAXIMIZEBOX)),
};

const std::vector<Entry> kExtended{
    NAMED(WS_EX_OVERLAPPEDWINDOW),
    NAMED(WS_EX_PALETTEWINDOW),
    NAMED(WS_EX_DLGMODALFRAME),
    NAMED(WS_EX_NOPARENTNOTIFY),
    NAMED(WS_EX_TOPMOST),
    NAMED(WS_EX_ACCEPTFILES),
    NAMED(WS_EX_TRANSPARENT),
    NAMED(WS_EX_MDICHILD),
    NAMED(WS_EX_TOOLWINDOW),
    NAMED(WS_EX_WINDOWEDGE),
    NAMED(WS_EX_CLIENTEDGE),
    NAMED(WS_EX_CONTEXTHELP),
    NAMED(WS_EX_RIGHT),
    NAMED(WS_EX_RTLREADING),
    NAMED(WS_EX_LEFTSCROLLBAR),
    NAMED(WS_EX_CONTROLPARENT),
    NAMED(WS_EX_STATICEDGE),
    NAMED(WS_EX_APPWINDOW),
    NAMED(WS_EX_LAYERED),
    NAMED(WS_EX_NOINHERITLAYOUT),
    {"WS_EX_NOREDIRECTIONBITMAP", 0x00200000}, // winuser.h: only from WINVER 0x0602, above our 0x0601
    NAMED(WS_EX_LAYOUTRTL),
    NAMED(WS_EX_COMPOSITED),
    NAMED(WS_EX_NOACTIVATE),
};

const std::vector<Entry> kClass{
    NAMED(CS_VREDRAW),         NAMED(CS_HREDRAW),         NAMED(CS_DBLCLKS),     NAMED(CS_OWNDC),
    NAMED(CS_CLASSDC),         NAMED(CS_PARENTDC),        NAMED(CS_NOCLOSE),     NAMED(CS_SAVEBITS),
    NAMED(CS_BYTEALIGNCLIENT), NAMED(CS_BYTEALIGNWINDOW), NAMED(CS_GLOBALCLASS), NAMED(CS_IME),
    NAMED(CS_DROPSHADOW),
};

const std::vector<Entry> kButton{
    NAMED_IN(BS_PUSHBUTTON, BS_TYPEMASK),
    NAMED_IN(BS_DEFPUSHBUTTON, BS_TYPEMASK),
    NAMED_IN(BS_CHECKBOX, BS_TYPEMASK),
    NAMED_IN(BS_AUTOCHECKBOX, BS_TYPEMASK),
    NAMED_IN(BS_RADIOBUTTON, BS_TYPEMASK),
    NAMED_IN(BS_3STATE, BS_TYPEMASK),
    NAMED_IN(BS_AUTO3STATE, BS_TYPEMASK),
    NAMED_IN(BS_GROUPBOX, BS_TYPEMASK),
    NAMED_IN(BS_USERBUTTON, BS_TYPEMASK),
    NAMED_IN(BS_AUTORADIOBUTTON, BS_TYPEMASK),
    NAMED_IN(BS_PUSHBOX, BS_TYPEMASK),
    NAMED_IN(BS_OWNERDRAW, BS_TYPEMASK),
    NAMED_IN(BS_SPLITBUTTON, BS_TYPEMASK),
    NAMED_IN(BS_DEFSPLITBUTTON, BS_TYPEMASK),
    NAMED_IN(BS_COMMANDLINK, BS_TYPEMASK),
    NAMED_IN(BS_DEFCOMMANDLINK, BS_TYPEMASK),
    NAMED(BS_LEFTTEXT),
    NAMED(BS_ICON),
    NAMED(BS_BITMAP),
    NAMED_IN(BS_CENTER, BS_CENTER),
    NAMED_IN(BS_LEFT, BS_CENTER),
    NAMED_IN(BS_RIGHT, BS_CENTER),
    NAMED_IN(BS_VCENTER, BS_VCENTER),
    NAMED_IN(BS_TOP, BS_VCENTER),
    NAMED_IN(BS_BOTTOM, BS_VCENTER),
    NAMED(BS_PUSHLIKE),
    NAMED(BS_MULTILINE),
    NAMED(BS_NOTIFY),
    NAMED(BS_FLAT),
};

// The edit control's styles, which rich edit controls share in part. The
// alignment is a field of two bits, which no header names.
constexpr DWORD kEditAlign = ES_CENTER | ES_RIGHT;
#define WINTREE_EDIT_STYLES                                                                                            \
    NAMED_IN(ES_LEFT, kEditAlign), NAMED_IN(ES_CENTER, kEditAlign), NAMED_IN(ES_RIGHT, kEditAlign),                    \
        NAMED(ES_MULTILINE), NAMED(ES_UPPERCASE), NAMED(ES_LOWERCASE), NAMED(ES_PASSWORD), NAMED(ES_AUTOVSCROLL),      \
        NAMED(ES_AUTOHSCROLL), NAMED(ES_NOHIDESEL), NAMED(ES_OEMCONVERT), NAMED(ES_READONLY), NAMED(ES_WANTRETURN)

const std::vector<Entry> kEdit{WINTREE_EDIT_STYLES, NAMED(ES_NUMBER)};
const std::vector<Entry> kRichEdit{WINTREE_EDIT_STYLES, NAMED(ES_DISABLENOSCROLL), NAMED(ES_SUNKEN), NAMED(ES_SAVESEL)};
#undef WINTREE_EDIT_STYLES

const std::vector<Entry> kStatic{
    NAMED_IN(SS_LEFT, SS_TYPEMASK),
    NAMED_IN(SS_CENTER, SS_TYPEMASK),
    NAMED_IN(SS_RIGHT, SS_TYPEMASK),
    NAMED_IN(SS_ICON, SS_TYPEMASK),
    NAMED_IN(SS_BLACKRECT, SS_TYPEMASK),
    NAMED_IN(SS_GRAYRECT, SS_TYPEMASK),
    NAMED_IN(SS_WHITERECT, SS_TYPEMASK),
    NAMED_IN(SS_BLACKFRAME, SS_TYPEMASK),
    NAMED_IN(SS_GRAYFRAME, SS_TYPEMASK),
    NAMED_IN(SS_WHITEFRAME, SS_TYPEMASK),
    NAMED_IN(SS_USERITEM, SS_TYPEMASK),
    NAMED_IN(SS_SIMPLE, SS_TYPEMASK),
    NAMED_IN(SS_LEFTNOWORDWRAP, SS_TYPEMASK),
    NAMED_IN(SS_OWNERDRAW, SS_TYPEMASK),
    NAMED_IN(SS_BITMAP, SS_TYPEMASK),
    NAMED_IN(SS_ENHMETAFILE, SS_TYPEMASK),
    NAMED_IN(SS_ETCHEDHORZ, SS_TYPEMASK),
    NAMED_IN(SS_ETCHEDVERT, SS_TYPEMASK),
    NAMED_IN(SS_ETCHEDFRAME, SS_TYPEMASK),
    NAMED(SS_REALSIZECONTROL),
    NAMED(SS_NOPREFIX),
    NAMED(SS_NOTIFY),
    NAMED(SS_CENTERIMAGE),
    NAMED(SS_RIGHTJUST),
    NAMED(SS_REALSIZEIMAGE),
    NAMED(SS_SUNKEN),
    NAMED(SS_EDITCONTROL),
    NAMED_IN(SS_ENDELLIPSIS, SS_ELLIPSISMASK),
    NAMED_IN(SS_PATHELLIPSIS, SS_ELLIPSISMASK),
    NAMED_IN(SS_WORDELLIPSIS, SS_ELLIPSISMASK),
};

const std::vector<Entry> kListBox{
    NAMED(LBS_STANDARD),
    NAMED(LBS_NOTIFY),
    NAMED(LBS_SORT),
    NAMED(LBS_NOREDRAW),
    NAMED(LBS_MULTIPLESEL),
    NAMED(LBS_OWNERDRAWFIXED),
    NAMED(LBS_OWNERDRAWVARIABLE),
    NAMED(LBS_HASSTRINGS),
    NAMED(LBS_USETABSTOPS),
    NAMED(LBS_NOINTEGRALHEIGHT),
    NAMED(LBS_MULTICOLUMN),
    NAMED(LBS_WANTKEYBOARDINPUT),
    NAMED(LBS_EXTENDEDSEL),
    NAMED(LBS_DISABLENOSCROLL),
    NAMED(LBS_NODATA),
    NAMED(LBS_NOSEL),
    NAMED(LBS_COMBOBOX),
};

// The combo box's type, a field of two bits that no header names
// (CBS_DROPDOWNLIST is both).
constexpr DWORD kComboType = CBS_SIMPLE | CBS_DROPDOWN;

const std::vector<Entry> kComboBox{
    NAMED_IN(CBS_SIMPLE, kComboType),
    NAMED_IN(CBS_DROPDOWN, kComboType),
    NAMED_IN(CBS_DROPDOWNLIST, kComboType),
    NAMED(CBS_OWNERDRAWFIXED),
    NAMED(CBS_OWNERDRAWVARIABLE),
    NAMED(CBS_AUTOHSCROLL),
    NAMED(CBS_OEMCONVERT),
    NAMED(CBS_SORT),
    NAMED(CBS_HASSTRINGS),
    NAMED(CBS_NOINTEGRALHEIGHT),
    NAMED(CBS_DISABLENOSCROLL),
    NAMED(CBS_UPPERCASE),
    NAMED(CBS_LOWERCASE),
};

const std::vector<Entry> kScrollBar{
    NAMED_IN(SBS_HORZ, SBS_VERT),
    NAMED_IN(SBS_VERT, SBS_VERT),
    NAMED(SBS_SIZEBOX),
    NAMED(SBS_SIZEGRIP),
    // The alignment bits name the edge that the bar's direction gives them.
    NAMED_IF(SBS_TOPALIGN, SBS_VERT, 0),
    NAMED_IF(SBS_LEFTALIGN, SBS_VERT, SBS_VERT),
    NAMED_IF(SBS_BOTTOMALIGN, SBS_VERT, 0),
    NAMED_IF(SBS_RIGHTALIGN, SBS_VERT, SBS_VERT),
};

const std::vector<Entry> kListView{
    NAMED_IN(LVS_ICON, LVS_TYPEMASK),
    NAMED_IN(LVS_REPORT, LVS_TYPEMASK),
    NAMED_IN(LVS_SMALLICON, LVS_TYPEMASK),
    NAMED_IN(LVS_LIST, LVS_TYPEMASK),
    NAMED(LVS_SINGLESEL),
    NAMED(LVS_SHOWSELALWAYS),
    NAMED(LVS_SORTASCENDING),
    NAMED(LVS_SORTDESCENDING),
    NAMED(LVS_SHAREIMAGELISTS),
    NAMED(LVS_NOLABELWRAP),
    NAMED(LVS_AUTOARRANGE),
    NAMED(LVS_EDITLABELS),
    NAMED(LVS_OWNERDRAWFIXED),
    NAMED(LVS_ALIGNLEFT),
    NAMED(LVS_OWNERDATA),
    NAMED(LVS_NOSCROLL),
    NAMED(LVS_NOCOLUMNHEADER),
    NAMED(LVS_NOSORTHEADER),
};

const std::vector<Entry> kTreeView{
    NAMED(TVS_HASBUTTONS),      NAMED(TVS_HASLINES),      NAMED(TVS_LINESATROOT),   NAMED(TVS_EDITLABELS),
    NAMED(TVS_DISABLEDRAGDROP), NAMED(TVS_SHOWSELALWAYS), NAMED(TVS_RTLREADING),    NAMED(TVS_NOTOOLTIPS),
    NAMED(TVS_CHECKBOXES),      NAMED(TVS_TRACKSELECT),   NAMED(TVS_SINGLEEXPAND),  NAMED(TVS_INFOTIP),
    NAMED(TVS_FULLROWSELECT),   NAMED(TVS_NOSCROLL),      NAMED(TVS_NONEVENHEIGHT), NAMED(TVS_NOHSCROLL),
};

const std::vector<Entry> kTabControl{
    NAMED(TCS_SCROLLOPPOSITE),
    NAMED_IF(TCS_BOTTOM, TCS_VERTICAL, 0),
    NAMED_IF(TCS_RIGHT, TCS_VERTICAL, TCS_VERTICAL),
    NAMED(TCS_MULTISELECT),
    NAMED(TCS_FLATBUTTONS),
    NAMED(TCS_FORCEICONLEFT),
    NAMED(TCS_FORCELABELLEFT),
    NAMED(TCS_HOTTRACK),
    NAMED(TCS_VERTICAL),
    NAMED(TCS_BUTTONS),
    NAMED(TCS_MULTILINE),
    NAMED(TCS_FIXEDWIDTH),
    NAMED(TCS_RAGGEDRIGHT),
    NAMED(TCS_FOCUSONBUTTONDOWN),
    NAMED(TCS_OWNERDRAWFIXED),
    NAMED(TCS_TOOLTIPS),
    NAMED(TCS_FOCUSNEVER),
};

const std::vector<Entry> kHeader{
    NAMED(HDS_BUTTONS),   NAMED(HDS_HOTTRACK), NAMED(HDS_HIDDEN),     NAMED(HDS_DRAGDROP), NAMED(HDS_FULLDRAG),
    NAMED(HDS_FILTERBAR), NAMED(HDS_FLAT),     NAMED(HDS_CHECKBOXES), NAMED(HDS_NOSIZING), NAMED(HDS_OVERFLOW),
};

// The styles that the bars of the common controls share. Their edge is a
// field of two bits, which no header names (CCS_BOTTOM is both).
constexpr DWORD kBarAlign = CCS_TOP | CCS_NOMOVEY;
#define WINTREE_BAR_STYLES                                                                                             \
    NAMED_IN(CCS_TOP, kBarAlign), NAMED_IN(CCS_NOMOVEY, kBarAlign), NAMED_IN(CCS_BOTTOM, kBarAlign),                   \
        NAMED(CCS_NORESIZE), NAMED(CCS_NOPARENTALIGN), NAMED(CCS_ADJUSTABLE), NAMED(CCS_NODIVIDER), NAMED(CCS_VERT)

const std::vector<Entry> kToolbar{
    WINTREE_BAR_STYLES,         NAMED(TBSTYLE_TOOLTIPS),     NAMED(TBSTYLE_WRAPABLE),
    NAMED(TBSTYLE_ALTDRAG),     NAMED(TBSTYLE_FLAT),         NAMED(TBSTYLE_LIST),
    NAMED(TBSTYLE_CUSTOMERASE), NAMED(TBSTYLE_REGISTERDROP), NAMED(TBSTYLE_TRANSPARENT),
};

const std::vector<Entry> kStatusBar{WINTREE_BAR_STYLES, NAMED(SBARS_SIZEGRIP), NAMED(SBARS_TOOLTIPS)};
#undef WINTREE_BAR_STYLES

const std::vector<Entry> kProgress{NAMED(PBS_SMOOTH), NAMED(PBS_VERTICAL), NAMED(PBS_MARQUEE),
                                   NAMED(PBS_SMOOTHREVERSE)};

const std::vector<Entry> kTrackbar{
    NAMED(TBS_AUTOTICKS),
    NAMED(TBS_VERT),
    NAMED_IF(TBS_TOP, TBS_VERT, 0),
    NAMED_IF(TBS_LEFT, TBS_VERT, TBS_VERT),
    NAMED(TBS_BOTH),
    NAMED(TBS_NOTICKS),
    NAMED(TBS_ENABLESELRANGE),
    NAMED(TBS_FIXEDLENGTH),
    NAMED(TBS_NOTHUMB),
    NAMED(TBS_TOOLTIPS),
    NAMED(TBS_REVERSED),
    NAMED(TBS_DOWNISLEFT),
    NAMED(TBS_NOTIFYBEFOREMOVE),
    NAMED(TBS_TRANSPARENTBKGND),
};

const std::vector<Entry> kUpDown{
    NAMED(UDS_WRAP),      NAMED(UDS_SETBUDDYINT), NAMED(UDS_ALIGNRIGHT),  NAMED(UDS_ALIGNLEFT), NAMED(UDS_AUTOBUDDY),
    NAMED(UDS_ARROWKEYS), NAMED(UDS_HORZ),        NAMED(UDS_NOTHOUSANDS), NAMED(UDS_HOTTRACK),
};

const std::vector<Entry> kDialog{
    NAMED(DS_SHELLFONT),     NAMED(DS_ABSALIGN),  NAMED(DS_SYSMODAL), NAMED(DS_3DLOOK),      NAMED(DS_FIXEDSYS),
    NAMED(DS_NOFAILCREATE),  NAMED(DS_LOCALEDIT), NAMED(DS_SETFONT),  NAMED(DS_MODALFRAME),  NAMED(DS_NOIDLEMSG),
    NAMED(DS_SETFOREGROUND), NAMED(DS_CONTROL),   NAMED(DS_CENTER),   NAMED(DS_CENTERMOUSE), NAMED(DS_CONTEXTHELP),
};

#undef NAMED_IF
#undef NAMED_IN
#undef NAMED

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
DWORD NameInto(DWORD value, const std::vector<Entry>& table, DWORD style, DWORD named, std::vector<std::string>& names)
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

void BitsInto(const std::vector<Entry>& table, DWORD style, std::vector<Bit>& bits)
{
    for (const Entry& entry : table) {
        const bool oneBit = entry.value != 0 && (entry.value & (entry.value - 1)) == 0 &&
                            (entry.mask == 0 || entry.mask == entry.value);
        if (!oneBit || (style & entry.ifMask) != entry.ifValue)
            continue;
        if (std::none_of(bits.begin(), bits.end(), [&](const Bit& taken) { return taken.bit == entry.value; }))
            bits.push_back({entry.name, entry.value});
    }
}

} // namespace

std::vector<Bit> WindowStyleBits(DWORD style, std::wstring_view className)
{
    std::vector<Bit> bits;
    BitsInto(ClassTable(className), style, bits);
    BitsInto(kWindow, style, bits);
    return bits;
}

std::vector<Bit> ExStyleBits()
{
    std::vector<Bit> bits;
    BitsInto(kExtended, 0, bits);
    return bits;
}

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
