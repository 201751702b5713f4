// The log window, in this process, logging the fixture program's window:
// its lines, the filter, the copy, the saved file, pause, the resize, and
// the end of the log on close.

#include "base/Text.h"
#include "gui/Captions.h"
#include "core/WindowTree.h"
#include "gui/LogForm.h"
#include "support/Desktop.h"
#include "support/FixtureWindows.h"
#include "support/FormFixture.h"
#include "support/ProgramFixture.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

constexpr UINT kPlay = WM_USER + 100;

class LogWindow : public fixture::MainForm {
protected:
    desktop::Program target{L"wintree_fixture.exe", L"MessageFixture", L"messages"};
    HWND window = target.MainWindow();
    TLogForm* log = nullptr;

    // The tree's "Log messages" on a root node for the fixture's window.
    void OpenLog()
    {
        const toolkit::TreeNode node = TheMainForm->AddRoot(window);
        TheMainForm->OpenLog(TheMainForm->Tree, node);
        log = TheMainForm->LogForm();
        ASSERT_NE(log, nullptr);
        ASSERT_TRUE(log->Logging()) << base::FromWide(log->StatusLabel->Caption(), CP_UTF8);
    }

    // Plays a round and waits until its last message is in the list.
    void PlayRound()
    {
        PostMessageW(window, kPlay, 0, 0);
        ASSERT_TRUE(desktop::WaitUntil([&] { return Find(L"WM_USER+9") >= 0; })) << "the round did not reach the list";
    }

    // The list's text of a cell, as the control hands it out.
    std::wstring Cell(int row, int column) const
    {
        wchar_t text[512] = L"";
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 512;
        SendMessageW(log->LineList->Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
        return text;
    }

    int Find(const std::wstring& name, int from = 0) const
    {
        const int rows = log->LineList->RowCount();
        for (int row = from; row < rows; ++row)
            if (Cell(row, TLogLines::Name) == name)
                return row;
        return -1;
    }
};

TEST_F(LogWindow, ShowsTheMessagesInOrderWithTheirPartsOnWine)
{
    OpenLog();
    PlayRound();
    const int setText = Find(L"WM_SETTEXT");
    ASSERT_GE(setText, 0);
    EXPECT_EQ(Cell(setText, TLogLines::Kind), L"S");
    EXPECT_EQ(Cell(setText, TLogLines::Decoded), L"text=\"Log \u2713 \u00E9\"");
    // Copied and saved as the other copies write a value that holds quotes.
    const std::wstring row = log->Lines().RowText(static_cast<size_t>(setText));
    EXPECT_EQ(row.substr(row.rfind(L'\t') + 1), L"\"text=\"\"Log \u2713 \u00E9\"\"\"");
    const int app = Find(L"WM_APP+1", setText);
    ASSERT_GT(app, setText);
    EXPECT_EQ(Cell(app, TLogLines::WParam), L"0x7");
    EXPECT_EQ(Cell(app, TLogLines::LParam), L"0x8");
    const int returned = Find(L"WM_APP+1", app + 1);
    ASSERT_GT(returned, app);
    EXPECT_EQ(Cell(returned, TLogLines::Kind), L"R");
    EXPECT_EQ(Cell(returned, TLogLines::Result), L"42");
    const int registered = Find(L"WintreeFixtureMessage", returned);
    EXPECT_GT(registered, returned);
    const int notify = Find(L"WM_NOTIFY", registered);
    ASSERT_GT(notify, registered);
    EXPECT_NE(Cell(notify, TLogLines::Decoded).find(L"codeName=\"NM_CLICK\""), std::wstring::npos);
    const int posted = Find(L"WM_USER+6", notify);
    ASSERT_GT(posted, notify);
    EXPECT_EQ(Cell(posted, TLogLines::Kind), L"P");
    EXPECT_EQ(Cell(setText, TLogLines::Window), Cell(posted, TLogLines::Window));
    EXPECT_LE(TLogLines::kLineBytes, 64u);

    // Sent from this program, which is answered 42: a result the hook is
    // not told (under Wine) is not known, never shown as 0.
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(window, WM_APP + 1, 0x5151, 0, SMTO_ABORTIFHUNG, 5000, &answer));
    EXPECT_EQ(answer, 42u);
    int fromHere = -1;
    ASSERT_TRUE(desktop::WaitUntil([&] {
        for (int row = Find(L"WM_APP+1"); row >= 0 && fromHere < 0; row = Find(L"WM_APP+1", row + 1))
            if (Cell(row, TLogLines::Kind) == L"R" && Cell(row, TLogLines::WParam) == L"0x5151")
                fromHere = row;
        return fromHere >= 0;
    }));
    EXPECT_EQ(Cell(fromHere, TLogLines::Result), L"unknown");
}

TEST_F(LogWindow, FilterShowsAndHidesByNamePrefixOnWine)
{
    OpenLog();
    PlayRound();
    struct Case {
        const wchar_t* filter;
        const wchar_t* shown;  // a name that must be in the list
        const wchar_t* hidden; // a name that must not
    } cases[] = {
        {L"WM_APP", L"WM_APP+1", L"WM_SETTEXT"},              // show only what begins so
        {L"-WM_USER -wm_settext", L"WM_APP+1", L"WM_USER+5"}, // hide, in any case
        {L"wm_user+5, wm_app", L"WM_USER+5", L"WM_NOTIFY"},   // several words
        {L"", L"WM_SETTEXT", nullptr},                        // no filter: all again
    };
    const int all = log->LineList->RowCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        SetWindowTextW(log->FilterEdit->Handle(), c.filter);
        fixture::PumpMessages();
        EXPECT_GE(Find(c.shown), 0);
        if (c.hidden) {
            EXPECT_EQ(Find(c.hidden), -1);
        }
    }
    EXPECT_GE(log->LineList->RowCount(), all);
}

TEST_F(LogWindow, CopiesTheSelectedLinesPausesAndEndsOnCloseOnWine)
{
    OpenLog();
    PlayRound();
    const int returned = Find(L"WM_APP+1", Find(L"WM_APP+1") + 1);
    ASSERT_GE(returned, 0);
    ListView_SetItemState(log->LineList->Handle(), returned, LVIS_SELECTED, LVIS_SELECTED);
    log->CopyLines(log->LineList);
    // Another program may hold the clipboard for a moment while it reads it.
    ASSERT_TRUE(desktop::WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }));
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const std::wstring copied = data ? static_cast<const wchar_t*>(GlobalLock(data)) : L"";
    if (data)
        GlobalUnlock(data);
    CloseClipboard();
    const size_t lineEnd = copied.find(L"\r\n");
    ASSERT_NE(lineEnd, std::wstring::npos);
    EXPECT_EQ(copied.substr(lineEnd + 2), log->Lines().RowText(static_cast<size_t>(returned)));
    EXPECT_NE(copied.find(L"\tR\tWM_APP+1\t0x7\t0x8\t42\t"), std::wstring::npos) << copied;

    // Paused: the next round is not kept.
    SendMessageW(log->PauseButton->Handle(), BM_CLICK, 0, 0);
    const size_t before = log->Lines().Count();
    SendMessageW(window, kPlay, 0, 0);
    log->Poll();
    EXPECT_EQ(log->Lines().Count(), before);
    SendMessageW(log->PauseButton->Handle(), BM_CLICK, 0, 0);

    // Closed: the log is over and the program goes on answering.
    SendMessageW(log->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(log->Logging());
    EXPECT_FALSE(IsWindowVisible(log->Handle()));
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(window, WM_APP + 1, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
    EXPECT_EQ(answer, 42u);
}

TEST_F(LogWindow, SavesTheLinesShownWholeOrSaysWhyNotOnWine)
{
    OpenLog();
    PlayRound();
    SetWindowTextW(log->FilterEdit->Handle(), L"WM_APP");
    const std::wstring folder = desktop::TestFolder() + L"log-save\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring file = folder + L"log \u2713.txt";
    DeleteFileW(file.c_str());
    const auto read = [](const std::wstring& path) {
        std::ifstream in(path.c_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    // The lines the filter shows, under the headers, as the copy has them.
    ASSERT_TRUE(log->SaveTo(file)) << base::FromWide(log->StatusLabel->Caption(), CP_UTF8);
    std::wstring expected = log->HeaderText() + L"\r\n";
    for (size_t row = 0; row < log->Lines().Shown(); ++row)
        expected += log->Lines().RowText(row) + L"\r\n";
    EXPECT_EQ(read(file), base::FromWide(expected, CP_UTF8));
    EXPECT_NE(read(file).find("\tR\tWM_APP+1\t0x7\t0x8\t42\t"), std::string::npos);
    EXPECT_EQ(read(file).find("WM_SETTEXT"), std::string::npos) << "only the lines shown";
    EXPECT_NE(log->StatusLabel->Caption().find(file), std::wstring::npos);

    // A folder that does not exist, a folder, a read-only file: nothing
    // written, and the status says why, in the system's words.
    const std::wstring readOnly = folder + L"read-only.txt";
    {
        std::ofstream(readOnly.c_str()) << "kept";
    }
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    for (const std::wstring& refused : {folder + L"missing\\log.txt", folder, readOnly}) {
        SCOPED_TRACE(base::FromWide(refused, CP_UTF8));
        EXPECT_FALSE(log->SaveTo(refused));
        const std::wstring status = log->StatusLabel->Caption();
        const std::wstring said = L"Cannot save the log to " + refused + L": ";
        EXPECT_EQ(status.find(said), 0u) << base::FromWide(status, CP_UTF8);
        EXPECT_GT(status.size(), said.size()) << "no reason given";
        EXPECT_EQ(status.find(L'\n'), std::wstring::npos) << "one line";
    }
    EXPECT_EQ(GetFileAttributesW((folder + L"missing\\log.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(read(readOnly), "kept");
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(readOnly.c_str());
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}

// The logged window goes while its log is open: the lines stay, the line
// under them says so, and the program goes on.
TEST_F(LogWindow, TheLoggedWindowGoesAndTheLinesStayOnWine)
{
    OpenLog();
    PlayRound();
    const int rows = log->LineList->RowCount();
    SendMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(desktop::WaitUntil([&] { return !log->Logging(); })) << "the end of the window was not noticed";
    EXPECT_GE(log->LineList->RowCount(), rows);
    EXPECT_EQ(base::FromWide(log->StatusLabel->Caption(), CP_UTF8), texts::LogWindowGone);
    EXPECT_TRUE(IsWindowVisible(log->Handle()));
}

// Ending the log takes what the hook wrote before its hooks went.
TEST_F(LogWindow, TheTailIsKeptWhenTheLogEndsOnWine)
{
    OpenLog();
    DWORD_PTR answer = 0;
    // Played within the send: nothing has polled the ring since.
    ASSERT_TRUE(SendMessageTimeoutW(window, kPlay, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
    log->StopLog();
    EXPECT_GE(Find(L"WM_USER+9"), 0) << "the tail is lost";
}

// Made larger, the list takes the extra room and the controls above it stay;
// never smaller than the design.
TEST_F(LogWindow, TheListTakesWhatTheWindowGainsOnWine)
{
    OpenLog();
    const auto rect = [](HWND wnd) {
        RECT r{};
        GetWindowRect(wnd, &r);
        return r;
    };
    const RECT form = rect(log->Handle());
    const RECT list = rect(log->LineList->Handle());
    const RECT edit = rect(log->FilterEdit->Handle());
    const RECT status = rect(log->StatusLabel->Handle());
    SetWindowPos(log->Handle(), nullptr, 0, 0, form.right - form.left + 200, form.bottom - form.top + 100,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT form2 = rect(log->Handle());
    const int dx = (form2.right - form2.left) - (form.right - form.left);
    const int dy = (form2.bottom - form2.top) - (form.bottom - form.top);
    ASSERT_GT(dx, 0);
    ASSERT_GT(dy, 0);
    const RECT list2 = rect(log->LineList->Handle());
    EXPECT_EQ(list2.right - list2.left, list.right - list.left + dx);
    EXPECT_EQ(list2.bottom - list2.top, list.bottom - list.top + dy);
    const RECT edit2 = rect(log->FilterEdit->Handle());
    EXPECT_EQ(edit2.left - form2.left, edit.left - form.left);
    EXPECT_EQ(edit2.right - edit2.left, edit.right - edit.left);
    const RECT status2 = rect(log->StatusLabel->Handle());
    EXPECT_EQ(status2.top - form2.top, status.top - form.top + dy) << "the status stays below the list";

    // Smaller than the design: held at the design size.
    SetWindowPos(log->Handle(), nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT form3 = rect(log->Handle());
    EXPECT_EQ(form3.right - form3.left, form.right - form.left);
    EXPECT_EQ(form3.bottom - form3.top, form.bottom - form.top);
}

// Thread and Program beside Children: one scope at a time, and with
// Program the messages of the program's other thread come, each line naming
// its window; with Thread, not.
class LogScope : public fixture::MainForm { };

TEST_F(LogScope, TheScopeCheckBoxesChooseWhichWindowsOnWine)
{
    desktop::Program target{L"wintree_fixture.exe", L"ProgramFixture", L"programs"};
    const HWND root = target.MainWindow();
    const HWND second = programs::Fixture(target).second;
    ASSERT_NE(second, nullptr);
    const toolkit::TreeNode node = TheMainForm->Tree->AddRoot("ProgramFixture", reinterpret_cast<std::uintptr_t>(root));
    TheMainForm->OpenLog(TheMainForm->Tree, node);
    TLogForm* log = TheMainForm->LogForm();
    ASSERT_NE(log, nullptr);
    // As another program reads them.
    const auto caption = [](toolkit::CheckBox* box) {
        wchar_t text[32] = L"";
        GetWindowTextW(box->Handle(), text, 32);
        return base::FromWide(text, CP_UTF8);
    };
    EXPECT_EQ(caption(log->ThreadCheck), "Thread");
    EXPECT_EQ(caption(log->ProgramCheck), "Program");
    // The line of WM_USER+11 with that wParam: its window's cell, or none.
    const auto windowOf = [&](const std::wstring& wParam) -> std::optional<std::wstring> {
        for (size_t row = 0; row < log->Lines().Shown(); ++row)
            if (log->Lines().Cell(row, TLogLines::Name) == L"WM_USER+11" &&
                log->Lines().Cell(row, TLogLines::WParam) == wParam)
                return log->Lines().Cell(row, TLogLines::Window);
        return std::nullopt;
    };
    const auto send = [](HWND wnd, WPARAM tag) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(wnd, WM_USER + 11, tag, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    };
    const std::wstring secondText = base::ToWide(base::Text(WindowTree::HandleText(second), CP_UTF8));

    SendMessageW(log->ChildrenCheck->Handle(), BM_CLICK, 0, 0);
    SendMessageW(log->ProgramCheck->Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(log->ChildrenCheck->Checked()) << "one scope at a time";
    ASSERT_TRUE(log->Logging()) << base::FromWide(log->StatusLabel->Caption(), CP_UTF8);
    ASSERT_TRUE(desktop::WaitUntil([&] {
        send(second, 3);
        log->Poll();
        return windowOf(L"0x3").has_value();
    })) << "the other thread's window is not in the program's log";
    EXPECT_EQ(*windowOf(L"0x3"), secondText);

    SendMessageW(log->ThreadCheck->Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(log->ProgramCheck->Checked());
    ASSERT_TRUE(log->Logging());
    send(second, 4);
    ASSERT_TRUE(desktop::WaitUntil([&] {
        send(root, 5);
        log->Poll();
        return windowOf(L"0x5").has_value();
    }));
    EXPECT_FALSE(windowOf(L"0x4").has_value()) << "another thread's window in the thread's log";
}

TEST_F(LogWindow, RefusesWintreesOwnWindowOnWine)
{
    const toolkit::TreeNode node = TheMainForm->AddRoot(TheMainForm->Handle());
    std::string refusal;
    TLogForm* form = nullptr;
    toolkit::Application::Instance().CreateForm(form);
    EXPECT_FALSE(form->StartLog(TheMainForm->Handle(), refusal));
    EXPECT_NE(refusal.find("does not log its own windows"), std::string::npos) << refusal;
    EXPECT_FALSE(form->Logging());
    // Said in the window, in one line.
    EXPECT_EQ(base::FromWide(form->StatusLabel->Caption(), CP_UTF8), "Cannot log: " + refusal);
    EXPECT_EQ(refusal.find('\n'), std::string::npos);
    (void)node;
}

} // namespace

namespace {

// The group list leaves out what is not checked, in the program, from the
// next message on; a group's check box carries its names; the counts show
// what was logged and left out since the lines were cleared, sorted by the
// column chosen.
TEST_F(LogWindow, GroupsNotCheckedAreLeftOutAndCountedOnWine)
{
    OpenLog();
    const auto row = [&](const std::wstring& caption) {
        for (int r = 0; r < log->GroupList->RowCount(); ++r)
            if (log->GroupList->Caption(r) == caption)
                return r;
        return -1;
    };
    const int app = row(L"app");
    const int timer = row(L"timer");
    const int setText = row(L"    WM_SETTEXT");
    ASSERT_GE(app, 0);
    ASSERT_GE(timer, 0);
    ASSERT_GE(setText, 0);
    EXPECT_TRUE(log->GroupList->Checked(setText)) << "everything is kept at first";
    log->GroupList->SetChecked(app, false);
    log->GroupList->SetChecked(timer, false);
    log->GroupList->SetChecked(setText, false);
    log->GroupChecked(log->GroupList);
    EXPECT_FALSE(log->GroupList->Checked(row(L"    WM_TIMER"))) << "the group's names go with it";
    EXPECT_EQ(log->Choice().except, (std::vector<std::string>{"timer", "app", "WM_SETTEXT"}));
    log->ClearLines(log->ClearButton);

    PlayRound();
    EXPECT_LT(Find(L"WM_SETTEXT"), 0);
    EXPECT_LT(Find(L"WM_APP+1"), 0);
    EXPECT_GE(Find(L"WM_USER+5"), 0);
    TLogCounts& counts = log->Counts();
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> shown;
    for (size_t r = 0; r < counts.Count(); ++r)
        shown[counts.Cell(r, TLogCounts::Name)] = {counts.Cell(r, TLogCounts::Logged),
                                                   counts.Cell(r, TLogCounts::LeftOut)};
    EXPECT_EQ(shown[L"WM_SETTEXT"], std::make_pair(std::wstring(L"0"), std::wstring(L"2")));
    EXPECT_EQ(shown[L"WM_APP+1"], std::make_pair(std::wstring(L"0"), std::wstring(L"2")));
    EXPECT_EQ(shown[L"WM_USER+5"], std::make_pair(std::wstring(L"2"), std::wstring(L"0")));
    std::uint64_t logged = 0;
    for (size_t r = 0; r < counts.Count(); ++r)
        logged += std::stoull(counts.Cell(r, TLogCounts::Logged));
    EXPECT_EQ(logged, log->Lines().Count()) << "the counts are the lines";

    counts.SortBy(TLogCounts::Name);
    for (size_t r = 1; r < counts.Count(); ++r)
        EXPECT_LT(counts.Cell(r - 1, TLogCounts::Name), counts.Cell(r, TLogCounts::Name));
    counts.SortBy(TLogCounts::LeftOut);
    for (size_t r = 1; r < counts.Count(); ++r)
        EXPECT_GE(std::stoull(counts.Cell(r - 1, TLogCounts::LeftOut)),
                  std::stoull(counts.Cell(r, TLogCounts::LeftOut)));
    log->CountsCheck->SetChecked(true);
    log->ToggleCounts(log->CountsCheck);
    EXPECT_TRUE(IsWindowVisible(log->CountList->Handle()));
    EXPECT_FALSE(IsWindowVisible(log->LineList->Handle()));
}

} // namespace
