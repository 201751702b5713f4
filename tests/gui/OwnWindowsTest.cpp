// The program's own windows acted on from inside it, as the Window submenu
// and the edit window do: nothing may hide or disable them (a hidden or
// disabled main window could not take the undo), whatever form the change
// takes; other changes are made.

#include "gui/WindowCommands.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <variant>

using fixture::MainForm;

namespace {

WindowActions::Action Parsed(const std::wstring& asked)
{
    return std::get<WindowActions::Action>(WindowActions::Parse(asked));
}

// A style as the edit window asks for it: "style=0x14CF0000".
std::wstring StyleValue(DWORD style)
{
    wchar_t text[32] = {};
    std::swprintf(text, 32, L"style=0x%08lX", static_cast<unsigned long>(style));
    return text;
}

} // namespace

TEST_F(MainForm, ItsOwnWindowsAreNeverHiddenOrDisabledOnWine)
{
    const HWND form = TheMainForm->Handle();
    ShowWindow(form, SW_SHOWNA);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(form, GWL_STYLE));
    for (const std::wstring& asked :
         {std::wstring(L"hide"), std::wstring(L"disable"), StyleValue(style & ~WS_VISIBLE),
          StyleValue(style | WS_DISABLED), std::wstring(L"style=-ws_visible"), std::wstring(L"style=+WS_DISABLED"),
          // A layered window is not drawn until its program says how.
          std::wstring(L"exstyle=+WS_EX_LAYERED"), std::wstring(L"exstyle=0x00080000")}) {
        SCOPED_TRACE(testing::PrintToString(asked));
        EXPECT_NE(TheMainForm->Session().Act(form, Parsed(asked)), "");
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(form, GWL_STYLE)), style);
        EXPECT_FALSE(GetWindowLongW(form, GWL_EXSTYLE) & WS_EX_LAYERED);
    }
    // A change that leaves it shown and enabled is made.
    EXPECT_EQ(TheMainForm->Session().Act(form, Parsed(StyleValue(style & ~WS_MAXIMIZEBOX))), "");
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(form, GWL_STYLE)), style & ~WS_MAXIMIZEBOX);
}
