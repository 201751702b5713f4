#pragma once
// Messages and WM_NOTIFY codes by name. The names are data, in
// MessageNames.cpp, in one table per family.

#include <windows.h>

#include <string>
#include <string_view>

namespace MessageNames {

// The name of `message` as a window of class `className` receives it: a
// system message (WM_...), a standard control's message when the class is
// one of those controls (EM_, BM_, LVM_...), a registered message by the
// name it was registered with, "WM_USER+n" and "WM_APP+n" for the rest of
// those ranges, else the number in hexadecimal ("0x1234").
std::string MessageName(UINT message, std::wstring_view className);

// The name of a WM_NOTIFY code (NM_CLICK, LVN_ITEMCHANGED...), or the code
// as a signed decimal number when it has none.
std::string NotificationName(UINT code);

} // namespace MessageNames
