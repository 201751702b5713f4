// What the program loads: nothing at start that start-up does not use. The
// DLLs of the save dialog, of the message log's random names, of the
// shell and of COM and its pictures come when first called, and work then.
// The modules are read from another process, as the system lists them.

#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/RemoteControls.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace endtoend;

// The DLLs that the program may import but loads only on first use.
const wchar_t* const kLoadedWhenUsed[] = {
    L"bcrypt.dll", L"comdlg32.dll", L"ole32.dll", L"shell32.dll", L"windowscodecs.dll",
};

// The file names of the modules loaded in a process, in lower case.
std::vector<std::wstring> ModulesOf(DWORD processId)
{
    std::vector<std::wstring> names;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process)
        return names;
    std::vector<HMODULE> modules(512);
    DWORD needed = 0;
    if (EnumProcessModulesEx(process, modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed,
                             LIST_MODULES_ALL)) {
        modules.resize(std::min<size_t>(modules.size(), needed / sizeof(HMODULE)));
        for (HMODULE module : modules) {
            wchar_t name[MAX_PATH] = L"";
            GetModuleBaseNameW(process, module, name, MAX_PATH);
            std::wstring lower = name;
            for (wchar_t& c : lower)
                c = static_cast<wchar_t>(std::towlower(c));
            names.push_back(lower);
        }
    }
    CloseHandle(process);
    return names;
}

bool Loaded(DWORD processId, const std::wstring& dll)
{
    const std::vector<std::wstring> modules = ModulesOf(processId);
    return std::find(modules.begin(), modules.end(), dll) != modules.end();
}

// Those of kLoadedWhenUsed that any program with a window loads here, by
// the system's own doing: under Wine, a shown window's input and activation
// load ole32 (in an empty window too). Read from the bare program with one
// empty window and the program's manifest, given the time to load them.
std::vector<std::wstring> LoadedByTheSystem()
{
    desktop::Program bare(L"wintree_bare_window.exe", L"Bare");
    desktop::ClickCenter(bare.MainWindow());
    const auto loaded = [&] {
        const std::vector<std::wstring> modules = ModulesOf(bare.Id());
        std::vector<std::wstring> found;
        for (const wchar_t* dll : kLoadedWhenUsed)
            if (std::find(modules.begin(), modules.end(), dll) != modules.end())
                found.push_back(dll);
        return found;
    };
    desktop::WaitUntil([&] { return !loaded().empty(); }, 2000);
    return loaded();
}

class StartUp : public Programs {
protected:
    StartUp() : Programs(L"PickFixture", L"") { }

    // Those of kLoadedWhenUsed that the program has loaded, less those that
    // the system loads in any program.
    std::vector<std::wstring> LoadedEarly() const
    {
        const std::vector<std::wstring> modules = ModulesOf(program.Id());
        std::vector<std::wstring> early;
        for (const wchar_t* dll : kLoadedWhenUsed)
            if (std::find(modules.begin(), modules.end(), dll) != modules.end() &&
                std::find(bySystem.begin(), bySystem.end(), dll) == bySystem.end())
                early.push_back(dll);
        return early;
    }

    const std::vector<std::wstring> bySystem = LoadedByTheSystem();
};

} // namespace

// Started, then through a pick (a tree built, both lists filled), none is
// loaded; opening the log loads bcrypt, the log's "Save..." comdlg32, and
// the save dialog shows.
TEST_F(StartUp, LoadsTheDllsOfTheLogAndTheSaveDialogOnlyWhenFirstUsedOnWine)
{
    ASSERT_FALSE(ModulesOf(program.Id()).empty()) << "the program's modules could not be read";
    EXPECT_LT(bySystem.size(), std::size(kLoadedWhenUsed)) << "every one is the system's";
    EXPECT_TRUE(Loaded(program.Id(), L"comctl32.dll")) << "the listing misses what the program imports";
    EXPECT_EQ(LoadedEarly(), std::vector<std::wstring>{}) << "loaded at start";

    const HWND child = ChildByText(root, L"child");
    ASSERT_TRUE(child);
    PickOver(child, 0, 0);
    EXPECT_EQ(LoadedEarly(), std::vector<std::wstring>{}) << "loaded by a pick";

    Keys("ctrl+l");
    std::vector<HWND> logs;
    ASSERT_TRUE(desktop::WaitUntil([&] { return !(logs = ShownWindowsOfClass(program.Id(), L"TLogForm")).empty(); }));
    EXPECT_TRUE(desktop::WaitUntil([&] { return Loaded(program.Id(), L"bcrypt.dll"); }))
        << "the log started without it";
    EXPECT_FALSE(Loaded(program.Id(), L"comdlg32.dll")) << "loaded by the log";

    const HWND save = ChildByText(logs.front(), L"Save...");
    ASSERT_TRUE(save);
    desktop::ClickCenter(save);
    std::vector<HWND> dialogs;
    EXPECT_TRUE(desktop::WaitUntil([&] { return !(dialogs = ShownWindowsOfClass(program.Id(), L"#32770")).empty(); }))
        << "no save dialog";
    EXPECT_TRUE(Loaded(program.Id(), L"comdlg32.dll"));
    for (HWND dialog : dialogs)
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(desktop::WaitUntil([&] { return ShownWindowsOfClass(program.Id(), L"#32770").empty(); }));
}
