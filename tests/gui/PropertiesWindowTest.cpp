// The properties window, end to end: the real program and the fixture
// program, each a process of its own; real keys and clicks. What the window
// shows is read from this process and compared with the facts that
// WindowFacts gathers here for the same window.

#include "base/Text.h"
#include "core/FactTable.h"
#include "support/Desktop.h"
#include "support/EndToEnd.h"
#include "support/FixtureWindows.h"
#include "support/RemoteControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fixture::Data;
using namespace endtoend;

const std::wstring kHeader = L" \u9805   \u76EE\t \u5185   \u5BB9";

std::wstring Wide(const std::string& utf8)
{
    return base::ToWide(base::Text(utf8, CP_UTF8));
}

// The rows the properties window shows for a window's facts: each group's
// heading, then its facts.
std::vector<std::vector<std::wstring>> ExpectedRows(const std::vector<FactTable::Line>& rows)
{
    std::vector<std::vector<std::wstring>> shown;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i == 0 || rows[i].group != rows[i - 1].group)
            shown.push_back({L"[" + Wide(FactTable::GroupName(rows[i].group)) + L"]", L""});
        // Up to the value's first line end, as the lists show values.
        const std::wstring& value = rows[i].value;
        shown.push_back({L"  " + rows[i].label, value.substr(0, value.find_first_of(L"\r\n"))});
    }
    return shown;
}

// What a copy of every row gives.
std::wstring ExpectedCopy(const std::vector<FactTable::Line>& rows)
{
    std::wstring text = kHeader;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i == 0 || rows[i].group != rows[i - 1].group)
            text += L"\r\n" + Wide(FactTable::GroupName(rows[i].group));
        text += L"\r\n" + rows[i].label + L"\t" + rows[i].value;
    }
    return text;
}

class PropertiesWindow : public Programs {
protected:
    PropertiesWindow() : Programs(L"PickFixture", L"") { }

    void SetUp() override
    {
        child = ChildByText(root, L"child");
        grandchild = child ? ChildByText(child, L"grandchild") : nullptr;
        ASSERT_TRUE(child && grandchild);
        owned = OwnedWindow(root, L"owned");
        ASSERT_TRUE(owned);
        // Over the child, off the grandchild.
        PickOver(child, -100, -60);
    }

    // The shown properties windows of the program for a window.
    std::vector<HWND> PropertiesOf(HWND wnd) const
    {
        const std::wstring caption = L"Properties of " + Wide(fixture::HandleRow(wnd));
        std::vector<HWND> found;
        for (HWND top : remote::TopWindowsOf(program.Id()))
            if (remote::ClassOf(top) == L"TPropertiesForm" && IsWindowVisible(top) &&
                remote::WindowText(top) == caption)
                found.push_back(top);
        return found;
    }

    HWND WaitForProperties(HWND wnd) const
    {
        std::vector<HWND> found;
        desktop::WaitUntil([&] { return !(found = PropertiesOf(wnd)).empty(); });
        return found.empty() ? nullptr : found.front();
    }

    static HWND ListOf(HWND form)
    {
        const std::vector<HWND> lists = remote::ChildrenOfClass(form, L"SysListView32");
        return lists.empty() ? nullptr : lists.front();
    }
    static std::wstring LabelOf(HWND form)
    {
        const std::vector<HWND> labels = remote::ChildrenOfClass(form, L"Static");
        return labels.empty() ? L"" : remote::WindowText(labels.front());
    }

    HWND child = nullptr;
    HWND grandchild = nullptr;
    HWND owned = nullptr;
};

} // namespace

TEST_F(PropertiesWindow, OpensByEveryWayAndShowsTheFactsOnWine)
{
    const struct {
        const char* what;
        HWND window;
        const char* keys; // keys in the tree, with `window`'s node selected
        bool doubleClick; // else a right click and the menu's "Properties"
    } cases[] = {
        {"Alt+Enter on the selected node", child, "alt+Return", false},
        {"a double click on a node", grandchild, nullptr, true},
        {"\"Properties\" in the tree's context menu", root, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.keys) {
            ASSERT_EQ(Selected(), Data(c.window));
            Keys(c.keys);
        } else if (c.doubleClick) {
            DoubleClickAt(NodePoint(c.window));
        } else {
            ASSERT_TRUE(ChooseTreeMenuEntry(program.Id(), NodePoint(c.window), TreeMenuEntry::Properties));
        }
        const HWND form = WaitForProperties(c.window);
        ASSERT_TRUE(form);
        const HWND list = ListOf(form);
        ASSERT_TRUE(list);
        EXPECT_EQ(LabelOf(form), Wide(fixture::HandleRow(c.window)));
        const auto expected = ExpectedRows(FactTable::Lines(WindowFacts::Gather(c.window)));
        EXPECT_EQ(remote::ReadRows(list), expected);
        // Back to the main window for the next case; the tree stays as it is.
        desktop::ClickCenter(controls.countLabel);
        ASSERT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == controls.form; }));
    }

    // Each opened below and right of the one before it, not over it.
    std::vector<RECT> places;
    for (const auto& c : cases) {
        const std::vector<HWND> found = PropertiesOf(c.window);
        ASSERT_EQ(found.size(), 1u);
        places.push_back({});
        GetWindowRect(found.front(), &places.back());
    }
    for (size_t i = 1; i < places.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_GT(places[i].left, places[i - 1].left);
        EXPECT_EQ(places[i].top - places[i - 1].top, places[i].left - places[i - 1].left);
    }

    // Asked again for the same window: the one window comes to the front.
    const std::vector<HWND> before = PropertiesOf(child);
    ASSERT_EQ(before.size(), 1u);
    DoubleClickAt(NodePoint(child));
    EXPECT_TRUE(desktop::WaitUntil([&] { return GetForegroundWindow() == before.front(); }));
    EXPECT_EQ(PropertiesOf(child), before);

    // Closed, it is gone, not kept hidden; asked again, a new one opens.
    PostMessageW(before.front(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(desktop::WaitUntil([&] { return !IsWindow(before.front()); })) << "kept after it was closed";
    DoubleClickAt(NodePoint(child));
    const HWND again = WaitForProperties(child);
    ASSERT_TRUE(again);
    EXPECT_EQ(LabelOf(again), Wide(fixture::HandleRow(child)));
}

TEST_F(PropertiesWindow, CopiesResizesAndKeepsTheFactsOfAWindowThatIsGoneOnWine)
{
    // The owned window's properties, opened from its node.
    ASSERT_TRUE(NodeOf(owned).item);
    SendMessageW(controls.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(NodeOf(owned).item));
    Keys("alt+Return");
    const HWND form = WaitForProperties(owned);
    ASSERT_TRUE(form);
    const HWND list = ListOf(form);
    const std::vector<FactTable::Line> rows = FactTable::Lines(WindowFacts::Gather(owned));
    ASSERT_TRUE(desktop::WaitUntil([&] { return FocusOf(form) == list; }));

    // Ctrl+C without a selection: every row; with one: that row.
    EmptyTheClipboard();
    Keys("ctrl+c");
    std::wstring copied;
    EXPECT_TRUE(desktop::WaitUntil([&] { return (copied = ClipboardText()) == ExpectedCopy(rows); }))
        << testing::PrintToString(copied);
    Keys("Home Down ctrl+c");
    EXPECT_TRUE(desktop::WaitUntil([&] {
        return (copied = ClipboardText()) == kHeader + L"\r\n" + rows[0].label + L"\t" + rows[0].value;
    })) << testing::PrintToString(copied);

    // Resized, the list takes what the window gains.
    RECT window{};
    RECT listBefore{};
    GetWindowRect(form, &window);
    GetWindowRect(list, &listBefore);
    SetWindowPos(form, nullptr, 0, 0, window.right - window.left + 100, window.bottom - window.top + 80,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT listAfter{};
    EXPECT_TRUE(desktop::WaitUntil([&] {
        GetWindowRect(list, &listAfter);
        return listAfter.right - listAfter.left == listBefore.right - listBefore.left + 100 &&
               listAfter.bottom - listAfter.top == listBefore.bottom - listBefore.top + 80;
    }));
    EXPECT_EQ(listAfter.left, listBefore.left);
    EXPECT_EQ(listAfter.top, listBefore.top);

    // Gone: F5 says so and keeps the facts shown.
    const auto shown = remote::ReadRows(list);
    PostMessageW(owned, WM_CLOSE, 0, 0);
    ASSERT_TRUE(desktop::WaitUntil([&] { return !IsWindow(owned); }));
    Keys("F5");
    EXPECT_TRUE(desktop::WaitUntil([&] {
        return LabelOf(form) == L"This window no longer exists; the facts shown were read before.";
    })) << testing::PrintToString(LabelOf(form));
    EXPECT_EQ(remote::ReadRows(list), shown);
}
