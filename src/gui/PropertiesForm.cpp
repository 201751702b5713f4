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
            //      menu entry            key                    handler                           key works
            Command{texts::CopyCommand, toolkit::CtrlKey('C'), &TPropertiesForm::ListView1Copy},
            Command{texts::RefreshCommand, toolkit::Key(VK_F5), &TPropertiesForm::ListView1Refresh, InForm},
        };
        for (const Command& command : WindowCommands::Menu<TPropertiesForm>())
            commands.push_back(command);
        return commands;
    }();
    static const toolkit::FormLayout<TPropertiesForm> layout{
        L"TPropertiesForm",
        texts::PropertiesCommand,
        {240, 120, 440, 520},
        WS_OVERLAPPEDWINDOW,
        COLOR_BTNFACE,
        {{texts::FormFont, SHIFTJIS_CHARSET, -12}, {texts::ListFont, SHIFTJIS_CHARSET, -12}},
        12,
        &TPropertiesForm::FormCreate,
        nullptr,
        {
            //       control                       left top width height  on a resize  caption  tab font
            Control{&TPropertiesForm::Label1, {8, 6, 300, 12}, {}, {}, -1, 0},
            // The list takes what the window gains or loses in size.
            Control{&TPropertiesForm::ListView1, {4, 24, 416, 456}, {0, 0, 100, 100}, {}, 0, 1, {}, 0,
                    ListCommands, nullptr},
        },
        {},
    };
    return layout;
}

void TPropertiesForm::FormCreate(toolkit::Object*)
{
    ListView1->SetReportView();
    ListView1->SetFullRowSelect();
    ListView1->AddColumn(OwnText(texts::ItemHeader), 130);
    ListView1->AddColumn(OwnText(texts::ContentHeader), 260);
    // The values show more of themselves in a wider window.
    ListView1->SetLastColumnFills();
}

void TPropertiesForm::Inspect(HWND wnd)
{
    FWindow = wnd;
    SetWindowTextW(Handle(), (base::ToWide(OwnText(texts::PropertiesCaption)) +
                              base::ToWide(base::Text(WindowTree::HandleText(wnd))))
                                 .c_str());
    Refresh();
}

void TPropertiesForm::Refresh()
{
    // One reading of the facts is one action: its text read waits once at most.
    WindowTree::ActionScope action;
    const WindowFacts::Facts facts = WindowFacts::Gather(FWindow);
    if (!facts.exists && !FShown.empty()) {
        Label1->SetCaption(OwnText(texts::PropertiesGone));
        return;
    }
    Label1->SetCaption(facts.exists ? base::Text(WindowTree::HandleText(FWindow))
                                    : OwnText(texts::PropertiesGone));
    Show(WindowFacts::Rows(facts));
}

void TPropertiesForm::Show(const std::vector<WindowFacts::Row>& rows)
{
    FShown.clear();
    bool first = true;
    WindowFacts::Group group{};
    for (const WindowFacts::Row& row : rows) {
        if (first || row.group != group) {
            const std::string name = WindowFacts::GroupName(row.group);
            FShown.push_back({true, base::WidenAscii(name), {}});
            group = row.group;
            first = false;
        }
        FShown.push_back({false, row.label, row.value});
    }
    ListView1->Clear();
    for (const CopyText::FactLine& shown : FShown) {
        // A heading stands out by its brackets; a fact is indented below it.
        const int index = ListView1->AddRow(shown.heading ? L"[" + shown.label + L"]" : L"  " + shown.label);
        // As the main window's lists: the value up to its first line end
        // shows, the copy has it whole.
        ListView1->SetSubItems(index, {shown.value.substr(0, shown.value.find_first_of(L"\r\n"))});
    }
}

// Ctrl+C and "Copy": the selected rows, or all of them.
void TPropertiesForm::ListView1Copy(toolkit::Object*)
{
    toolkit::CopyToClipboard(Handle(), CopyText::FactRows(*ListView1, FShown));
}

// F5 and "Refresh".
void TPropertiesForm::ListView1Refresh(toolkit::Object*)
{
    Refresh();
}
