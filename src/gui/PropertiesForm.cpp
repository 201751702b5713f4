#include "gui/PropertiesForm.h"

#include "base/Text.h"
#include "gui/Captions.h"
#include "core/WindowTree.h"
#include "gui/CopyText.h"
#include "toolkit/Clipboard.h"

using base::OwnText;

const toolkit::FormLayout<TPropertiesForm>& TPropertiesForm::Layout()
{
    using Control = toolkit::LayoutControl<TPropertiesForm>;
    using Command = toolkit::LayoutCommand<TPropertiesForm>;
    constexpr toolkit::KeyScope InForm = toolkit::KeyScope::Form;
    static const std::vector<Command> ListCommands = [] {
        std::vector<Command> commands{
            Command{.caption = texts::CopyCommand,
                    .shortcut = toolkit::CtrlKey('C'),
                    .handler = &TPropertiesForm::CopyFacts},
            Command{.caption = texts::RefreshCommand,
                    .shortcut = toolkit::Key(VK_F5),
                    .handler = &TPropertiesForm::ReadAgain,
                    .scope = InForm},
            Command{.shortcut = toolkit::Key(VK_RETURN), .handler = &TPropertiesForm::EditFacts},
        };
        for (const Command& command : WindowCommands::Menu<TPropertiesForm>())
            commands.push_back(command);
        return commands;
    }();
    static const toolkit::FormLayout<TPropertiesForm> layout{
        .className = L"TPropertiesForm",
        .caption = texts::PropertiesCommand,
        .bounds = {240, 120, 440, 520},
        .style = WS_OVERLAPPEDWINDOW,
        .background = COLOR_BTNFACE,
        .fonts = {{.face = texts::FormFont, .charset = SHIFTJIS_CHARSET, .height = -12},
                  {.face = texts::ListFont, .charset = SHIFTJIS_CHARSET, .height = -12}},
        .designTextHeight = 12,
        .onCreate = &TPropertiesForm::FormCreate,
        .controls =
            {
                Control{.field = &TPropertiesForm::HeadingLabel, .bounds = {8, 6, 300, 12}},
                // The list takes what the window gains or loses in size.
                Control{.field = &TPropertiesForm::FactList,
                        .bounds = {4, 24, 416, 456},
                        .stretch = {.right = 100, .bottom = 100},
                        .tabOrder = 0,
                        .font = 1,
                        .commands = ListCommands,
                        .activate = &TPropertiesForm::EditFacts},
            },
    };
    return layout;
}

void TPropertiesForm::FormCreate(toolkit::Object*)
{
    FactList->SetReportView();
    FactList->SetFullRowSelect();
    FactList->AddColumn(OwnText(texts::ItemHeader), 130);
    FactList->AddColumn(OwnText(texts::ContentHeader), 260);
    // The values show more of themselves in a wider window.
    FactList->SetLastColumnFills();
}

void TPropertiesForm::Inspect(HWND wnd, WindowCommands::Session& session)
{
    target_ = wnd;
    session_ = &session;
    SetWindowTextW(Handle(), (base::ToWide(OwnText(texts::PropertiesCaption)) +
                              base::ToWide(base::Text(WindowTree::HandleText(wnd))))
                                 .c_str());
    Refresh();
}

void TPropertiesForm::Refresh()
{
    // One reading of the facts is one step: its text read waits once at most.
    WindowText::WaitScope scope;
    const WindowFacts::Facts facts = WindowFacts::Gather(target_);
    if (!facts.exists && !shown_.empty()) {
        HeadingLabel->SetCaption(OwnText(texts::PropertiesGone));
        return;
    }
    HeadingLabel->SetCaption(facts.exists ? base::Text(WindowTree::HandleText(target_))
                                          : OwnText(texts::PropertiesGone));
    Show(FactTable::Lines(facts));
}

void TPropertiesForm::Show(const std::vector<FactTable::Line>& rows)
{
    shown_.clear();
    bool first = true;
    FactTable::Group group{};
    for (const FactTable::Line& row : rows) {
        if (first || row.group != group) {
            const std::string name = FactTable::GroupName(row.group);
            shown_.push_back({true, base::WidenAscii(name), {}});
            group = row.group;
            first = false;
        }
        shown_.push_back({false, row.label, row.value});
    }
    FactList->Clear();
    for (const CopyText::FactLine& shown : shown_) {
        // A heading stands out by its brackets; a fact is indented below it.
        const int index = FactList->AddRow(shown.heading ? L"[" + shown.label + L"]" : L"  " + shown.label);
        // As the main window's lists: the value up to its first line end
        // shows, the copy has it whole.
        FactList->SetSubItems(index, {shown.value.substr(0, shown.value.find_first_of(L"\r\n"))});
    }
}

// Ctrl+C and "Copy": the selected rows, or all of them.
void TPropertiesForm::CopyFacts(toolkit::Object*)
{
    toolkit::CopyToClipboard(Handle(), CopyText::FactRows(*FactList, shown_));
}

void TPropertiesForm::EditFacts(toolkit::Object*)
{
    session_->OpenEditWindow(target_);
}

// F5 and "Refresh".
void TPropertiesForm::ReadAgain(toolkit::Object*)
{
    Refresh();
}
