#pragma once
// The names that a message's parameters and results stand for: virtual
// keys, hit-test codes, mouse keys, a WM_COMMAND's notification by the
// control's class, and the like. The names are data, in MessageWords.cpp,
// one table each; MessageText puts a message into words with them.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace MessageWords {

// A virtual key: "VK_RETURN", "A" and "7" for the letter and digit keys
// (which have no constant of their own), else its number ("0xE9").
std::string KeyName(std::uint32_t virtualKey);

// A hit-test code (WM_NCHITTEST's result, WM_SETCURSOR's): "HTCLIENT", or
// its number.
std::string HitTestName(std::int32_t code);

// WM_MOUSEACTIVATE's result: "MA_ACTIVATE"..., or its number.
std::string MouseActivateName(std::int64_t result);

// WM_GETDLGCODE's result: its DLGC_ bits apart by "|", bits without a name
// as one hexadecimal number, "0" for none.
std::string DialogCodeBits(std::uint32_t bits);

// The buttons and keys held with a mouse message (MK_ bits), as above.
std::string MouseKeyBits(std::uint32_t bits);

// WM_XBUTTON...'s button: "XBUTTON1", "XBUTTON2", or its number.
std::string ExtraButtonName(std::uint32_t button);

// WM_SIZE's kind (SIZE_...), WM_ACTIVATE's state (WA_...), WM_SHOWWINDOW's
// reason (SW_PARENTCLOSING...): the name, or the number.
std::string SizeKindName(std::uint32_t kind);
std::string ActivateStateName(std::uint32_t state);
std::string ShowReasonName(std::uint32_t reason);

// A WM_COMMAND notification code by the name that a control of class
// `className` gives it (BN_CLICKED for a Button, EN_CHANGE for an Edit...),
// or nullptr when the class is none of the standard controls or the code
// not one of its names.
const char* CommandName(std::uint32_t code, std::wstring_view className);

} // namespace MessageWords
