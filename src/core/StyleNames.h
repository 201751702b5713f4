#pragma once
// The names of style bits: window styles (WS_), extended window styles
// (WS_EX_), class styles (CS_) and the styles of the standard control classes
// and of dialogs (BS_, ES_, SS_, LBS_, CBS_, SBS_, LVS_, TVS_, TCS_, HDS_,
// TBSTYLE_, SBARS_, PBS_, TBS_, UDS_, CCS_, DS_), as tables of data in
// StyleNames.cpp.
//
// How a value is named (the rule every table follows):
//   - Each entry is a name, the value it stands for and the bits it decides
//     (its mask). A flag decides its own bits. A field (BS_TYPEMASK, the
//     alignment of a static...) decides the field's bits, so a field value
//     of 0 has a name too (BS_PUSHBUTTON, ES_LEFT, SS_LEFT).
//   - Entries are tried in table order. One matches when the value's bits
//     under its mask equal its value and none of those bits has been named
//     yet; its mask's bits are then named. An entry may also ask something of
//     the window's style: that it be a child's (WS_TABSTOP, WS_GROUP) or not
//     (WS_MINIMIZEBOX, WS_MAXIMIZEBOX, which share their bits), or that the
//     control be vertical (SBS_LEFTALIGN for SBS_TOPALIGN's bit).
//   - Combined names come before their parts, so WS_OVERLAPPEDWINDOW is
//     named instead of WS_CAPTION, WS_SYSMENU, WS_THICKFRAME...; a
//     combination only partly set names its parts one by one.
//   - A window's style is named by its class's table first (the low 16 bits
//     belong to the class), then by the WS_ table.
//   - Bits that no entry names are given last, all together, as one
//     "0x%08X" string: never dropped.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace StyleNames {

struct Entry {
    const char* name;
    DWORD value;
    DWORD mask = 0; // 0: the value's own bits
    // Only for a style whose bits under ifMask are ifValue (0, 0: always).
    DWORD ifMask = 0;
    DWORD ifValue = 0;
};

// The table of a control class's own styles (matched by class name, case
// insensitive; every "RichEdit..." class shares one); empty for other classes.
const std::vector<Entry>& ClassTable(std::string_view className);
const std::vector<Entry>& ClassTable(std::wstring_view className);

// Names `value` by `table` as the rule above says. `style` is the window
// style, for entries that ask whether the window is a child.
std::vector<std::string> Name(DWORD value, const std::vector<Entry>& table, DWORD style = 0);

std::vector<std::string> WindowStyle(DWORD style, std::string_view className);
std::vector<std::string> WindowStyle(DWORD style, std::wstring_view className);
std::vector<std::string> ExStyle(DWORD exStyle);
std::vector<std::string> ClassStyle(DWORD classStyle);

// The entry that a name stands for, by the same tables (case insensitive):
// a window style's by the class's own table first, then the WS_ table; an
// extended style's by the WS_EX_ table. Null for a name no table has.
const Entry* FindWindowStyle(std::string_view name, std::wstring_view className);
const Entry* FindExStyle(std::string_view name);

// The single bits that have a name of their own, as check boxes show them:
// a window's by its class's table first, then WS_, an entry that asks
// something of the style only when `style` gives it; the extended ones by
// WS_EX_. Each bit once, in table order; fields and combinations are left
// to their bits.
struct Bit {
    const char* name;
    DWORD bit;
};
std::vector<Bit> WindowStyleBits(DWORD style, std::wstring_view className);
std::vector<Bit> ExStyleBits();

// "A | B | 0x00000010", or "0" for no name at all.
std::string Join(const std::vector<std::string>& names);

} // namespace StyleNames
