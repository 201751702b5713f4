// The class and window rows of the main window's lists written into a real
// report list view, from real windows.

#include "core/WindowTree.h"
#include "gui/InfoList.h"
#include "support/FixtureWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace WindowTree;
using namespace InfoList;
using fixture::CellText;
using Rows = std::vector<std::pair<std::string, std::string>>;

namespace {

// Each row's caption and what its second column shows, read from the control.
Rows Shown(const toolkit::ListView& list)
{
    Rows rows;
    for (int row = 0; row < list.RowCount(); ++row)
        rows.emplace_back(base::FromWide(CellText(list, row, 0)), base::FromWide(CellText(list, row, 1)));
    return rows;
}

struct LineCase {
    const char* what;
    std::wstring value;
    std::vector<std::wstring> subItems;
};

} // namespace

TEST(InfoRowsOnWine, AddItemSplitsTheValueIntoLines)
{
    const LineCase cases[] = {
        {"one line", L"abc", {L"abc"}},
        {"CR LF ends one line", L"ab\r\ncd", {L"ab", L"cd"}},
        {"a lone CR ends one line", L"ab\rcd", {L"ab", L"cd"}},
        {"a lone LF ends one line", L"ab\ncd", {L"ab", L"cd"}},
        {"LF CR ends two lines", L"ab\n\rcd", {L"ab", L"", L"cd"}},
        {"two line ends in a row give an empty line", L"ab\r\n\r\ncd", {L"ab", L"", L"cd"}},
        {"a leading line end gives an empty first line", L"\r\nab", {L"", L"ab"}},
        {"a trailing line end adds nothing", L"ab\r\n", {L"ab"}},
        {"a lone trailing CR adds nothing", L"ab\r", {L"ab"}},
        {"an empty value has no sub-item", L"", {}},
        {"only a line end", L"\n", {L""}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::ReportList report;
        AddItem(*report.list, "Name", c.value);
        ASSERT_EQ(report.list->RowCount(), 1);
        EXPECT_EQ(report.list->SubItems(0), c.subItems);
        EXPECT_EQ(CellText(*report.list, 0, 0), L"Name");
        const std::wstring first = c.subItems.empty() ? L"" : c.subItems.front();
        EXPECT_EQ(CellText(*report.list, 0, 1), first);
    }
}

TEST(InfoRowsOnWine, ClassRowsOfAKnownWindow)
{
    base::UniqueWindow wnd = fixture::TopLevel(false);
    fixture::ReportList report;
    ShowClassInfo(*report.list, wnd.Get());

    const auto pointer = [](auto value) { return fixture::Hex(reinterpret_cast<unsigned long long>(value)); };
    const Rows expected = {
        {"ClassName", "WintreeFixture"},
        {"Style", fixture::Hex(fixture::kClassStyle)},
        {"WndProc", pointer(fixture::ClassProc())},
        {"hModule", pointer(GetModuleHandleA(nullptr))},
        {"ClsExtra", "$00000004 bytes"},
        {"WndExtra", "$000000FF bytes"},
        {"hIcon", pointer(fixture::ClassIcon())},
        {"hBrush", "$00000006"},
        {"hCursor", pointer(fixture::ClassCursor())},
    };
    EXPECT_EQ(Shown(*report.list), expected);
}

TEST(InfoRowsOnWine, WindowRowsOfAKnownChild)
{
    // IDs chosen to show the signed decimal form and a 32-bit value.
    const struct {
        INT_PTR id;
        const char* shown;
    } ids[] = {{1234, "$000004D2 (1234)"}, {-2, "$FFFFFFFE (-2)"}, {-1, "$FFFFFFFF (-1)"}};

    base::UniqueWindow parent = fixture::TopLevel(false);
    for (const auto& id : ids) {
        SCOPED_TRACE(id.shown);
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER;
        base::UniqueWindow child =
            fixture::Make(style, parent.Get(), "ab\r\ncd", nullptr, reinterpret_cast<HMENU>(id.id));
        fixture::ReportList report;
        ShowWindowInfo(*report.list, child.Get());

        const auto handle = reinterpret_cast<unsigned long long>(child.Get());
        const auto parentHandle = reinterpret_cast<unsigned long long>(parent.Get());
        const Rows expected = {
            {"TEXT", "ab"},
            {"HANDLE", fixture::HexDec(handle, static_cast<long long>(handle))},
            {"EXSTYLE", fixture::Hex(static_cast<DWORD>(GetWindowLongW(child.Get(), GWL_EXSTYLE)))},
            {"STYLE", fixture::Hex(style)},
            {"WNDPROC", fixture::Hex(reinterpret_cast<unsigned long long>(fixture::ClassProc()))},
            {"HINSTANCE", fixture::Hex(reinterpret_cast<unsigned long long>(GetModuleHandleA(nullptr)))},
            {"HWNDPARENT", fixture::HexDec(parentHandle, static_cast<long long>(parentHandle))},
            {"ID", id.shown},
        };
        EXPECT_EQ(Shown(*report.list), expected);
        EXPECT_EQ(report.list->SubItems(0), (std::vector<std::wstring>{L"ab", L"cd"}));
    }
}

TEST(InfoRowsOnWine, DestroyedWindowShowsItsHandleAndZeros)
{
    HWND gone = fixture::TopLevel(false).Get(); // destroyed at the end of the statement
    ASSERT_FALSE(IsWindow(gone));
    fixture::ReportList classRows;
    fixture::ReportList windowRows;
    ShowClassInfo(*classRows.list, gone);
    ShowWindowInfo(*windowRows.list, gone);

    const Rows expectedClass = {
        {"ClassName", ""},        {"Style", "$00000000"},          {"WndProc", "$00000000"},
        {"hModule", "$00000000"}, {"ClsExtra", "$00000000 bytes"}, {"WndExtra", "$00000000 bytes"},
        {"hIcon", "$00000000"},   {"hBrush", "$00000000"},         {"hCursor", "$00000000"},
    };
    const auto handle = reinterpret_cast<unsigned long long>(gone);
    const Rows expectedWindow = {
        {"TEXT", ""},
        {"HANDLE", fixture::HexDec(handle, static_cast<long long>(handle))},
        {"EXSTYLE", "$00000000"},
        {"STYLE", "$00000000"},
        {"WNDPROC", "$00000000"},
        {"HINSTANCE", "$00000000"},
        {"HWNDPARENT", "$00000000 (0)"},
        {"ID", "$00000000 (0)"},
    };
    EXPECT_EQ(Shown(*classRows.list), expectedClass);
    EXPECT_EQ(Shown(*windowRows.list), expectedWindow);
    EXPECT_TRUE(windowRows.list->SubItems(0).empty());
}

TEST(InfoRowsOnWine, RowsAreOnlyAppended)
{
    base::UniqueWindow wnd = fixture::TopLevel(false);
    fixture::ReportList report;
    ShowClassInfo(*report.list, wnd.Get());
    ShowClassInfo(*report.list, wnd.Get());
    EXPECT_EQ(report.list->RowCount(), 18);
    EXPECT_EQ(CellText(*report.list, 9, 0), L"ClassName");
}

// Class names come whole: beyond the 99 bytes that an 8-bit query took, up
// to the longest that the window manager allows (an atom of 255 characters).
TEST(InfoRowsOnWine, LongClassNamesComeWhole)
{
    for (const size_t length : {size_t{120}, size_t{200}, size_t{255}}) {
        SCOPED_TRACE(length);
        const std::string longName = "WintreeLongClass" + std::string(length - 16, 'x');
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = longName.c_str();
        ASSERT_NE(RegisterClassA(&wc), 0);
        base::UniqueWindow wnd = fixture::Make(WS_OVERLAPPED, nullptr, "", longName.c_str());

        EXPECT_EQ(GetWndClassName(wnd.Get()), std::wstring(longName.begin(), longName.end()));
        fixture::ReportList report;
        ShowClassInfo(*report.list, wnd.Get());
        EXPECT_EQ(CellText(*report.list, 0, 1).size(), length);
    }
    EXPECT_EQ(GetWndClassName(nullptr), L"");
}

TEST(InfoRowsOnWine, WindowTextIsReadWhole)
{
    base::UniqueWindow wnd = fixture::TopLevel(false, nullptr, "ab\r\ncd");
    EXPECT_EQ(WindowText::GetWndText(wnd.Get()), L"ab\r\ncd");
    base::UniqueWindow empty = fixture::TopLevel(false);
    EXPECT_EQ(WindowText::GetWndText(empty.Get()), L"");
}

namespace {

// What a window of the test's own answers when asked for its text.
struct TextAnswer {
    const char* what;
    std::wstring text;     // the characters it copies, as many as the buffer takes
    LRESULT length;        // its WM_GETTEXTLENGTH answer
    LRESULT reported;      // the count its WM_GETTEXT returns; -1: the characters copied
    std::wstring expected; // what GetWndText keeps
    int lengthsAsked;      // WM_GETTEXTLENGTH requests that reading it makes
    int textsAsked;        // WM_GETTEXT requests
};

int lengthsAsked = 0;
int textsAsked = 0;

LRESULT CALLBACK AnsweringProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const auto* answer = reinterpret_cast<const TextAnswer*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (answer && msg == WM_GETTEXTLENGTH) {
        ++lengthsAsked;
        return answer->length;
    }
    if (answer && msg == WM_GETTEXT)
        ++textsAsked;
    if (answer && msg == WM_GETTEXT && wParam > 0) {
        const size_t n = std::min(static_cast<size_t>(wParam) - 1, answer->text.size());
        wchar_t* buffer = reinterpret_cast<wchar_t*>(lParam);
        answer->text.copy(buffer, n);
        buffer[n] = L'\0';
        return answer->reported >= 0 ? answer->reported : static_cast<LRESULT>(n);
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

} // namespace

// The text is as many characters as the window says it copied: not cut at
// a NUL, not taken from the length answer. One request reads a text that
// fits the first buffer (a few hundred characters); only an answer that
// fills it asks for the length, then for the whole text. (A window of the same process is
// asked with messages, so its own procedure answers; it is a window of the
// wide API, so that no conversion stands between its answer and the text.)
TEST(InfoRowsOnWine, WindowTextKeepsTheBytesTheWindowSaysItCopied)
{
    using namespace std::string_literals;
    const std::wstring x2000(2000, L'x');
    const TextAnswer answers[] = {
        {"a NUL inside is kept", L"ab\0cd"s, 5, -1, L"ab\0cd"s, 0, 1},
        {"a NUL inside, the length answer larger", L"a\0b"s, 8, -1, L"a\0b"s, 0, 1},
        {"a text that fits the first request: its length is not asked", L"abcdef", 2, -1, L"abcdef", 0, 1},
        {"the length answer larger than what is copied", L"abc", 10, -1, L"abc", 0, 1},
        {"the count returned rules, not the first NUL or the length", L"abcd", 4, 2, L"ab", 0, 1},
        {"nothing copied", L"", 5, -1, L"", 0, 1},
        {"one character less than fills the first request", std::wstring(510, L'x'), 510, -1, std::wstring(510, L'x'),
         0, 1},
        {"filling the first request: the length, then the whole", std::wstring(511, L'x'), 511, -1,
         std::wstring(511, L'x'), 1, 2},
        {"a long text: the length, then the whole", x2000, 2000, -1, x2000, 1, 2},
        {"a long text, the length answer smaller: the buffer holds that many", x2000, 600, -1, std::wstring(600, L'x'),
         1, 2},
    };
    WNDCLASSW wc{};
    wc.lpfnWndProc = AnsweringProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"WintreeTextAnswer";
    RegisterClassW(&wc);
    for (const TextAnswer& answer : answers) {
        base::UniqueWindow wnd(CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                               nullptr, wc.hInstance, nullptr));
        SetWindowLongPtrW(wnd.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&answer));
        lengthsAsked = textsAsked = 0;
        EXPECT_EQ(WindowText::GetWndText(wnd.Get()), answer.expected) << answer.what;
        EXPECT_EQ(lengthsAsked, answer.lengthsAsked) << answer.what;
        EXPECT_EQ(textsAsked, answer.textsAsked) << answer.what;
        SetWindowLongPtrW(wnd.Get(), GWLP_USERDATA, 0);
    }
}
