#include "gui/FindForm.h"

#include "gui/Captions.h"

#include <vector>

const toolkit::FormLayout<TFindForm>& TFindForm::Layout()
{
    using Control = toolkit::LayoutControl<TFindForm>;
    using Command = toolkit::LayoutCommand<TFindForm>;
    using toolkit::Key;
    using toolkit::ShiftKey;
    constexpr toolkit::KeyScope InForm = toolkit::KeyScope::Form;
    static const toolkit::FormLayout<TFindForm> layout{
        L"TFindForm",
        texts::FindCaption,
        {0, 0, 380, 106},
        WS_POPUP | WS_CAPTION | WS_SYSMENU,
        COLOR_BTNFACE,
        {{texts::FormFont, SHIFTJIS_CHARSET, -12}},
        12,
        &TFindForm::FormCreate,
        nullptr,
        {
            //       control                left  top width height  resize  caption  tab font event
            Control{&TFindForm::FindWhatLabel, {8, 13, 60, 12}, {}, texts::FindWhatLabel, -1, 0},
            Control{&TFindForm::QueryEdit,
                    {72, 8, 200, 22},
                    {},
                    {},
                    0,
                    0,
                    {},
                    0,
                    {
                        //     key           handler                          key works
                        Command{{}, Key(VK_RETURN), &TFindForm::FindNextClick, InForm},
                        Command{{}, Key(VK_F3), &TFindForm::FindNextClick, InForm},
                        Command{{}, ShiftKey(VK_F3), &TFindForm::FindPreviousClick, InForm},
                        Command{{}, Key(VK_ESCAPE), &TFindForm::StopOrClose, InForm},
                    }},
            Control{&TFindForm::FindNextButton,
                    {282, 7, 84, 25},
                    {},
                    texts::FindNextButton,
                    1,
                    0,
                    &TFindForm::FindNextClick},
            Control{&TFindForm::FindPreviousButton,
                    {282, 38, 84, 25},
                    {},
                    texts::FindPreviousButton,
                    2,
                    0,
                    &TFindForm::FindPreviousClick},
            Control{&TFindForm::OutcomeLabel, {8, 44, 264, 12}, {}, texts::FindStatusEmpty, -1, 0},
            // In the outcome's place while a search runs.
            Control{&TFindForm::SearchingLabel, {8, 44, 264, 12}, {}, texts::FindSearching, -1, 0},
        },
        {{WM_CLOSE, &TFindForm::WMClose}},
    };
    return layout;
}

void TFindForm::FormCreate(toolkit::Object*)
{
    ShowWindow(SearchingLabel->Handle(), SW_HIDE);
}

void TFindForm::FindNextClick(toolkit::Object*)
{
    if (OnFind)
        OnFind(Query(), false);
}

void TFindForm::FindPreviousClick(toolkit::Object*)
{
    if (OnFind)
        OnFind(Query(), true);
}

// Escape: the search under way stopped; with none, the window closed.
void TFindForm::StopOrClose(toolkit::Object*)
{
    if (searching_ && OnStop)
        OnStop();
    else
        ShowWindow(Handle(), SW_HIDE);
}

// Its close box and Alt+F4: no search goes on for a window that is gone.
void TFindForm::WMClose(toolkit::Message&)
{
    if (searching_ && OnStop)
        OnStop();
    ShowWindow(Handle(), SW_HIDE);
}

void TFindForm::Open()
{
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    SetActiveWindow(Handle());
    FocusControl(*QueryEdit);
    QueryEdit->SelectAll();
}

std::wstring TFindForm::Query() const
{
    return QueryEdit->Text();
}

void TFindForm::ShowSearching()
{
    searching_ = true;
    ShowWindow(OutcomeLabel->Handle(), SW_HIDE);
    ShowWindow(SearchingLabel->Handle(), SW_SHOW);
}

void TFindForm::ShowOutcome(std::string_view ownText)
{
    searching_ = false;
    OutcomeLabel->SetCaption(base::OwnText(ownText));
    ShowWindow(SearchingLabel->Handle(), SW_HIDE);
    ShowWindow(OutcomeLabel->Handle(), SW_SHOW);
}
