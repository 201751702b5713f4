#include "gui/LogForm.h"

#include "base/Error.h"
#include "base/Text.h"
#include "base/WholeFile.h"
#include "gui/Captions.h"
#include "core/MessageNames.h"
#include "core/WindowTree.h"
#include "toolkit/AnsweringWait.h"
#include "toolkit/Clipboard.h"

#include <commdlg.h>

#include <string>
#include <variant>
#include <vector>

using base::OwnText;

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMilliseconds = 50;

// How often the counts are taken again while they are shown.
constexpr ULONGLONG kCountsMilliseconds = 250;

constexpr std::string_view kCountHeaders[TLogCounts::ColumnCount] = {
    texts::LogCountNameHeader, texts::LogCountLoggedHeader, texts::LogCountLeftOutHeader};

constexpr std::string_view kHeaders[TLogLines::ColumnCount] = {
    texts::LogNumberHeader, texts::LogTimeHeader,    texts::LogWindowHeader,
    texts::LogKindHeader,   texts::LogMessageHeader, texts::LogWParamHeader,
    texts::LogLParamHeader, texts::LogResultHeader,  texts::LogDecodedHeader};

} // namespace

const toolkit::FormLayout<TLogForm>& TLogForm::Layout()
{
    using Control = toolkit::LayoutControl<TLogForm>;
    using Command = toolkit::LayoutCommand<TLogForm>;
    using toolkit::CtrlKey;
    static const toolkit::FormLayout<TLogForm> layout{
        .className = L"TLogForm",
        .caption = texts::LogCaption,
        .bounds = {120, 140, 840, 480},
        .style = WS_OVERLAPPEDWINDOW,
        .background = COLOR_BTNFACE,
        .fonts = {{.face = texts::FormFont, .charset = SHIFTJIS_CHARSET, .height = -12},
                  {.face = texts::ListFont, .charset = SHIFTJIS_CHARSET, .height = -12}},
        .designTextHeight = 12,
        .onCreate = &TLogForm::FormCreate,
        .onDestroy = &TLogForm::FormDestroy,
        .controls =
            {
                Control{.field = &TLogForm::ChildrenCheck,
                        .bounds = {8, 10, 72, 20},
                        .caption = texts::LogChildren,
                        .tabOrder = 0,
                        .event = &TLogForm::ToggleChildren},
                Control{.field = &TLogForm::ThreadCheck,
                        .bounds = {82, 10, 62, 20},
                        .caption = texts::LogThread,
                        .tabOrder = 1,
                        .event = &TLogForm::ToggleThread},
                Control{.field = &TLogForm::ProgramCheck,
                        .bounds = {146, 10, 70, 20},
                        .caption = texts::LogProgram,
                        .tabOrder = 2,
                        .event = &TLogForm::ToggleProgram},
                Control{.field = &TLogForm::PauseButton,
                        .bounds = {222, 7, 75, 25},
                        .caption = texts::LogPause,
                        .tabOrder = 3,
                        .event = &TLogForm::TogglePause},
                Control{.field = &TLogForm::ClearButton,
                        .bounds = {302, 7, 75, 25},
                        .caption = texts::LogClear,
                        .tabOrder = 4,
                        .event = &TLogForm::ClearLines},
                Control{.field = &TLogForm::SaveButton,
                        .bounds = {382, 7, 75, 25},
                        .caption = texts::LogSave,
                        .tabOrder = 5,
                        .event = &TLogForm::SaveLines},
                Control{.field = &TLogForm::FilterLabel, .bounds = {466, 13, 36, 12}, .caption = texts::LogFilter},
                Control{.field = &TLogForm::FilterEdit,
                        .bounds = {504, 9, 150, 21},
                        .tabOrder = 6,
                        .event = &TLogForm::ApplyFilter},
                Control{.field = &TLogForm::CountsCheck,
                        .bounds = {660, 10, 70, 20},
                        .caption = texts::LogCounts,
                        .tabOrder = 7,
                        .event = &TLogForm::ToggleCounts},
                Control{.field = &TLogForm::DroppedLabel, .bounds = {736, 13, 84, 12}},
                // The groups keep their width; the list and the counts take
                // what the window gains in size; the status stays below them.
                Control{.field = &TLogForm::GroupList,
                        .bounds = {4, 40, 170, 380},
                        .stretch = {.bottom = 100},
                        .tabOrder = 8,
                        .font = 1,
                        .event = &TLogForm::GroupChecked},
                Control{.field = &TLogForm::LineList,
                        .bounds = {178, 40, 642, 380},
                        .stretch = {.right = 100, .bottom = 100},
                        .tabOrder = 9,
                        .font = 1,
                        .commands =
                            {
                                Command{.caption = texts::CopyCommand,
                                        .shortcut = CtrlKey('C'),
                                        .handler = &TLogForm::CopyLines},
                            }},
                Control{.field = &TLogForm::CountList,
                        .bounds = {178, 40, 642, 380},
                        .stretch = {.right = 100, .bottom = 100},
                        .tabOrder = 10,
                        .font = 1},
                Control{.field = &TLogForm::StatusLabel,
                        .bounds = {8, 426, 808, 12},
                        .stretch = {.top = 100, .bottom = 100}},
            },
        .messages = {{.message = WM_TIMER, .handler = &TLogForm::WMTimer},
                     {.message = WM_CLOSE, .handler = &TLogForm::WMClose}},
    };
    return layout;
}

void TLogForm::FormCreate(toolkit::Object*)
{
    const int widths[] = {60, 70, 130, 24, 150, 80, 90, 60, 300};
    for (int column = 0; column < TLogLines::ColumnCount; ++column)
        LineList->AddColumn(OwnText(kHeaders[column]), widths[column]);
    LineList->CellText = [this](int row, int column) { return lines_.Cell(static_cast<size_t>(row), column); };
    ShowWindow(DroppedLabel->Handle(), SW_HIDE);
    const int countWidths[] = {220, 90, 90};
    for (int column = 0; column < TLogCounts::ColumnCount; ++column)
        CountList->AddColumn(OwnText(kCountHeaders[column]), countWidths[column]);
    CountList->CellText = [this](int row, int column) { return counts_.Cell(static_cast<size_t>(row), column); };
    CountList->OnColumnClick = [this](int column) {
        counts_.SortBy(column);
        CountList->ResetRows(static_cast<int>(counts_.Count()));
    };
    ShowWindow(CountList->Handle(), SW_HIDE);
    FillGroups();
}

// Each group, checked, with its names under it, indented.
void TLogForm::FillGroups()
{
    GroupList->SetReportView();
    GroupList->SetFullRowSelect();
    GroupList->SetCheckBoxes();
    GroupList->AddColumn(OwnText(texts::LogGroupsHeader), 220);
    for (int group = 0; group < MessageNames::kGroups; ++group) {
        groupRows_.push_back({group, {}});
        for (std::string& name : MessageNames::NamesIn(static_cast<MessageNames::Group>(group)))
            groupRows_.push_back({group, std::move(name)});
    }
    for (const GroupRow& row : groupRows_) {
        const std::string caption =
            row.name.empty() ? MessageNames::GroupWord(static_cast<MessageNames::Group>(row.group)) : "    " + row.name;
        GroupList->SetChecked(GroupList->AddRow(base::Text(caption)), true);
    }
    groupChecks_.assign(groupRows_.size(), true);
}

void TLogForm::FormDestroy(toolkit::Object*)
{
    StopLog();
}

bool TLogForm::StartLog(HWND window, std::string& refusal)
{
    StopLog();
    target_ = window;
    paused_ = false;
    PauseButton->SetCaption(OwnText(texts::LogPause));
    lines_.Clear();
    LineList->ResetRows(0);
    ShowStatus({});
    const std::string caption = std::string(texts::LogCaption) + " - " + WindowTree::HandleText(window);
    SetWindowTextW(Handle(), base::ToWide(OwnText(caption)).c_str());
    ShowWindow(Handle(), IsIconic(Handle()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(Handle());
    return Restart(refusal);
}

bool TLogForm::Restart(std::string& refusal)
{
    StopLog();
    // The program of the window is waited for while this window goes on
    // answering (it may be busy for a few seconds, or a 32-bit helper start).
    MessageLog::Options options;
    options.window = target_;
    options.scope = Scope();
    options.wait = toolkit::WaitAnswering;
    options.choice = choice_;
    auto started = MessageLog::Logger::Start(options);
    if (auto* refused = std::get_if<MessageLog::Refusal>(&started)) {
        refusal = refused->reason;
        // Said where the log would be, in one line; never an empty log
        // that only looks quiet.
        ShowStatus(std::string(texts::LogCannotLog) + refusal);
        return false;
    }
    logger_ = std::move(std::get<std::unique_ptr<MessageLog::Logger>>(started));
    // The hook counts what it leaves out from the start of its log.
    leftOut_.clear();
    leftOutAtClear_.clear();
    threadsNotLoggedShown_ = 0;
    ShowDropped(0);
    ShowStatus({});
    SetTimer(Handle(), kPollTimer, kPollMilliseconds, nullptr);
    return true;
}

void TLogForm::StopLog()
{
    if (!logger_)
        return;
    KillTimer(Handle(), kPollTimer);
    // Out of the member first: nothing that runs from here on can end this
    // log a second time.
    const std::unique_ptr<MessageLog::Logger> logger = std::move(logger_);
    logger->Stop();
    // What the hook wrote before the hooks went is the log's tail: at most a
    // ring's worth, one take.
    Take(*logger);
}

void TLogForm::Poll()
{
    if (!logger_)
        return;
    const std::uint64_t taken = Take(*logger_);
    if (taken == 0 && !logger_->Alive()) {
        // The lines stay; the line under them says why no more come.
        const MessageLog::Scope scope = Scope();
        StopLog();
        ShowStatus(std::string(scope == MessageLog::kScopeProgram  ? texts::LogProgramGone
                               : scope == MessageLog::kScopeThread ? texts::LogThreadGone
                                                                   : texts::LogWindowGone));
    }
}

std::uint64_t TLogForm::Take(MessageLog::Logger& logger)
{
    // Paused: what comes is taken from the ring (so that it does not fill)
    // and not kept.
    const std::uint64_t taken = logger.Drain([&](const MessageLog::Record& record) {
        if (!paused_)
            lines_.Add(record, logger.Milliseconds(record));
    });
    // A poll that brings nothing touches nothing: an idle log costs no
    // drawing, and the queue of the form's thread stays empty between polls.
    if (taken > 0)
        LineList->SetRowCount(static_cast<int>(lines_.Shown()));
    if (logger.Dropped() != droppedShown_)
        ShowDropped(logger.Dropped());
    // A program's threads that did not take the log, said once each time
    // there are more of them: the log is not the whole program's.
    if (const std::vector<DWORD> missed = logger.ThreadsNotLogged(); missed.size() != threadsNotLoggedShown_) {
        threadsNotLoggedShown_ = missed.size();
        std::string said(texts::LogThreadsNotLogged);
        for (size_t i = 0; i < missed.size(); ++i)
            said.append(i ? ", " : "").append(std::to_string(missed[i]));
        ShowStatus(said);
    }
    // The counts, while they are shown, a few times a second at most: what
    // it costs does not grow with the lines.
    if (CountsCheck->Checked() && GetTickCount64() - countsTaken_ >= kCountsMilliseconds)
        RefreshCounts();
    return taken;
}

void TLogForm::ShowDropped(std::uint64_t dropped)
{
    droppedShown_ = dropped;
    if (droppedShown_ == 0) {
        ShowWindow(DroppedLabel->Handle(), SW_HIDE);
        return;
    }
    DroppedLabel->SetCaption(std::string(texts::LogDropped) + std::to_string(droppedShown_));
    ShowWindow(DroppedLabel->Handle(), SW_SHOWNA);
}

void TLogForm::ShowStatus(const std::string& utf8)
{
    StatusLabel->SetCaption(base::Text(utf8, CP_UTF8));
}

MessageLog::Scope TLogForm::Scope() const
{
    return ProgramCheck->Checked()    ? MessageLog::kScopeProgram
           : ThreadCheck->Checked()   ? MessageLog::kScopeThread
           : ChildrenCheck->Checked() ? MessageLog::kScopeChildren
                                      : MessageLog::kScopeWindow;
}

// "Children", "Thread", "Program": one scope at a time; the log starts
// again with the one chosen (the window alone when none is).
void TLogForm::ChooseScope(toolkit::CheckBox* chosen)
{
    if (chosen->Checked())
        for (toolkit::CheckBox* other : {ChildrenCheck, ThreadCheck, ProgramCheck})
            if (other != chosen)
                other->SetChecked(false);
    if (!target_)
        return;
    std::string refusal;
    Restart(refusal);
}

void TLogForm::ToggleChildren(toolkit::Object*)
{
    ChooseScope(ChildrenCheck);
}

void TLogForm::ToggleThread(toolkit::Object*)
{
    ChooseScope(ThreadCheck);
}

void TLogForm::ToggleProgram(toolkit::Object*)
{
    ChooseScope(ProgramCheck);
}

// "Pause" / "Resume"
void TLogForm::TogglePause(toolkit::Object*)
{
    paused_ = !paused_;
    PauseButton->SetCaption(OwnText(paused_ ? texts::LogResume : texts::LogPause));
}

// "Clear": the lines, and the counts from now on.
void TLogForm::ClearLines(toolkit::Object*)
{
    lines_.Clear();
    LineList->ResetRows(0);
    RefreshCounts();
    leftOutAtClear_ = leftOut_;
    RefreshCounts();
}

// A check box of the group list: a group's carries its names with it.
// What is not checked is left out by the hook from now on.
void TLogForm::GroupChecked(toolkit::Object*)
{
    for (size_t row = 0; row < groupRows_.size(); ++row) {
        const bool now = GroupList->Checked(static_cast<int>(row));
        if (groupRows_[row].name.empty() && now != groupChecks_[row])
            for (size_t name = row + 1; name < groupRows_.size() && !groupRows_[name].name.empty(); ++name)
                GroupList->SetChecked(static_cast<int>(name), now);
    }
    choice_ = {};
    bool groupKept = true;
    for (size_t row = 0; row < groupRows_.size(); ++row) {
        const GroupRow& entry = groupRows_[row];
        groupChecks_[row] = GroupList->Checked(static_cast<int>(row));
        if (entry.name.empty()) {
            groupKept = groupChecks_[row];
            if (!groupKept)
                choice_.except.push_back(MessageNames::GroupWord(static_cast<MessageNames::Group>(entry.group)));
        } else if (groupKept && !groupChecks_[row]) {
            choice_.except.push_back(entry.name);
        }
    }
    if (logger_)
        if (auto unknown = logger_->Choose(choice_))
            ShowStatus(std::string(texts::LogCannotLog) + *unknown);
}

// "Counts": the counts in place of the lines, or the lines again.
void TLogForm::ToggleCounts(toolkit::Object*)
{
    const bool counts = CountsCheck->Checked();
    if (counts)
        RefreshCounts();
    ShowWindow(CountList->Handle(), counts ? SW_SHOW : SW_HIDE);
    ShowWindow(LineList->Handle(), counts ? SW_HIDE : SW_SHOW);
}

void TLogForm::RefreshCounts()
{
    countsTaken_ = GetTickCount64();
    if (logger_) {
        std::uint64_t uncounted = 0;
        leftOut_.clear();
        for (const MessageFilter::LeftOut& row : logger_->LeftOut(uncounted))
            leftOut_[row.name] = row.count;
    }
    std::map<std::string, std::uint64_t> leftOut;
    for (const auto& [name, count] : leftOut_) {
        const auto before = leftOutAtClear_.find(name);
        const std::uint64_t since = count - (before != leftOutAtClear_.end() ? before->second : 0);
        if (since)
            leftOut[name] = since;
    }
    counts_.Set(lines_.CountsByName(), leftOut);
    if (CountsCheck->Checked())
        CountList->ResetRows(static_cast<int>(counts_.Count()));
}

// The filter: every line is shown or not again.
void TLogForm::ApplyFilter(toolkit::Object*)
{
    lines_.SetFilter(FilterEdit->Text());
    LineList->ResetRows(static_cast<int>(lines_.Shown()));
}

// "Save...": the file chosen in the system's dialog.
void TLogForm::SaveLines(toolkit::Object*)
{
    // The dialog's filter: pairs of texts, each ended by a null, the list by
    // a second one.
    const std::wstring filter = base::ToWide(OwnText(texts::LogSaveFilter)) + L'\0' + L"*.txt" + L'\0' + L'\0';
    std::vector<wchar_t> path(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = Handle();
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrDefExt = L"txt";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!GetSaveFileNameW(&dialog))
        return;
    SaveTo(path.data());
}

std::wstring TLogForm::HeaderText() const
{
    std::wstring text;
    for (int column = 0; column < TLogLines::ColumnCount; ++column)
        text += (column ? L"\t" : L"") + base::ToWide(OwnText(kHeaders[column]));
    return text;
}

bool TLogForm::SaveTo(const std::wstring& path)
{
    std::string bytes = base::Utf8(HeaderText()) + "\r\n";
    for (std::size_t row = 0; row < lines_.Shown(); ++row)
        bytes += base::Utf8(lines_.RowText(row)) + "\r\n";
    const std::string where = base::Utf8(path);
    try {
        base::WriteWholeFile(path, bytes);
    } catch (const base::Error& error) {
        // In one line where the user looks, with the system's reason; the
        // file is as it was.
        MessageBeep(MB_ICONERROR);
        ShowStatus(std::string(texts::LogSaveCannot) + where + ": " + base::Utf8(base::SystemErrorText(error.Code())));
        return false;
    }
    ShowStatus(std::string(texts::LogSaved) + where);
    return true;
}

// Ctrl+C and "Copy": the selected lines, under the column headers, apart by TABs.
void TLogForm::CopyLines(toolkit::Object*)
{
    const std::vector<int> rows = LineList->SelectedRows();
    if (rows.empty()) {
        MessageBeep(MB_OK);
        return;
    }
    std::wstring text = HeaderText();
    for (const int row : rows)
        text += L"\r\n" + lines_.RowText(static_cast<size_t>(row));
    toolkit::CopyToClipboard(Handle(), text);
}

void TLogForm::WMTimer(toolkit::Message& msg)
{
    if (msg.wParam == kPollTimer)
        Poll();
}

// Closing the window ends the log and removes the hooks; the window is kept
// for the next log.
void TLogForm::WMClose(toolkit::Message&)
{
    StopLog();
    ShowWindow(Handle(), SW_HIDE);
}
