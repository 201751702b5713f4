#include "gui/LogForm.h"

#include "base/Text.h"
#include "core/Texts.h"
#include "core/WindowTree.h"
#include "toolkit/Clipboard.h"

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

using base::OwnText;

namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMilliseconds = 50;

} // namespace

const toolkit::FormLayout<TLogForm>& TLogForm::Layout()
{
    using Control = toolkit::LayoutControl<TLogForm>;
    using Command = toolkit::LayoutCommand<TLogForm>;
    using toolkit::CtrlKey;
    static const toolkit::FormLayout<TLogForm> layout{
        L"TLogForm",
        texts::LogCaption,
        {120, 140, 760, 480},
        WS_OVERLAPPEDWINDOW,
        COLOR_BTNFACE,
        {{texts::FormFont, SHIFTJIS_CHARSET, -12}, {texts::ListFont, SHIFTJIS_CHARSET, -12}},
        12,
        &TLogForm::FormCreate,
        &TLogForm::FormDestroy,
        {
            //       control                left top width height  on a resize   caption  tab font event
            Control{&TLogForm::CheckBox1, {8, 10, 90, 20}, {}, texts::LogChildren, 0, 0, &TLogForm::CheckBox1Click},
            Control{&TLogForm::Button1, {104, 7, 75, 25}, {}, texts::LogPause, 1, 0, &TLogForm::Button1Click},
            Control{&TLogForm::Button2, {184, 7, 75, 25}, {}, texts::LogClear, 2, 0, &TLogForm::Button2Click},
            Control{&TLogForm::Label1, {272, 13, 40, 12}, {}, texts::LogFilter, -1, 0},
            Control{&TLogForm::Edit1, {316, 9, 240, 21}, {}, {}, 3, 0, &TLogForm::Edit1Change},
            Control{&TLogForm::Label2, {568, 13, 120, 12}, {}, {}, -1, 0},
            // The list takes what the window gains in size.
            Control{&TLogForm::List1, {4, 40, 736, 400}, {0, 0, 100, 100}, {}, 4, 1, {}, 0,
                    {
                        //      menu entry         key           handler
                        Command{texts::CopyCommand, CtrlKey('C'), &TLogForm::List1Copy},
                    }},
        },
        {{WM_TIMER, &TLogForm::WMTimer}, {WM_CLOSE, &TLogForm::WMClose}},
    };
    return layout;
}

void TLogForm::FormCreate(toolkit::Object*)
{
    const std::string_view captions[] = {texts::LogNumberHeader, texts::LogTimeHeader,   texts::LogWindowHeader,
                                         texts::LogKindHeader,   texts::LogMessageHeader, texts::LogWParamHeader,
                                         texts::LogLParamHeader, texts::LogResultHeader, texts::LogDecodedHeader};
    const int widths[] = {60, 70, 130, 24, 150, 80, 90, 60, 300};
    for (int column = 0; column < TLogLines::ColumnCount; ++column)
        List1->AddColumn(OwnText(captions[column]), widths[column]);
    List1->CellText = [this](int row, int column) { return FLines.Cell(static_cast<size_t>(row), column); };
}

void TLogForm::FormDestroy(toolkit::Object*)
{
    StopLog();
}

bool TLogForm::StartLog(HWND window, std::string& refusal)
{
    StopLog();
    FWindow = window;
    FPaused = false;
    Button1->SetCaption(OwnText(texts::LogPause));
    FLines.Clear();
    List1->SetRowCount(0);
    if (!Restart(refusal))
        return false;
    const std::string caption = std::string(texts::LogCaption) + " - " + WindowTree::HandleText(window);
    SetWindowTextW(Handle(), base::ToWide(OwnText(caption)).c_str());
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    return true;
}

bool TLogForm::Restart(std::string& refusal)
{
    StopLog();
    auto started = MessageLog::Logger::Start({FWindow, CheckBox1->Checked()});
    if (auto* refused = std::get_if<MessageLog::Refusal>(&started)) {
        refusal = refused->reason;
        return false;
    }
    FLogger = std::move(std::get<std::unique_ptr<MessageLog::Logger>>(started));
    ShowDropped();
    SetTimer(Handle(), kPollTimer, kPollMilliseconds, nullptr);
    return true;
}

void TLogForm::StopLog()
{
    if (!FLogger)
        return;
    KillTimer(Handle(), kPollTimer);
    FLogger->Stop();
    Poll();
    FLogger.reset();
}

void TLogForm::Poll()
{
    if (!FLogger)
        return;
    // Paused: what comes is taken from the ring (so that it does not fill)
    // and not kept.
    FLogger->Drain([&](const MessageLog::Record& record) {
        if (!FPaused)
            FLines.Add(record, FLogger->Milliseconds(record));
    });
    List1->SetRowCount(static_cast<int>(FLines.Shown()));
    ShowDropped();
}

void TLogForm::ShowDropped()
{
    const std::uint64_t dropped = FLogger ? FLogger->Dropped() : 0;
    if (dropped == 0) {
        ShowWindow(Label2->Handle(), SW_HIDE);
        return;
    }
    Label2->SetCaption(std::string(texts::LogDropped) + std::to_string(dropped));
    ShowWindow(Label2->Handle(), SW_SHOWNA);
}

// "Children": the log starts again with or without the descendants.
void TLogForm::CheckBox1Click(toolkit::Object*)
{
    if (!FLogger)
        return;
    std::string refusal;
    if (!Restart(refusal))
        toolkit::Application::Instance().ShowMessage(base::Text(refusal, CP_UTF8));
}

// "Pause" / "Resume"
void TLogForm::Button1Click(toolkit::Object*)
{
    FPaused = !FPaused;
    Button1->SetCaption(OwnText(FPaused ? texts::LogResume : texts::LogPause));
}

// "Clear"
void TLogForm::Button2Click(toolkit::Object*)
{
    FLines.Clear();
    List1->SetRowCount(0);
}

void TLogForm::Edit1Change(toolkit::Object*)
{
    FLines.SetFilter(Edit1->Text());
    List1->SetRowCount(static_cast<int>(FLines.Shown()));
    InvalidateRect(List1->Handle(), nullptr, TRUE);
}

// Ctrl+C and "Copy": the selected lines, under the column headers, apart by TABs.
void TLogForm::List1Copy(toolkit::Object*)
{
    const std::vector<int> rows = List1->SelectedRows();
    if (rows.empty()) {
        MessageBeep(MB_OK);
        return;
    }
    const std::string_view captions[] = {texts::LogNumberHeader, texts::LogTimeHeader,   texts::LogWindowHeader,
                                         texts::LogKindHeader,   texts::LogMessageHeader, texts::LogWParamHeader,
                                         texts::LogLParamHeader, texts::LogResultHeader, texts::LogDecodedHeader};
    std::wstring text;
    for (int column = 0; column < TLogLines::ColumnCount; ++column)
        text += (column ? L"\t" : L"") + base::ToWide(OwnText(captions[column]));
    for (const int row : rows)
        text += L"\r\n" + FLines.RowText(static_cast<size_t>(row));
    toolkit::CopyToClipboard(Handle(), text);
}

void TLogForm::WMTimer(toolkit::Message& Msg)
{
    if (Msg.wParam == kPollTimer)
        Poll();
}

// Closing the window ends the log and removes the hooks; the window is kept
// for the next log.
void TLogForm::WMClose(toolkit::Message&)
{
    StopLog();
    ShowWindow(Handle(), SW_HIDE);
}
