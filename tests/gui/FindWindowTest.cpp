// The find window, end to end: the real program and the fixture program, each
// a process of its own, and windows of this process; real keys. Queries are
// put in the find window's box as another program can; Enter, F3, Shift+F3,
// Escape and the menu keys are pressed.

#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/FixtureWindows.h"
#include "support/RemoteControls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using fixture::Data;
using namespace endtoend;

std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// Ctrl+C in the tree: what it puts on the clipboard.
std::wstring CopyOfSelected()
{
    EmptyTheClipboard();
    Keys("ctrl+c");
    return WaitForClipboardText();
}

std::wstring Printed(const wchar_t* format, unsigned long long value)
{
    wchar_t text[40];
    std::swprintf(text, 40, format, value);
    return text;
}

// Windows that hold a search up: each answers for its text after a pause
// while `held`, well within the time a search waits for an answer, so that
// a search cannot get past them before the test lets it. Each root and its
// children belong to a thread of the test of their own.
struct SlowWindows {
    static constexpr int kPerThread = 120;
    static constexpr int kThreads = 2;
    static constexpr const wchar_t* kLastText = L"zq last slow window";
    static constexpr const wchar_t* kClassName = L"WintreeSlowFixture";
    static inline std::atomic<bool> held{true};
    static inline std::atomic<int> asked{0}; // text requests from other threads

    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_GETTEXT && InSendMessage()) {
            ++asked;
            if (held)
                Sleep(25);
        }
        return DefWindowProcW(wnd, msg, wParam, lParam);
    }

    SlowWindows()
    {
        static const ATOM registered = [] {
            WNDCLASSW cls{};
            cls.lpfnWndProc = &Proc;
            cls.hInstance = GetModuleHandleW(nullptr);
            cls.lpszClassName = kClassName;
            return RegisterClassW(&cls);
        }();
        EXPECT_NE(registered, 0);
        held = true;
        for (int t = 0; t < kThreads; ++t) {
            threads.push_back(std::make_unique<fixture::WindowThread>());
            threads.back()->Run([&] {
                HWND root = CreateWindowExW(0, kClassName, L"slow root", WS_OVERLAPPEDWINDOW, 40, 40, 200, 100, nullptr,
                                            nullptr, GetModuleHandleW(nullptr), nullptr);
                for (int i = 0; i < kPerThread; ++i) {
                    const bool lastOne = t == kThreads - 1 && i == kPerThread - 1;
                    last = CreateWindowExW(0, kClassName, lastOne ? kLastText : L"slow", WS_CHILD | WS_VISIBLE, 0, 0,
                                           10, 10, root, nullptr, GetModuleHandleW(nullptr), nullptr);
                }
                // Shown without taking the keys from the program.
                ShowWindow(root, SW_SHOWNOACTIVATE);
            });
        }
    }
    ~SlowWindows() { held = false; }

    std::vector<std::unique_ptr<fixture::WindowThread>> threads;
    HWND last = nullptr;
};

class DesktopSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fixtureProgram.MainWindow();
        grandchild = FindWindowExW(FindWindowExW(root, nullptr, nullptr, L"child"), nullptr, nullptr, L"grandchild");
        ASSERT_TRUE(grandchild);
        ASSERT_TRUE(top.Get() && button.Get());
        ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == controls.form; }));
    }

    // The find window of the program, once it shows.
    HWND WaitForFindWindow() const
    {
        HWND found = nullptr;
        desktop::WaitUntil([&] {
            for (HWND wnd : remote::TopWindowsOf(program.Id()))
                if (remote::ClassOf(wnd) == L"TFindForm" && IsWindowVisible(wnd))
                    found = wnd;
            return found != nullptr;
        });
        return found;
    }
    HWND Box() const { return remote::ChildrenOfClass(find, L"Edit").at(0); }
    // The second label: what came of the last search.
    std::wstring Outcome() const { return remote::WindowText(remote::ChildrenOfClass(find, L"Static").at(1)); }
    // What the find window shows in the outcome's place, hidden or not: the
    // outcome, or while a search runs, the label that says so.
    std::wstring Status() const
    {
        const std::vector<HWND> labels = remote::ChildrenOfClass(find, L"Static");
        for (size_t i = 1; i < labels.size(); ++i)
            if (GetWindowLongW(labels[i], GWL_STYLE) & WS_VISIBLE)
                return remote::WindowText(labels[i]);
        return {};
    }
    std::uintptr_t Selected() const { return SelectedWindow(controls.tree); }
    void Put(const std::wstring& query) { SendMessageW(Box(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(query.c_str())); }
    // Presses `keys` and waits for the outcome to change; the window then selected.
    std::uintptr_t Search(const std::string& keys)
    {
        SendMessageW(remote::ChildrenOfClass(find, L"Static").at(1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"-"));
        Keys(keys);
        EXPECT_TRUE(desktop::WaitUntil([&] { return Outcome() != L"-"; }));
        return Selected();
    }

    // Made before the program starts, which then is the active program.
    base::UniqueWindow top = fixture::TopLevel(true, nullptr, "FindTarget top");
    base::UniqueWindow button =
        fixture::Make(WS_CHILD | WS_VISIBLE, top.Get(), "FindTarget button", "BUTTON", reinterpret_cast<HMENU>(4321));
    desktop::Program fixtureProgram{L"wintree_fixture.exe", L"PickFixture", L""};
    FreshSettings fresh;
    desktop::Program program;
    remote::MainWindow controls{program.MainWindow()};
    HWND root = nullptr;
    HWND grandchild = nullptr;
    HWND find = nullptr;
};

} // namespace

TEST_F(DesktopSearch, FindsByClassTextHandleIdAndProgramOnWine)
{
    Keys("ctrl+f");
    find = WaitForFindWindow();
    ASSERT_TRUE(find);
    EXPECT_EQ(GetWindow(find, GW_OWNER), controls.form);
    ASSERT_TRUE(remote::ReadTree(controls.tree).empty());

    const auto handle = static_cast<unsigned long long>(Data(button.Get()));
    const struct {
        const char* what;
        std::wstring query;
        HWND expected; // null: any window of the fixture program
    } cases[] = {
        {"by text, its root not yet in the tree", L"grandCHILD", grandchild},
        {"by class", L"wintreefixture", top.Get()},
        {"by handle as the HANDLE row shows it", Printed(L"$%08llX", handle), button.Get()},
        {"by handle after 0x", Printed(L"0x%llx", handle), button.Get()},
        {"by handle in decimal", Printed(L"%llu", handle), button.Get()},
        {"by control ID", L"#4321", button.Get()},
        {"by program name", L"wintree_fixture.EXE", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put(c.query);
        const std::uintptr_t selected = Search("Return");
        if (c.expected) {
            EXPECT_EQ(selected, Data(c.expected));
        } else {
            DWORD processId = 0;
            GetWindowThreadProcessId(reinterpret_cast<HWND>(selected), &processId);
            EXPECT_EQ(processId, fixtureProgram.Id());
        }
        EXPECT_EQ(Outcome().rfind(L"Match ", 0), 0u) << testing::PrintToString(Outcome());
        // Both lists show the window found.
        const auto rows = remote::ReadRows(controls.windowList);
        ASSERT_EQ(rows.size(), 8u);
        const std::string handleRow = fixture::HandleRow(reinterpret_cast<HWND>(selected));
        EXPECT_EQ(rows[1][1], std::wstring(handleRow.begin(), handleRow.end()));
    }
}

TEST_F(DesktopSearch, NextPreviousWrapNoMatchAndEscapeOnWine)
{
    Keys("ctrl+f");
    find = WaitForFindWindow();
    ASSERT_TRUE(find);
    Put(L"findtarget");
    const std::uintptr_t topData = Data(top.Get());
    const std::uintptr_t buttonData = Data(button.Get());
    EXPECT_EQ(Search("Return"), topData);
    EXPECT_EQ(Outcome().rfind(L"Match 1 of 2. ", 0), 0u) << testing::PrintToString(Outcome());
    EXPECT_EQ(Search("F3"), buttonData);
    EXPECT_EQ(Search("F3"), topData) << "wraps at the end";
    EXPECT_EQ(Search("shift+F3"), buttonData) << "wraps at the start";
    EXPECT_EQ(Search("shift+F3"), topData);

    // No match: said in the find window, the selection kept, no message box.
    // The box holds the text, so this also shows that the find window is
    // never among the results.
    Put(L"zq no window has this zq");
    EXPECT_EQ(Search("Return"), topData);
    EXPECT_EQ(Outcome().rfind(L"No match. ", 0), 0u) << testing::PrintToString(Outcome());
    EXPECT_NE(Outcome().find(L" windows searched."), std::wstring::npos);
    EXPECT_FALSE(desktop::FindBox(program.Id()).wnd);

    // Escape closes it; F3 in the main window finds the next match of its text.
    Put(L"findtarget");
    Keys("Escape");
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindowVisible(find); }));
    ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == controls.form; }));
    Keys("F3");
    EXPECT_TRUE(desktop::WaitUntil([&] { return Selected() == buttonData; }));

    // The tree's context menu by the menu key: "Find..." is the last entry but two.
    Keys("shift+F10 Up Up Up Return");
    EXPECT_TRUE(desktop::WaitUntil([&] { return IsWindowVisible(find) != FALSE; }));
}

TEST_F(DesktopSearch, NodesShowDetailsOnlyWhileAskedAndTheCopyStaysOnWine)
{
    Keys("ctrl+f");
    find = WaitForFindWindow();
    ASSERT_TRUE(find);
    Put(L"#4321");
    ASSERT_EQ(Search("Return"), Data(button.Get()));
    Keys("Escape");
    ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == controls.form; }));
    const auto textOf = [&](HWND wnd) {
        const std::vector<remote::Node> tree = remote::ReadTree(controls.tree);
        const remote::Node* node = remote::FindNode(tree, Data(wnd));
        return node ? node->text : L"(no node)";
    };
    const std::wstring topText = textOf(top.Get());
    const std::wstring buttonText = textOf(button.Get());
    ASSERT_EQ(buttonText, L"Button");
    const std::wstring copied = CopyOfSelected();
    ASSERT_FALSE(copied.empty());

    // On: the last entry of the tree's context menu but one (the "Window" submenu is last).
    Keys("shift+F10 Up Up Return");
    ASSERT_TRUE(desktop::WaitUntil([&] { return textOf(button.Get()) != buttonText; }));
    const std::wstring handleOf = Wide(fixture::Hex(Data(button.Get())));
    EXPECT_EQ(textOf(button.Get()), L"Button  \"FindTarget button\" #4321 " + handleOf);
    EXPECT_EQ(textOf(top.Get()), topText + L"  \"FindTarget top\" " + Wide(fixture::Hex(Data(top.Get()))));
    EXPECT_EQ(CopyOfSelected(), copied);
    // Nodes made while it is on have them too.
    // The tree is read while F5 fills it: until it is full, the top node may
    // be missing or not yet have its details.
    Keys("F5");
    const std::wstring detailedTop = topText + L"  \"FindTarget top\" " + Wide(fixture::Hex(Data(top.Get())));
    EXPECT_TRUE(desktop::WaitUntil([&] { return textOf(top.Get()) == detailedTop; })) << textOf(top.Get());
    EXPECT_EQ(textOf(button.Get()), L"(no node)");

    // Off: the nodes read as before.
    Keys("shift+F10 Up Up Return");
    ASSERT_TRUE(desktop::WaitUntil([&] { return textOf(top.Get()) == topText; }));
}

// A search over many windows runs beside the window: while windows hold it
// up, the program's window still answers and the find window says that it
// searches; Escape and closing the find window stop it; let go, the match is
// selected as always.
TEST_F(DesktopSearch, TheWindowAnswersWhileASearchRunsAndEscapeStopsItOnWine)
{
    SlowWindows slow;
    ASSERT_TRUE(slow.last);
    ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == controls.form; }));
    Keys("ctrl+f");
    find = WaitForFindWindow();
    ASSERT_TRUE(find);
    Put(SlowWindows::kLastText);
    const auto startHeld = [&](const std::string& keys) {
        SlowWindows::asked = 0;
        Keys(keys);
        EXPECT_TRUE(desktop::WaitUntil([&] { return Status() == L"Searching..."; }));
        EXPECT_TRUE(desktop::WaitUntil([] { return SlowWindows::asked > 0; }, 30000)) << "the search reached them";
    };

    // Escape stops the search; the window stays, the tree is left as it was.
    startHeld("Return");
    Keys("Escape");
    EXPECT_TRUE(desktop::WaitUntil([&] { return Status() == L"Search stopped."; }));
    EXPECT_TRUE(IsWindowVisible(find));
    EXPECT_EQ(Selected(), 0u);

    // Closing the find window stops it too.
    startHeld("Return");
    PostMessageW(find, WM_CLOSE, 0, 0);
    EXPECT_TRUE(desktop::WaitUntil([&] { return !IsWindowVisible(find) && Status() == L"Search stopped."; }));

    // F3 from the main window searches again, with the find window hidden.
    ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == controls.form; }));
    startHeld("F3");
    // The search is held up in the slow windows: the program's window answers.
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutW(controls.form, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer), 0);
    EXPECT_NE(SendMessageTimeoutW(find, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer), 0);
    EXPECT_EQ(Status(), L"Searching...") << "answered while the search went on";
    EXPECT_LT(SlowWindows::asked.load(), SlowWindows::kThreads * SlowWindows::kPerThread);

    // Let go: the match, selected with both lists filled, as a search always ends.
    SlowWindows::held = false;
    EXPECT_TRUE(desktop::WaitUntil([&] { return Status() != L"Searching..."; }, 60000));
    EXPECT_EQ(Outcome().rfind(L"Match 1 of 1. ", 0), 0u) << testing::PrintToString(Outcome());
    EXPECT_EQ(Selected(), Data(slow.last));
    const auto rows = remote::ReadRows(controls.windowList);
    ASSERT_EQ(rows.size(), 8u);
    const std::string handleRow = fixture::HandleRow(slow.last);
    EXPECT_EQ(rows[1][1], std::wstring(handleRow.begin(), handleRow.end()));
}

// The program closed while a search runs: the search's thread is stopped
// and the program ends as it always does.
TEST_F(DesktopSearch, ClosingTheProgramDuringASearchEndsItCleanlyOnWine)
{
    SlowWindows slow;
    ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == controls.form; }));
    Keys("ctrl+f");
    find = WaitForFindWindow();
    ASSERT_TRUE(find);
    Put(SlowWindows::kLastText);
    SlowWindows::asked = 0;
    Keys("Return");
    ASSERT_TRUE(desktop::WaitUntil([] { return SlowWindows::asked > 0; }, 30000));
    ASSERT_EQ(Status(), L"Searching...");
    PostMessageW(controls.form, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(30000), 0u);
}
