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
        .className = L"TFindForm",
        .caption = texts::FindCaption,
        .bounds = {0, 0, 380, 106},
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU,
        .background = COLOR_BTNFACE,
        .fonts = {{.face = texts::FormFont, .charset = SHIFTJIS_CHARSET, .height = -12}},
        .designTextHeight = 12,
        .onCreate = &TFindForm::FormCreate,
        .controls =
            {
                Control{.field = &TFindForm::FindWhatLabel, .bounds = {8, 13, 60, 12}, .caption = texts::FindWhatLabel},
                Control{
                    .field = &TFindForm::QueryEdit,
                    .bounds = {72, 8, 200, 22},
                    .tabOrder = 0,
                    .commands =
                        {
                            Command{.shortcut = Key(VK_RETURN), .handler = &TFindForm::FindNextClick, .scope = InForm},
                            Command{.shortcut = Key(VK_F3), .handler = &TFindForm::FindNextClick, .scope = InForm},
                            Command{
                                .shortcut = ShiftKey(VK_F3), .handler = &TFindForm::FindPreviousClick, .scope = InForm},
                            Command{.shortcut = Key(VK_ESCAPE), .handler = &TFindForm::StopOrClose, .scope = InForm},
                        }},
                Control{.field = &TFindForm::FindNextButton,
                        .bounds = {282, 7, 84, 25},
                        .caption = texts::FindNextButton,
                        .tabOrder = 1,
                        .event = &TFindForm::FindNextClick},
                Control{.field = &TFindForm::FindPreviousButton,
                        .bounds = {282, 38, 84, 25},
                        .caption = texts::FindPreviousButton,
                        .tabOrder = 2,
                        .event = &TFindForm::FindPreviousClick},
                Control{
                    .field = &TFindForm::OutcomeLabel, .bounds = {8, 44, 264, 12}, .caption = texts::FindStatusEmpty},
                // In the outcome's place while a search runs.
                Control{
                    .field = &TFindForm::SearchingLabel, .bounds = {8, 44, 264, 12}, .caption = texts::FindSearching},
            },
        .messages = {{.message = WM_CLOSE, .handler = &TFindForm::WMClose}},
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
