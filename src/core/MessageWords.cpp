#include "core/MessageWords.h"

#include "base/NumberTables.h"
#include "base/Numbers.h"

#include <algorithm>
#include <iterator>

namespace MessageWords {

namespace {

struct Word {
    std::int32_t number;
    const char* name;
};

// Each entry by the header's own constant and its spelling, so that a name
// and its number cannot drift apart.
// clang-format off
#define WINTREE_WORD(name) Word{static_cast<std::int32_t>(name), #name}
// A WM_COMMAND notification code as HIWORD(wParam) carries it: 16 bits,
// so that LBN_ERRSPACE (-2) is 0xFFFE.
#define WINTREE_CODE(name) Word{static_cast<WORD>(name), #name}
// clang-format on

// The tables looked up by number are sorted by it (checked below); where
// several names share a number, the first that the headers give it
// (VK_KANA, not VK_HANGUL; DLGC_WANTALLKEYS, not DLGC_WANTMESSAGE).
// The letter and digit keys have no constant: KeyName names them.
constexpr Word kKeys[] = {
    WINTREE_WORD(VK_LBUTTON),
    WINTREE_WORD(VK_RBUTTON),
    WINTREE_WORD(VK_CANCEL),
    WINTREE_WORD(VK_MBUTTON),
    WINTREE_WORD(VK_XBUTTON1),
    WINTREE_WORD(VK_XBUTTON2),
    WINTREE_WORD(VK_BACK),
    WINTREE_WORD(VK_TAB),
    WINTREE_WORD(VK_CLEAR),
    WINTREE_WORD(VK_RETURN),
    WINTREE_WORD(VK_SHIFT),
    WINTREE_WORD(VK_CONTROL),
    WINTREE_WORD(VK_MENU),
    WINTREE_WORD(VK_PAUSE),
    WINTREE_WORD(VK_CAPITAL),
    WINTREE_WORD(VK_KANA),
    WINTREE_WORD(VK_IME_ON),
    WINTREE_WORD(VK_JUNJA),
    WINTREE_WORD(VK_FINAL),
    WINTREE_WORD(VK_HANJA),
    WINTREE_WORD(VK_IME_OFF),
    WINTREE_WORD(VK_ESCAPE),
    WINTREE_WORD(VK_CONVERT),
    WINTREE_WORD(VK_NONCONVERT),
    WINTREE_WORD(VK_ACCEPT),
    WINTREE_WORD(VK_MODECHANGE),
    WINTREE_WORD(VK_SPACE),
    WINTREE_WORD(VK_PRIOR),
    WINTREE_WORD(VK_NEXT),
    WINTREE_WORD(VK_END),
    WINTREE_WORD(VK_HOME),
    WINTREE_WORD(VK_LEFT),
    WINTREE_WORD(VK_UP),
    WINTREE_WORD(VK_RIGHT),
    WINTREE_WORD(VK_DOWN),
    WINTREE_WORD(VK_SELECT),
    WINTREE_WORD(VK_PRINT),
    WINTREE_WORD(VK_EXECUTE),
    WINTREE_WORD(VK_SNAPSHOT),
    WINTREE_WORD(VK_INSERT),
    WINTREE_WORD(VK_DELETE),
    WINTREE_WORD(VK_HELP),
    WINTREE_WORD(VK_LWIN),
    WINTREE_WORD(VK_RWIN),
    WINTREE_WORD(VK_APPS),
    WINTREE_WORD(VK_SLEEP),
    WINTREE_WORD(VK_NUMPAD0),
    WINTREE_WORD(VK_NUMPAD1),
    WINTREE_WORD(VK_NUMPAD2),
    WINTREE_WORD(VK_NUMPAD3),
    WINTREE_WORD(VK_NUMPAD4),
    WINTREE_WORD(VK_NUMPAD5),
    WINTREE_WORD(VK_NUMPAD6),
    WINTREE_WORD(VK_NUMPAD7),
    WINTREE_WORD(VK_NUMPAD8),
    WINTREE_WORD(VK_NUMPAD9),
    WINTREE_WORD(VK_MULTIPLY),
    WINTREE_WORD(VK_ADD),
    WINTREE_WORD(VK_SEPARATOR),
    WINTREE_WORD(VK_SUBTRACT),
    WINTREE_WORD(VK_DECIMAL),
    WINTREE_WORD(VK_DIVIDE),
    WINTREE_WORD(VK_F1),
    WINTREE_WORD(VK_F2),
    WINTREE_WORD(VK_F3),
    WINTREE_WORD(VK_F4),
    WINTREE_WORD(VK_F5),
    WINTREE_WORD(VK_F6),
    WINTREE_WORD(VK_F7),
    WINTREE_WORD(VK_F8),
    WINTREE_WORD(VK_F9),
    WINTREE_WORD(VK_F10),
    WINTREE_WORD(VK_F11),
    WINTREE_WORD(VK_F12),
    WINTREE_WORD(VK_F13),
    WINTREE_WORD(VK_F14),
    WINTREE_WORD(VK_F15),
    WINTREE_WORD(VK_F16),
    WINTREE_WORD(VK_F17),
    WINTREE_WORD(VK_F18),
    WINTREE_WORD(VK_F19),
    WINTREE_WORD(VK_F20),
    WINTREE_WORD(VK_F21),
    WINTREE_WORD(VK_F22),
    WINTREE_WORD(VK_F23),
    WINTREE_WORD(VK_F24),
    WINTREE_WORD(VK_NUMLOCK),
    WINTREE_WORD(VK_SCROLL),
    WINTREE_WORD(VK_OEM_NEC_EQUAL),
    WINTREE_WORD(VK_OEM_FJ_MASSHOU),
    WINTREE_WORD(VK_OEM_FJ_TOUROKU),
    WINTREE_WORD(VK_OEM_FJ_LOYA),
    WINTREE_WORD(VK_OEM_FJ_ROYA),
    WINTREE_WORD(VK_LSHIFT),
    WINTREE_WORD(VK_RSHIFT),
    WINTREE_WORD(VK_LCONTROL),
    WINTREE_WORD(VK_RCONTROL),
    WINTREE_WORD(VK_LMENU),
    WINTREE_WORD(VK_RMENU),
    WINTREE_WORD(VK_BROWSER_BACK),
    WINTREE_WORD(VK_BROWSER_FORWARD),
    WINTREE_WORD(VK_BROWSER_REFRESH),
    WINTREE_WORD(VK_BROWSER_STOP),
    WINTREE_WORD(VK_BROWSER_SEARCH),
    WINTREE_WORD(VK_BROWSER_FAVORITES),
    WINTREE_WORD(VK_BROWSER_HOME),
    WINTREE_WORD(VK_VOLUME_MUTE),
    WINTREE_WORD(VK_VOLUME_DOWN),
    WINTREE_WORD(VK_VOLUME_UP),
    WINTREE_WORD(VK_MEDIA_NEXT_TRACK),
    WINTREE_WORD(VK_MEDIA_PREV_TRACK),
    WINTREE_WORD(VK_MEDIA_STOP),
    WINTREE_WORD(VK_MEDIA_PLAY_PAUSE),
    WINTREE_WORD(VK_LAUNCH_MAIL),
    WINTREE_WORD(VK_LAUNCH_MEDIA_SELECT),
    WINTREE_WORD(VK_LAUNCH_APP1),
    WINTREE_WORD(VK_LAUNCH_APP2),
    WINTREE_WORD(VK_OEM_1),
    WINTREE_WORD(VK_OEM_PLUS),
    WINTREE_WORD(VK_OEM_COMMA),
    WINTREE_WORD(VK_OEM_MINUS),
    WINTREE_WORD(VK_OEM_PERIOD),
    WINTREE_WORD(VK_OEM_2),
    WINTREE_WORD(VK_OEM_3),
    WINTREE_WORD(VK_OEM_4),
    WINTREE_WORD(VK_OEM_5),
    WINTREE_WORD(VK_OEM_6),
    WINTREE_WORD(VK_OEM_7),
    WINTREE_WORD(VK_OEM_8),
    WINTREE_WORD(VK_OEM_AX),
    WINTREE_WORD(VK_OEM_102),
    WINTREE_WORD(VK_ICO_HELP),
    WINTREE_WORD(VK_ICO_00),
    WINTREE_WORD(VK_PROCESSKEY),
    WINTREE_WORD(VK_ICO_CLEAR),
    WINTREE_WORD(VK_PACKET),
    WINTREE_WORD(VK_OEM_RESET),
    WINTREE_WORD(VK_OEM_JUMP),
    WINTREE_WORD(VK_OEM_PA1),
    WINTREE_WORD(VK_OEM_PA2),
    WINTREE_WORD(VK_OEM_PA3),
    WINTREE_WORD(VK_OEM_WSCTRL),
    WINTREE_WORD(VK_OEM_CUSEL),
    WINTREE_WORD(VK_OEM_ATTN),
    WINTREE_WORD(VK_OEM_FINISH),
    WINTREE_WORD(VK_OEM_COPY),
    WINTREE_WORD(VK_OEM_AUTO),
    WINTREE_WORD(VK_OEM_ENLW),
    WINTREE_WORD(VK_OEM_BACKTAB),
    WINTREE_WORD(VK_ATTN),
    WINTREE_WORD(VK_CRSEL),
    WINTREE_WORD(VK_EXSEL),
    WINTREE_WORD(VK_EREOF),
    WINTREE_WORD(VK_PLAY),
    WINTREE_WORD(VK_ZOOM),
    WINTREE_WORD(VK_NONAME),
    WINTREE_WORD(VK_PA1),
    WINTREE_WORD(VK_OEM_CLEAR),
};

constexpr Word kHitTests[] = {
    WINTREE_WORD(HTERROR),    WINTREE_WORD(HTTRANSPARENT), WINTREE_WORD(HTNOWHERE),    WINTREE_WORD(HTCLIENT),
    WINTREE_WORD(HTCAPTION),  WINTREE_WORD(HTSYSMENU),     WINTREE_WORD(HTGROWBOX),    WINTREE_WORD(HTMENU),
    WINTREE_WORD(HTHSCROLL),  WINTREE_WORD(HTVSCROLL),     WINTREE_WORD(HTMINBUTTON),  WINTREE_WORD(HTMAXBUTTON),
    WINTREE_WORD(HTLEFT),     WINTREE_WORD(HTRIGHT),       WINTREE_WORD(HTTOP),        WINTREE_WORD(HTTOPLEFT),
    WINTREE_WORD(HTTOPRIGHT), WINTREE_WORD(HTBOTTOM),      WINTREE_WORD(HTBOTTOMLEFT), WINTREE_WORD(HTBOTTOMRIGHT),
    WINTREE_WORD(HTBORDER),   WINTREE_WORD(HTOBJECT),      WINTREE_WORD(HTCLOSE),      WINTREE_WORD(HTHELP),
};

constexpr Word kMouseActivates[] = {
    WINTREE_WORD(MA_ACTIVATE),
    WINTREE_WORD(MA_ACTIVATEANDEAT),
    WINTREE_WORD(MA_NOACTIVATE),
    WINTREE_WORD(MA_NOACTIVATEANDEAT),
};

constexpr Word kSizeKinds[] = {
    WINTREE_WORD(SIZE_RESTORED), WINTREE_WORD(SIZE_MINIMIZED), WINTREE_WORD(SIZE_MAXIMIZED),
    WINTREE_WORD(SIZE_MAXSHOW),  WINTREE_WORD(SIZE_MAXHIDE),
};

constexpr Word kActivateStates[] = {
    WINTREE_WORD(WA_INACTIVE),
    WINTREE_WORD(WA_ACTIVE),
    WINTREE_WORD(WA_CLICKACTIVE),
};

constexpr Word kShowReasons[] = {
    WINTREE_WORD(SW_PARENTCLOSING),
    WINTREE_WORD(SW_OTHERZOOM),
    WINTREE_WORD(SW_PARENTOPENING),
    WINTREE_WORD(SW_OTHERUNZOOM),
};

constexpr Word kExtraButtons[] = {
    WINTREE_WORD(XBUTTON1),
    WINTREE_WORD(XBUTTON2),
};

// Bits, in the order they are written.
constexpr Word kDialogCodes[] = {
    WINTREE_WORD(DLGC_WANTARROWS),  WINTREE_WORD(DLGC_WANTTAB),       WINTREE_WORD(DLGC_WANTALLKEYS),
    WINTREE_WORD(DLGC_HASSETSEL),   WINTREE_WORD(DLGC_DEFPUSHBUTTON), WINTREE_WORD(DLGC_UNDEFPUSHBUTTON),
    WINTREE_WORD(DLGC_RADIOBUTTON), WINTREE_WORD(DLGC_WANTCHARS),     WINTREE_WORD(DLGC_STATIC),
    WINTREE_WORD(DLGC_BUTTON),
};

constexpr Word kMouseKeys[] = {
    WINTREE_WORD(MK_LBUTTON), WINTREE_WORD(MK_RBUTTON),  WINTREE_WORD(MK_SHIFT),    WINTREE_WORD(MK_CONTROL),
    WINTREE_WORD(MK_MBUTTON), WINTREE_WORD(MK_XBUTTON1), WINTREE_WORD(MK_XBUTTON2),
};

// WM_COMMAND notifications, one table per control class.
constexpr Word kButtonCodes[] = {
    WINTREE_CODE(BN_CLICKED), WINTREE_CODE(BN_PAINT),         WINTREE_CODE(BN_HILITE),   WINTREE_CODE(BN_UNHILITE),
    WINTREE_CODE(BN_DISABLE), WINTREE_CODE(BN_DOUBLECLICKED), WINTREE_CODE(BN_SETFOCUS), WINTREE_CODE(BN_KILLFOCUS),
};

constexpr Word kEditCodes[] = {
    WINTREE_CODE(EN_SETFOCUS),     WINTREE_CODE(EN_KILLFOCUS),    WINTREE_CODE(EN_CHANGE),  WINTREE_CODE(EN_UPDATE),
    WINTREE_CODE(EN_ERRSPACE),     WINTREE_CODE(EN_MAXTEXT),      WINTREE_CODE(EN_HSCROLL), WINTREE_CODE(EN_VSCROLL),
    WINTREE_CODE(EN_ALIGN_LTR_EC), WINTREE_CODE(EN_ALIGN_RTL_EC),
};

constexpr Word kListBoxCodes[] = {
    WINTREE_CODE(LBN_SELCHANGE), WINTREE_CODE(LBN_DBLCLK),    WINTREE_CODE(LBN_SELCANCEL),
    WINTREE_CODE(LBN_SETFOCUS),  WINTREE_CODE(LBN_KILLFOCUS), WINTREE_CODE(LBN_ERRSPACE),
};

constexpr Word kComboBoxCodes[] = {
    WINTREE_CODE(CBN_SELCHANGE),    WINTREE_CODE(CBN_DBLCLK),     WINTREE_CODE(CBN_SETFOCUS),
    WINTREE_CODE(CBN_KILLFOCUS),    WINTREE_CODE(CBN_EDITCHANGE), WINTREE_CODE(CBN_EDITUPDATE),
    WINTREE_CODE(CBN_DROPDOWN),     WINTREE_CODE(CBN_CLOSEUP),    WINTREE_CODE(CBN_SELENDOK),
    WINTREE_CODE(CBN_SELENDCANCEL), WINTREE_CODE(CBN_ERRSPACE),
};

constexpr Word kStaticCodes[] = {
    WINTREE_CODE(STN_CLICKED),
    WINTREE_CODE(STN_DBLCLK),
    WINTREE_CODE(STN_ENABLE),
    WINTREE_CODE(STN_DISABLE),
};

#undef WINTREE_WORD
#undef WINTREE_CODE

struct ClassCodes {
    const wchar_t* className;
    const Word* codes;
    size_t count;
};

// A combo box's drop-down list is a list box of its own class.
constexpr ClassCodes kClassCodes[] = {
    {L"Button", kButtonCodes, std::size(kButtonCodes)},       {L"Edit", kEditCodes, std::size(kEditCodes)},
    {L"ListBox", kListBoxCodes, std::size(kListBoxCodes)},    {L"ComboLBox", kListBoxCodes, std::size(kListBoxCodes)},
    {L"ComboBox", kComboBoxCodes, std::size(kComboBoxCodes)}, {L"Static", kStaticCodes, std::size(kStaticCodes)},
};

// The lookup below needs every table it searches in strictly increasing
// order.
using base::Increasing;
static_assert(Increasing(kKeys), "kKeys must be sorted by number");
static_assert(Increasing(kHitTests), "kHitTests must be sorted by number");
static_assert(Increasing(kMouseActivates), "kMouseActivates must be sorted by number");
static_assert(Increasing(kSizeKinds), "kSizeKinds must be sorted by number");
static_assert(Increasing(kActivateStates), "kActivateStates must be sorted by number");
static_assert(Increasing(kShowReasons), "kShowReasons must be sorted by number");
static_assert(Increasing(kExtraButtons), "kExtraButtons must be sorted by number");
static_assert(Increasing(kButtonCodes), "kButtonCodes must be sorted by number");
static_assert(Increasing(kEditCodes), "kEditCodes must be sorted by number");
static_assert(Increasing(kListBoxCodes), "kListBoxCodes must be sorted by number");
static_assert(Increasing(kComboBoxCodes), "kComboBoxCodes must be sorted by number");
static_assert(Increasing(kStaticCodes), "kStaticCodes must be sorted by number");

const char* Find(const Word* words, size_t count, std::int64_t number)
{
    return base::NameIn(words, count, number);
}

template <size_t N>
std::string NameOr(const Word (&words)[N], std::int64_t number)
{
    if (const char* name = Find(words, N, number))
        return name;
    return std::to_string(static_cast<long long>(number));
}

template <size_t N>
std::string Bits(const Word (&words)[N], std::uint32_t bits)
{
    std::string all;
    const auto add = [&](const std::string& name) {
        if (!all.empty())
            all += '|';
        all += name;
    };
    for (const Word& word : words) {
        const auto bit = static_cast<std::uint32_t>(word.number);
        if (bits & bit) {
            add(word.name);
            bits &= ~bit;
        }
    }
    if (bits)
        add(base::HexNumber(bits));
    return all.empty() ? "0" : all;
}

} // namespace

std::string KeyName(std::uint32_t virtualKey)
{
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return std::string(1, static_cast<char>(virtualKey));
    if (const char* name = Find(kKeys, std::size(kKeys), virtualKey))
        return name;
    return base::HexNumber(virtualKey);
}

std::string HitTestName(std::int32_t code)
{
    return NameOr(kHitTests, code);
}

std::string MouseActivateName(std::int64_t result)
{
    return NameOr(kMouseActivates, result);
}

std::string DialogCodeBits(std::uint32_t bits)
{
    return Bits(kDialogCodes, bits);
}

std::string MouseKeyBits(std::uint32_t bits)
{
    return Bits(kMouseKeys, bits);
}

std::string ExtraButtonName(std::uint32_t button)
{
    return NameOr(kExtraButtons, button);
}

std::string SizeKindName(std::uint32_t kind)
{
    return NameOr(kSizeKinds, kind);
}

std::string ActivateStateName(std::uint32_t state)
{
    return NameOr(kActivateStates, state);
}

std::string ShowReasonName(std::uint32_t reason)
{
    return NameOr(kShowReasons, reason);
}

const char* CommandName(std::uint32_t code, std::wstring_view className)
{
    for (const ClassCodes& control : kClassCodes) {
        if (CompareStringOrdinal(control.className, -1, className.data(), static_cast<int>(className.size()), TRUE) ==
            CSTR_EQUAL)
            return Find(control.codes, control.count, code);
    }
    return nullptr;
}

} // namespace MessageWords
