// The program stays usable whatever the windows it inspects do: hang, vanish
// or come in greater numbers than a list holds.

#include "core/WindowText.h"
#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/FixtureWindows.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

namespace {

using fixture::Data;

class Reliability : public fixture::MainForm { };

} // namespace

// A hung program's windows are listed, built, shown and picked without
// waiting for it (a hang here ends in the test's time-out).
TEST_F(Reliability, HungProgramDoesNotHangTheInspectorOnWine)
{
    endtoend::HungProgram hung;
    const HWND root = hung.root;
    const HWND grandchild = hung.grandchild;
    // Once it has hung, it no longer answers messages.
    ASSERT_TRUE(hung.Hung());

    EXPECT_EQ(WindowText::GetWndText(root), L"HungFixture");

    ClickEnumMostTop();
    const std::vector<remote::Node> roots = Tree();
    const remote::Node* node = remote::FindNode(roots, Data(root));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->text, L"PickFixture ...... HungFixture");

    SelectNode(*node);
    const std::vector<remote::Node> opened = Tree();
    EXPECT_TRUE(remote::FindNode(opened, Data(grandchild)));
    EXPECT_EQ(remote::ReadRows(controls.windowList).at(0).at(1), L"HungFixture");

    // A pick over the hung grandchild.
    ASSERT_TRUE(endtoend::PointerOver(grandchild));
    SendMessageW(TheMainForm->Handle(), WM_HOTKEY, TheMainForm->HotKeyId(), 0);
    EXPECT_EQ(remote::ReadRows(controls.windowList).at(0).at(1), L"grandchild");

    hung.program.Kill();
}

// Windows of another thread that vanish while their tree is built: a window
// gone before the walk came to it is left out with everything below it; a
// window that goes after its node was made keeps its node.
TEST_F(Reliability, WindowsVanishingDuringTheBuildOnWine)
{
    fixture::WindowThread other;
    HWND w = nullptr, a = nullptr, b = nullptr, c = nullptr, o1 = nullptr, o2 = nullptr;
    other.Run([&] {
        w = fixture::TopLevel(true, nullptr, "W").Release();
        a = fixture::Child(w, "A").Release();
        b = fixture::Child(w, "B").Release();
        c = fixture::Child(w, "C").Release();
        fixture::Child(c, "C1").Release();
        o1 = fixture::TopLevel(true, w, "O1").Release();
        o2 = fixture::TopLevel(true, w, "O2").Release();
    });
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TheMainForm->Tree->Clear();
    const toolkit::TreeNode root = TheMainForm->AddRoot(w);
    std::vector<std::uintptr_t> owned;
    {
        // Node 0 is A's: B and C go once it is added. The first owned node's
        // window keeps its node; the other owned window goes after it.
        fixture::TreeInsertHook vanish(controls.tree, [&](int n) {
            if (n == 0)
                other.Run([&] {
                    DestroyWindow(b);
                    DestroyWindow(c);
                });
            if (n == 1) {
                other.Run([&] {
                    DestroyWindow(o1);
                    DestroyWindow(o2);
                });
            }
            return true;
        });
        TheMainForm->Tree->Select(root);
    }
    const std::vector<remote::Node> tree = Tree();
    ASSERT_EQ(tree.size(), 3u); // W, A, the first owned window; no B, C, C1, nor the other owned one
    EXPECT_EQ(remote::DataOf(tree)[1], Data(a));
    EXPECT_EQ(tree[1].text, L"WintreeFixture");
    EXPECT_TRUE(remote::DataOf(tree)[2] == Data(o1) || remote::DataOf(tree)[2] == Data(o2));
    EXPECT_EQ(tree[2].text, L"*WintreeFixture"); // asked before it went
    EXPECT_EQ(tree[2].level, 1);
    EXPECT_EQ(remote::ReadRows(controls.windowList).at(0).at(1), L"W");

    // A vanished window's node shows its handle and zeros.
    SelectNode(tree[2]);
    EXPECT_EQ(remote::ReadRows(controls.classList).at(0).at(1), L"");
    EXPECT_EQ(remote::ReadRows(controls.windowList).at(7).at(1), L"$00000000 (0)");
}

namespace {

// Asked for its text, takes away the top-level windows of the thread that
// runs in its data (fixture::WindowThread).
LRESULT CALLBACK VanishOthersWhenNamed(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    if (msg == WM_GETTEXT)
        reinterpret_cast<fixture::WindowThread*>(data)->Run([] {
            for (HWND lowest = GetTopWindow(nullptr); lowest; lowest = GetWindow(lowest, GW_HWNDNEXT))
                if (GetWindowThreadProcessId(lowest, nullptr) == GetCurrentThreadId())
                    DestroyWindow(lowest);
        });
    return DefSubclassProc(wnd, msg, wParam, lParam);
}

} // namespace

// A top-level window that goes between the listing and its naming has no
// root and is not counted: no root " ...... " names nothing.
TEST_F(Reliability, WindowGoneBeforeItsRootIsAddedIsLeftOutOfEnumMostTopOnWine)
{
    fixture::WindowThread other;
    const HWND lower = other.TopLevel(nullptr, "lower");
    base::UniqueWindow upper = fixture::TopLevel(true, nullptr, "upper");
    // Listed after the upper window, which takes it away when it is named.
    other.Run([&] { SetWindowPos(lower, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); });
    const size_t count = fixture::VisibleUnownedTopWindows().size();
    SetWindowSubclass(upper.Get(), VanishOthersWhenNamed, 1, reinterpret_cast<DWORD_PTR>(&other));
    ClickEnumMostTop();
    RemoveWindowSubclass(upper.Get(), VanishOthersWhenNamed, 1);
    ASSERT_FALSE(IsWindow(lower));

    const std::vector<remote::Node> tree = Tree();
    EXPECT_EQ(tree.size(), count - 1);
    EXPECT_FALSE(remote::FindNode(tree, Data(lower)));
    EXPECT_TRUE(remote::FindNode(tree, Data(upper.Get())));
    EXPECT_EQ(remote::WindowText(controls.countLabel), std::to_wstring(count - 1));
}

// The same with the windows in another program: its upper window answers
// for its text, and is there; the lower one, taken away by then, is left out.
TEST_F(Reliability, WindowOfAnotherProgramGoneBeforeItsRootIsAddedIsLeftOutOfEnumMostTopOnWine)
{
    desktop::Program vanish(L"wintree_fixture.exe", L"VanishFixture", L"vanish");
    const HWND upper = vanish.MainWindow();
    const HWND lower = FindWindowW(L"PickFixture", L"vanishing");
    ASSERT_TRUE(upper);
    ASSERT_TRUE(lower);
    const size_t count = fixture::VisibleUnownedTopWindows().size();
    SendMessageW(upper, WM_USER + 105, 0, 0);
    ClickEnumMostTop();
    ASSERT_FALSE(IsWindow(lower));

    const std::vector<remote::Node> tree = Tree();
    EXPECT_EQ(tree.size(), count - 1);
    EXPECT_FALSE(remote::FindNode(tree, Data(lower)));
    const remote::Node* named = remote::FindNode(tree, Data(upper));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->text, L"PickFixture ...... VanishFixture");
    EXPECT_EQ(remote::WindowText(controls.countLabel), std::to_wstring(count - 1));
}

// Windows that come and go all the time, as a busy program's do: every root
// "EnumMostTop" shows names a window, and the count is the roots shown.
TEST_F(Reliability, ChurningWindowsGiveNoNamelessRootsOnWine)
{
    // A thread of the test makes windows and destroys them, any of them,
    // without a pause, from before the first "EnumMostTop" to after the last.
    struct Churn {
        std::atomic<bool> stop{false};
        std::atomic<size_t> alive{0};
        std::thread thread{[this] {
            std::vector<base::UniqueWindow> windows;
            for (unsigned made = 0; !stop; ++made) {
                windows.push_back(fixture::TopLevel(true, nullptr, "churn"));
                if (windows.size() > 100)
                    windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(made * 7919u % windows.size()));
                alive = windows.size();
                fixture::PumpMessages();
            }
        }};
        ~Churn()
        {
            stop = true;
            thread.join();
        }
    } churn;
    ASSERT_TRUE(desktop::WaitUntil([&] { return churn.alive >= 100; }));
    int nameless = 0;
    for (int refresh = 0; refresh < 10; ++refresh) {
        SCOPED_TRACE("refresh " + std::to_string(refresh));
        ClickEnumMostTop();
        const std::vector<remote::Node> tree = Tree();
        for (const remote::Node& node : tree)
            nameless += node.text.rfind(L" ......", 0) == 0;
        EXPECT_EQ(remote::WindowText(controls.countLabel), std::to_wstring(tree.size()));
    }
    EXPECT_EQ(nameless, 0);
}

// More windows than a list holds: 500 of each kind are shown, no more.
TEST_F(Reliability, MoreThan500WindowsOfEachKindOnWine)
{
    std::vector<base::UniqueWindow> tops;
    for (int i = 0; i < 600; ++i)
        tops.push_back(fixture::TopLevel(true));
    ClickEnumMostTop();
    EXPECT_EQ(Tree().size(), 500u);
    EXPECT_EQ(remote::WindowText(controls.countLabel), L"500");
    tops.clear();

    base::UniqueWindow w = fixture::TopLevel(true, nullptr, "W");
    std::vector<base::UniqueWindow> windows;
    for (int i = 0; i < 600; ++i) {
        windows.push_back(fixture::Child(w.Get()));
        windows.push_back(fixture::TopLevel(false, w.Get()));
    }
    TheMainForm->Tree->Clear();
    TheMainForm->Tree->Select(TheMainForm->AddRoot(w.Get()));
    const std::vector<remote::Node> tree = Tree();
    const auto ownedNodes =
        std::count_if(tree.begin(), tree.end(), [](const remote::Node& n) { return n.text[0] == L'*'; });
    EXPECT_EQ(tree.size() - 1 - static_cast<size_t>(ownedNodes), 500u); // children
    EXPECT_GT(ownedNodes, 0);
    EXPECT_LE(ownedNodes, 500); // among the first 500 windows of the thread
}

// A chain of windows nested far deeper than a thread's stack could follow
// one level per call: the build finishes, every level present and open.
TEST_F(Reliability, DeeplyNestedWindowsAreBuiltOnWine)
{
    constexpr int kDepth = 3000;
    base::UniqueWindow w = fixture::TopLevel(true, nullptr, "W");
    HWND deepest = w.Get();
    for (int level = 0; level < kDepth; ++level)
        deepest = fixture::Child(deepest).Release(); // destroyed with W

    TheMainForm->Tree->Clear();
    TheMainForm->Tree->Select(TheMainForm->AddRoot(w.Get()));
    EXPECT_EQ(TheMainForm->Tree->Count(), kDepth + 1);
    const toolkit::TreeNode last = TheMainForm->Tree->NodeAt(kDepth);
    EXPECT_EQ(TheMainForm->Nodes().Window(last), deepest);
    EXPECT_EQ(TheMainForm->Tree->Level(last), kDepth);
    EXPECT_EQ(remote::ReadRows(controls.windowList).at(0).at(1), L"W");
}

namespace {

// A window whose text has a NUL inside: "ab", NUL, "cd".
LRESULT CALLBACK NulTextProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static const char text[] = {'a', 'b', '\0', 'c', 'd'};
    if (msg == WM_GETTEXTLENGTH)
        return sizeof text;
    if (msg == WM_GETTEXT && wParam > 0) {
        const size_t n = std::min<size_t>(wParam - 1, sizeof text);
        std::memcpy(reinterpret_cast<char*>(lParam), text, n);
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

} // namespace

TEST_F(Reliability, HugeTextAndTextWithANulOnWine)
{
    // 1 MB on its first line, then a second line.
    const std::string huge = std::string(1 << 20, 'x') + "\r\nend";
    base::UniqueWindow big = fixture::TopLevel(true);
    SetWindowTextA(big.Get(), huge.c_str());
    const std::wstring read = WindowText::GetWndText(big.Get());
    EXPECT_EQ(read.size(), huge.size());
    EXPECT_TRUE(read == std::wstring(huge.begin(), huge.end())); // not printed: 1 MB
    TheMainForm->Tree->Clear();
    TheMainForm->Tree->Select(TheMainForm->AddRoot(big.Get()));
    const std::vector<std::wstring> lines = TheMainForm->WindowList->SubItems(0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), size_t{1} << 20);
    EXPECT_EQ(lines[1], L"end");
    EXPECT_EQ(remote::ReadRows(controls.windowList).at(0).at(1).substr(0, 3), L"xxx");

    WNDCLASSA wc{};
    wc.lpfnWndProc = NulTextProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "WintreeNulText";
    RegisterClassA(&wc);
    base::UniqueWindow nul = fixture::Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, "", "WintreeNulText");
    const std::wstring text = WindowText::GetWndText(nul.Get());
    EXPECT_EQ(text.substr(0, 2), L"ab"); // as many bytes as the window says it copied
    ClickEnumMostTop();
    const std::vector<remote::Node> tree = Tree();
    const remote::Node* node = remote::FindNode(tree, Data(nul.Get()));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->text, L"WintreeNulText ...... ab"); // the control shows up to the NUL
    SelectNode(*node);
    EXPECT_EQ(remote::ReadRows(controls.windowList).at(0).at(1), L"ab");
}

namespace {

struct Usage {
    DWORD handles = 0;
    DWORD user = 0;
    DWORD gdi = 0;
    SIZE_T privateBytes = 0;
    int windows = 0;
};

BOOL CALLBACK CountWindow(HWND wnd, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    EnumChildWindows(wnd, CountWindow, count);
    return TRUE;
}

// Wine answers 0 for the process's handle count and its USER and GDI object
// counts; these count what Wine does keep.

// The GDI objects alive in this process (fonts, DCs, brushes, bitmaps...).
// Wine's gdi32 keeps them in one table of 65,536 slots and takes a handle
// whose upper word is 0 as naming its slot, whatever the slot's reuse count:
// asking each slot's type counts them. (Windows checks the reuse count; it
// counts them itself, and its own count is taken there.)
DWORD GdiObjectsNow()
{
    if (const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS))
        return counted;
    DWORD count = 0;
    for (std::uintptr_t slot = 1; slot <= 0xFFFF; ++slot)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) != 0)
            ++count;
    return count;
}

// The kernel handles open in this process: Wine hands them out from the
// lowest free multiple of 4, so asking each value up to a bound finds them.
DWORD KernelHandlesNow()
{
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count != 0)
        return count;
    for (std::uintptr_t value = 4; value < 0x4000; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags))
            ++count;
    }
    return count;
}

Usage UsageNow()
{
    Usage usage;
    usage.handles = KernelHandlesNow();
    // USER objects other than windows (menus, icons, cursors) cannot be
    // counted under Wine: its table of them is private to user32 and the
    // count is 0. The windows are counted below; the program makes no menus
    // and loads its icon and cursors once.
    usage.user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    usage.gdi = GdiObjectsNow();
    usage.privateBytes = desktop::CommittedBytes();
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&usage.windows));
    return usage;
}

// The visible windows of this thread of a class.
struct ClassSearch {
    const wchar_t* className;
    std::vector<HWND> found;
};

BOOL CALLBACK AddIfOfClass(HWND wnd, LPARAM param)
{
    auto& search = *reinterpret_cast<ClassSearch*>(param);
    wchar_t className[64] = {};
    GetClassNameW(wnd, className, 64);
    if (IsWindowVisible(wnd) && std::wcscmp(className, search.className) == 0)
        search.found.push_back(wnd);
    return TRUE;
}

std::vector<HWND> ShownThreadWindows(const wchar_t* className)
{
    ClassSearch search{className, {}};
    EnumThreadWindows(GetCurrentThreadId(), AddIfOfClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Asks the tip controls that the form owns (the tree's; the lists' own are
// owned by the lists) to show at once.
BOOL CALLBACK PopUpFormTips(HWND wnd, LPARAM form)
{
    wchar_t className[64] = {};
    GetClassNameW(wnd, className, 64);
    if (std::wcscmp(className, L"tooltips_class32") == 0 && GetWindow(wnd, GW_OWNER) == reinterpret_cast<HWND>(form))
        SendMessageW(wnd, TTM_POPUP, 0, 0);
    return TRUE;
}

int g_menusSeen = 0;

// Run inside the context menu's own loop: ends the menu once it shows.
void CALLBACK CloseShownMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    if (ShownThreadWindows(L"#32768").empty())
        return;
    ++g_menusSeen;
    KillTimer(nullptr, id);
    EndMenu();
}

} // namespace

// 200 rounds of "EnumMostTop", selecting a root and a pick leave the
// process's handles, window-manager and GDI objects and memory flat.
TEST_F(Reliability, RepeatedUseLeaksNothingOnWine)
{
    base::UniqueWindow w = fixture::TopLevel(true, nullptr, "W");
    base::UniqueWindow c = fixture::Child(w.Get(), "C");
    const POINT center = desktop::CenterOf(c.Get());
    SetCursorPos(center.x, center.y);
    const auto round = [&] {
        ClickEnumMostTop();
        const std::vector<remote::Node> roots = Tree();
        if (const remote::Node* node = remote::FindNode(roots, Data(w.Get())))
            SelectNode(*node);
        SendMessageW(controls.atCursor, BM_CLICK, 0, 0);
        SendMessageW(TheMainForm->Handle(), WM_HOTKEY, TheMainForm->HotKeyId(), 0);
        fixture::PumpMessages();
    };
    for (int i = 0; i < 20; ++i)
        round();
    const Usage before = UsageNow();
    for (int i = 0; i < 200; ++i)
        round();
    const Usage after = UsageNow();
    std::printf("handles %lu -> %lu, USER %lu -> %lu, GDI %lu -> %lu, private bytes %zu -> %zu, "
                "windows %d -> %d\n",
                before.handles, after.handles, before.user, after.user, before.gdi, after.gdi,
                static_cast<size_t>(before.privateBytes), static_cast<size_t>(after.privateBytes), before.windows,
                after.windows);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_GT(before.gdi, 0u); // counted, not a 0 of a count that is not kept
    EXPECT_GT(before.handles, 0u);
    EXPECT_LE(after.handles, before.handles);
    EXPECT_LE(after.user, before.user);
    EXPECT_LE(after.gdi, before.gdi);
    EXPECT_LT(after.privateBytes, before.privateBytes + 512 * 1024);
}

// Rounds of everything else the window does with a node: highlight (shown,
// blinked out), a tip shown and gone, both copies, the context menu opened
// and closed, and a move to a screen of another DPI and back, leave the
// process's handles, GDI objects and windows where they were.
TEST_F(Reliability, HighlightTipsCopiesMenusAndDpiChangesLeakNothingOnWine)
{
    base::UniqueWindow w = fixture::TopLevel(true, nullptr, "W");
    base::UniqueWindow c = fixture::Child(w.Get(), "C");
    // A tip shows only for a form on the screen, with the mouse over the tree.
    ShowWindow(TheMainForm->Handle(), SW_SHOWNORMAL);
    SetWindowPos(w.Get(), nullptr, 900, 600, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    ClickEnumMostTop();
    const std::vector<remote::Node> roots = Tree();
    const remote::Node* root = remote::FindNode(roots, Data(w.Get()));
    ASSERT_TRUE(root);
    SelectNode(*root);
    toolkit::TreeView& tree = *TheMainForm->Tree;
    const toolkit::TreeNode node = tree.Selected();
    ASSERT_TRUE(node);
    RECT form{};
    GetWindowRect(TheMainForm->Handle(), &form);

    int framesSeen = 0;
    int tipsSeen = 0;
    g_menusSeen = 0;
    const auto round = [&] {
        // Highlight: the frame shows, then blinks itself out.
        TheMainForm->HighlightNode(nullptr, node);
        for (HWND frame : ShownThreadWindows(L"ToolkitHighlightFrame")) {
            ++framesSeen;
            for (int step = 0; step < 6 && IsWindow(frame); ++step)
                SendMessageW(frame, WM_TIMER, 1, 0);
        }
        // A tip over the node, shown at once and taken down.
        RECT label{};
        const HTREEITEM item = node.Item();
        std::memcpy(&label, &item, sizeof item);
        SendMessageW(tree.Handle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
        MSG move{};
        move.hwnd = tree.Handle();
        move.message = WM_MOUSEMOVE;
        move.lParam = MAKELPARAM((label.left + label.right) / 2, (label.top + label.bottom) / 2);
        move.time = GetTickCount();
        POINT atNode{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
        ClientToScreen(tree.Handle(), &atNode);
        SetCursorPos(atNode.x, atNode.y);
        TheMainForm->SeeMouse(move);
        EnumThreadWindows(GetCurrentThreadId(), PopUpFormTips, reinterpret_cast<LPARAM>(TheMainForm->Handle()));
        std::vector<HWND> tips;
        desktop::WaitUntil(
            [&] {
                fixture::PumpMessages();
                return !(tips = ShownThreadWindows(L"tooltips_class32")).empty();
            },
            3000);
        for (HWND shown : tips) {
            ++tipsSeen;
            SendMessageW(shown, TTM_POP, 0, 0);
        }
        // Both copies.
        TheMainForm->CopySubtree(nullptr, node);
        TheMainForm->CopyListRows(TheMainForm->WindowList);
        // The tree's context menu, from the keyboard, closed from inside its loop.
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, CloseShownMenu);
        SendMessageW(TheMainForm->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree.Handle()),
                     MAKELPARAM(-1, -1));
        KillTimer(nullptr, timer);
        // To a screen of 144 DPI and back.
        const RECT larger{form.left, form.top, form.left + MulDiv(form.right - form.left, 144, 96),
                          form.top + MulDiv(form.bottom - form.top, 144, 96)};
        SendMessageW(TheMainForm->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&larger));
        SendMessageW(TheMainForm->Handle(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&form));
        fixture::PumpMessages();
    };
    // A tip takes its initial delay to show: fewer rounds than above, each
    // leak would still show as one object per round.
    for (int i = 0; i < 3; ++i)
        round();
    const Usage before = UsageNow();
    for (int i = 0; i < 12; ++i)
        round();
    const Usage after = UsageNow();
    std::printf("handles %lu -> %lu, GDI %lu -> %lu, private bytes %zu -> %zu, windows %d -> %d\n", before.handles,
                after.handles, before.gdi, after.gdi, static_cast<size_t>(before.privateBytes),
                static_cast<size_t>(after.privateBytes), before.windows, after.windows);
    // Each part did happen, every round.
    EXPECT_EQ(framesSeen, 15);
    EXPECT_EQ(tipsSeen, 15);
    EXPECT_EQ(g_menusSeen, 15);
    EXPECT_EQ(TheMainForm->Dpi(), 96);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_GT(before.gdi, 0u);
    EXPECT_LE(after.handles, before.handles);
    EXPECT_LE(after.user, before.user);
    EXPECT_LE(after.gdi, before.gdi);
    EXPECT_LT(after.privateBytes, before.privateBytes + 512 * 1024);
}
