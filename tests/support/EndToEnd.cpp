/*
 * Finds windows of other processes, sends them input and reads back what they show. Menu choices
 * and double clicks go through xdotool by way of desktop::RunUnix or desktop::Click, and the
 * effects are polled for with desktop::WaitUntil, because the other process reacts in its own
 * time. Tree lookups read the whole tree anew on each call, so they give its present state. The
 * Programs fixture joins these steps into a full pick.
 */
#include "support/EndToEnd.h"

#include "support/FixtureWindows.h"

namespace endtoend {

HWND ChildByText(HWND parent, const std::wstring& text)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (remote::WindowText(child) == text)
            return child;
    return nullptr;
}

namespace {

struct OwnedSearch {
    HWND owner;
    const wchar_t* text;
    HWND found = nullptr;
};

// Returning FALSE stops the enumeration, so the first match is kept. A null text accepts any
// window with the right owner.
BOOL CALLBACK FindOwned(HWND wnd, LPARAM param)
{
    auto* search = reinterpret_cast<OwnedSearch*>(param);
    if (GetWindow(wnd, GW_OWNER) == search->owner && (!search->text || remote::WindowText(wnd) == search->text)) {
        search->found = wnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND OwnedWindow(HWND owner, const wchar_t* text)
{
    OwnedSearch search{owner, text};
    // Only windows of the owner's own thread are looked at.
    EnumThreadWindows(GetWindowThreadProcessId(owner, nullptr), FindOwned, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> ShownWindowsOfClass(DWORD processId, const wchar_t* className)
{
    std::vector<HWND> found;
    for (HWND wnd : remote::TopWindowsOf(processId))
        if (remote::ClassOf(wnd) == className && IsWindowVisible(wnd))
            found.push_back(wnd);
    return found;
}

std::wstring TipText(HWND tip)
{
    wchar_t text[2048] = {};
    DWORD_PTR copied = 0;
    // The timeout keeps a hung program from blocking the test. The buffer starts zeroed, so a
    // failed call gives an empty text.
    SendMessageTimeoutW(tip, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &copied);
    return text;
}

HWND FocusOf(HWND form)
{
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &gui);
    return gui.hwndFocus;
}

remote::Node NodeOf(HWND tree, HWND wnd)
{
    const std::vector<remote::Node> nodes = remote::ReadTree(tree);
    const remote::Node* node = remote::FindNode(nodes, fixture::Data(wnd));
    // Returns a copy, since the pointer leads into the local vector.
    return node ? *node : remote::Node{};
}

std::uintptr_t SelectedWindow(HWND tree)
{
    const std::vector<remote::Node> nodes = remote::ReadTree(tree);
    const remote::Node* node = remote::SelectedNode(nodes);
    return node ? node->data : 0;
}

namespace {

std::string At(POINT at)
{
    return "/usr/bin/xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y);
}

} // namespace

namespace {

// Clicks entry `index` of `count` in a shown menu window.
void ClickMenuEntry(HWND menuWindow, int index, int count)
{
    RECT menu{};
    GetWindowRect(menuWindow, &menu);
    // The height is shared out evenly, so `count` must be the menu's real number of entries. With
    // a height of 220 and 10 entries each gets 22, and index 2 is clicked at top + 44 + 11.
    const int entryHeight = (menu.bottom - menu.top) / count;
    desktop::Click((menu.left + menu.right) / 2, menu.top + entryHeight * index + entryHeight / 2);
}

// A right click at `at`; the context menu once it shows, else null.
HWND OpenContextMenu(DWORD processId, POINT at)
{
    desktop::RunUnix(At(at) + " click 3");
    std::vector<HWND> menus;
    // "#32768" is the system's class for menu windows.
    if (!desktop::WaitUntil([&] { return !(menus = ShownWindowsOfClass(processId, L"#32768")).empty(); }))
        return nullptr;
    return menus[0];
}

} // namespace

bool ChooseTreeMenuEntry(DWORD processId, POINT at, TreeMenuEntry entry)
{
    const HWND menu = OpenContextMenu(processId, at);
    if (!menu)
        return false;
    ClickMenuEntry(menu, static_cast<int>(entry), static_cast<int>(TreeMenuEntry::Count));
    return true;
}

bool ChooseWindowMenuEntry(DWORD processId, POINT at, int menuEntries, WindowMenuEntry entry)
{
    const HWND menu = OpenContextMenu(processId, at);
    if (!menu)
        return false;
    ClickMenuEntry(menu, menuEntries - 1, menuEntries);
    HWND submenu = nullptr;
    // Menu and submenu have the same class, so the submenu is recognized as the shown one that is
    // not `menu`.
    if (!desktop::WaitUntil([&] {
            for (HWND shown : ShownWindowsOfClass(processId, L"#32768"))
                if (shown != menu)
                    submenu = shown;
            return submenu != nullptr;
        }))
        return false;
    ClickMenuEntry(submenu, static_cast<int>(entry), static_cast<int>(WindowMenuEntry::Count));
    return true;
}

void DoubleClickAt(POINT at)
{
    // Both clicks come from one command, 50 ms apart; two separate runs could be too slow to count
    // as a double click.
    desktop::RunUnix(At(at) + " click --repeat 2 --delay 50 1");
}

void Keys(const std::string& keys)
{
    desktop::RunUnix("/usr/bin/xdotool key " + keys);
}

// Empty also when another program has the clipboard open, so one empty answer does not prove that
// there is no text; WaitForClipboardText asks repeatedly for that reason.
std::wstring ClipboardText()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void EmptyTheClipboard()
{
    ASSERT_TRUE(desktop::WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }));
    EmptyClipboard();
    CloseClipboard();
}

std::wstring WaitForClipboardText()
{
    std::wstring text;
    desktop::WaitUntil([&] { return !(text = ClipboardText()).empty(); });
    return text;
}

// Without a grandchild it is false at once. Otherwise the root is asked with WM_NULL until an
// answer fails to come within 200 ms.
bool HungProgram::Hung() const
{
    return grandchild &&
           desktop::WaitUntil([&] { return SendMessageTimeoutW(root, WM_NULL, 0, 0, SMTO_NORMAL, 200, nullptr) == 0; });
}

// Gives false after the default wait if another window covers the middle of `wnd` or a child of it
// lies there.
bool PointerOver(HWND wnd)
{
    const POINT center = desktop::CenterOf(wnd);
    SetCursorPos(center.x, center.y);
    return desktop::WaitUntil([&] {
        POINT at{};
        GetCursorPos(&at);
        return WindowFromPoint(at) == wnd;
    });
}

// Programs declares its FreshSettings member ahead of both programs, so the key is gone before
// either starts.
FreshSettings::FreshSettings()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\wintree");
}

Programs::Programs(const std::wstring& fixtureCaption, const std::wstring& fixtureMode)
    : fixtureProgram(L"wintree_fixture.exe", fixtureCaption, fixtureMode)
{
}

POINT Programs::NodePoint(HWND wnd) const
{
    const RECT r = remote::NodeRect(controls.tree, NodeOf(wnd).item);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The order matters: the pointer moves only after the form has hidden, so the form cannot be what
// lies under it when F11 picks. Rows and focus are then awaited, as the pick ends in another
// process. A failed ASSERT_TRUE leaves only this method, not the calling test.
void Programs::PickOver(HWND wnd, int dx, int dy)
{
    desktop::ClickCenter(controls.atCursor);
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindowVisible(controls.form); }));
    const POINT at = desktop::CenterOf(wnd);
    desktop::MoveMouse(at.x + dx, at.y + dy);
    desktop::PressKey("F11", VK_F11);
    ASSERT_TRUE(desktop::WaitUntil([&] { return !remote::ReadRows(controls.windowList).empty(); }));
    ASSERT_TRUE(desktop::WaitUntil([&] { return FocusOf(controls.form) == controls.tree; }));
}

} // namespace endtoend
