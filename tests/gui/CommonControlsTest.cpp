// The test program runs with the program's manifest: the tree view and the
// list views under test are those of common controls 6, as in the program.

#include "support/FormFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>

namespace {

// The file of the module that holds the window procedure of a window's class.
std::wstring ClassModuleFile(HWND wnd)
{
    HMODULE module = nullptr;
    const auto procedure = reinterpret_cast<LPCWSTR>(GetClassLongPtrW(wnd, GCLP_WNDPROC));
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            procedure, &module))
        return {};
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring file = path;
    std::transform(file.begin(), file.end(), file.begin(), [](wchar_t c) { return std::towlower(c); });
    return file;
}

// Common controls 6 is loaded from its side-by-side assembly (version 6.0),
// version 5 from the system folder. (Wine's DllGetVersion answers 5 for
// both, so the version resource cannot tell them apart.)
bool FromCommonControls6(HWND wnd)
{
    return ClassModuleFile(wnd).find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.") != std::wstring::npos;
}

class CommonControls : public fixture::MainForm { };

} // namespace

TEST_F(CommonControls, TheFormsControlsAreVersion6OnWine)
{
    EXPECT_TRUE(FromCommonControls6(controls.tree)) << ClassModuleFile(controls.tree);
    EXPECT_TRUE(FromCommonControls6(controls.classList)) << ClassModuleFile(controls.classList);
    EXPECT_TRUE(FromCommonControls6(controls.windowList)) << ClassModuleFile(controls.windowList);
    // A message that only version 6's buttons answer: a button's ideal size.
    SIZE ideal{};
    EXPECT_TRUE(SendMessageW(controls.atCursor, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
    EXPECT_GT(ideal.cx, 0);
}
