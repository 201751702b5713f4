#include "gui/EditForm.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "core/WindowActions.h"
#include "core/WindowTree.h"
#include "gui/Captions.h"
#include "gui/InfoList.h"
#include "gui/WindowCommands.h"

#include <optional>
#include <variant>

using base::OwnText;

namespace {

// A style value as the edit box holds it ("0x50800000"); none when it is not one.
std::optional<DWORD> StyleValue(const std::wstring& text)
{
    const auto parsed = WindowActions::Parse(L"style=" + text);
    const auto* action = std::get_if<WindowActions::Action>(&parsed);
    return action && action->style.value ? action->style.value : std::nullopt;
}

std::wstring PlaceText(const RECT& r)
{
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right - r.left) + L"," +
           std::to_wstring(r.bottom - r.top);
}

} // namespace

const toolkit::FormLayout<TWindowEditForm>& TWindowEditForm::Layout()
{
    using Control = toolkit::LayoutControl<TWindowEditForm>;
    using F = TWindowEditForm;
    constexpr toolkit::Stretch WithCorner{.left = 100, .top = 100, .right = 100, .bottom = 100};
    static const toolkit::FormLayout<TWindowEditForm> layout{
        .className = L"TWindowEditForm",
        .caption = texts::EditCommand,
        .bounds = {260, 140, 440, 500},
        .style = WS_OVERLAPPEDWINDOW,
        .background = COLOR_BTNFACE,
        .fonts = {{.face = texts::FormFont, .charset = SHIFTJIS_CHARSET, .height = -12},
                  {.face = texts::ListFont, .charset = SHIFTJIS_CHARSET, .height = -12}},
        .designTextHeight = 12,
        .onCreate = &F::FormCreate,
        .controls =
            {
                // The labels end well before their fields begin, at every DPI:
                // the longest ("X, Y, width, height:") is about 110 pixels wide.
                Control{.field = &F::TextLabel, .bounds = {8, 10, 130, 12}, .caption = texts::EditTextLabel},
                Control{.field = &F::TextEdit, .bounds = {146, 6, 270, 20}, .stretch = {.right = 100}, .tabOrder = 0},
                Control{.field = &F::PlaceLabel, .bounds = {8, 36, 130, 12}, .caption = texts::EditPlaceLabel},
                Control{.field = &F::PlaceEdit, .bounds = {146, 32, 160, 20}, .tabOrder = 1},
                Control{.field = &F::StyleLabel, .bounds = {8, 62, 130, 12}, .caption = texts::EditStyleLabel},
                Control{
                    .field = &F::StyleEdit, .bounds = {146, 58, 100, 20}, .tabOrder = 2, .event = &F::StyleValueEdited},
                Control{.field = &F::ExStyleLabel, .bounds = {8, 88, 130, 12}, .caption = texts::EditExStyleLabel},
                Control{.field = &F::ExStyleEdit,
                        .bounds = {146, 84, 100, 20},
                        .tabOrder = 3,
                        .event = &F::StyleValueEdited},
                // The list takes what the window gains or loses in size.
                Control{.field = &F::BitList,
                        .bounds = {4, 112, 416, 304},
                        .stretch = {.right = 100, .bottom = 100},
                        .tabOrder = 4,
                        .font = 1,
                        .event = &F::BitChecked},
                Control{.field = &F::OutcomeLabel,
                        .bounds = {8, 430, 240, 12},
                        .stretch = {.top = 100, .right = 100, .bottom = 100}},
                Control{.field = &F::ApplyButton,
                        .bounds = {256, 424, 75, 25},
                        .stretch = WithCorner,
                        .caption = texts::EditApplyButton,
                        .tabOrder = 5,
                        .event = &F::ApplyClick},
                Control{.field = &F::UndoButton,
                        .bounds = {340, 424, 75, 25},
                        .stretch = WithCorner,
                        .caption = texts::EditUndoButton,
                        .tabOrder = 6,
                        .event = &F::UndoClick},
            },
    };
    return layout;
}

void TWindowEditForm::FormCreate(toolkit::Object*)
{
    BitList->SetReportView();
    BitList->SetFullRowSelect();
    BitList->SetCheckBoxes();
    InfoList::AddColumn(*BitList, OwnText(texts::EditBitHeader), 220);
    InfoList::AddColumn(*BitList, OwnText(texts::EditOfHeader), 150);
}

void TWindowEditForm::EditWindow(HWND wnd, WindowCommands::Session& session)
{
    session_ = &session;
    ReadWindow(wnd);
}

void TWindowEditForm::ReadWindow(HWND wnd)
{
    target_ = wnd;
    SetWindowTextW(Handle(),
                   (base::ToWide(OwnText(texts::EditCaption)) + base::WidenAscii(WindowTree::HandleText(wnd))).c_str());
    WindowText::WaitScope scope;
    read_ = WindowFacts::Gather(wnd);
    placeRead_ = PlaceText(WindowActions::PlaceOf(read_));
    filling_ = true;
    TextEdit->SetText(read_.text);
    PlaceEdit->SetText(placeRead_);
    StyleEdit->SetText(base::WidenAscii(base::StyleBits(read_.style)));
    ExStyleEdit->SetText(base::WidenAscii(base::StyleBits(read_.exStyle)));
    BitList->Clear();
    bits_.clear();
    for (const StyleNames::Bit& bit : StyleNames::WindowStyleBits(read_.style, read_.className))
        bits_.push_back({bit, false});
    for (const StyleNames::Bit& bit : StyleNames::ExStyleBits())
        bits_.push_back({bit, true});
    for (const ListedBit& listed : bits_) {
        const int row = BitList->AddRow(base::Text(listed.bit.name));
        BitList->SetSubItems(row, {base::ToWide(OwnText(listed.extended ? texts::EditExStyleOf : texts::EditStyleOf))});
    }
    filling_ = false;
    ShowChecks();
}

void TWindowEditForm::WindowChanged(HWND wnd)
{
    if (wnd == target_ && IsWindow(wnd))
        ReadWindow(wnd);
}

void TWindowEditForm::ShowChecks()
{
    const std::optional<DWORD> style = StyleValue(StyleEdit->Text());
    const std::optional<DWORD> exStyle = StyleValue(ExStyleEdit->Text());
    for (size_t row = 0; row < bits_.size(); ++row) {
        const std::optional<DWORD>& value = bits_[row].extended ? exStyle : style;
        if (value)
            BitList->SetChecked(static_cast<int>(row), (*value & bits_[row].bit.bit) != 0);
    }
}

void TWindowEditForm::StyleValueEdited(toolkit::Object*)
{
    if (!filling_)
        ShowChecks();
}

void TWindowEditForm::BitChecked(toolkit::Object*)
{
    if (filling_)
        return;
    for (const bool extended : {false, true}) {
        toolkit::Edit* edit = extended ? ExStyleEdit : StyleEdit;
        const std::optional<DWORD> value = StyleValue(edit->Text());
        if (!value)
            continue;
        DWORD style = *value;
        for (size_t row = 0; row < bits_.size(); ++row) {
            if (bits_[row].extended != extended)
                continue;
            if (BitList->Checked(static_cast<int>(row)))
                style |= bits_[row].bit.bit;
            else
                style &= ~bits_[row].bit.bit;
        }
        if (style != *value) {
            filling_ = true;
            edit->SetText(base::WidenAscii(base::StyleBits(style)));
            filling_ = false;
        }
    }
}

void TWindowEditForm::ApplyClick(toolkit::Object*)
{
    // One step of the user, however many actions it makes: a program that
    // does not answer costs it one wait.
    WindowText::WaitScope scope;
    // Each field that differs from what was read, as the command line would
    // ask it: the same parsing, the same actions, each kept for Undo.
    std::vector<std::wstring> asked;
    if (TextEdit->Text() != read_.text)
        asked.push_back(L"text=" + TextEdit->Text());
    if (PlaceEdit->Text() != placeRead_)
        asked.push_back(L"move=" + PlaceEdit->Text());
    // Of a style, only the bits changed here: a bit that changed meanwhile
    // from elsewhere (a "Hide" from the tree) stays as the window now has it.
    for (const bool extended : {false, true}) {
        const std::wstring typed = (extended ? ExStyleEdit : StyleEdit)->Text();
        const DWORD read = extended ? read_.exStyle : read_.style;
        const std::wstring verb = extended ? L"exstyle=" : L"style=";
        const std::optional<DWORD> value = StyleValue(typed);
        if (!value) {
            asked.push_back(verb + typed); // refused as the command line refuses it
            continue;
        }
        const DWORD changed = *value ^ read;
        if (!changed)
            continue;
        // The bits set here and the bits cleared here, as an action writes
        // them ("+0x...,-0x...").
        WindowActions::Action edit;
        edit.verb = extended ? WindowActions::Verb::ExStyle : WindowActions::Verb::Style;
        if (const DWORD set = *value & changed)
            edit.style.names.push_back({true, {}, set});
        if (const DWORD cleared = ~*value & changed)
            edit.style.names.push_back({false, {}, cleared});
        asked.push_back(base::WidenAscii(WindowActions::Asked(edit)));
    }
    if (asked.empty()) {
        OutcomeLabel->SetCaption(OwnText(texts::EditUnchanged));
        return;
    }
    for (const std::wstring& one : asked) {
        const auto parsed = WindowActions::Parse(one);
        if (const auto* why = std::get_if<std::string>(&parsed)) {
            OutcomeLabel->SetCaption(base::Text(*why, CP_UTF8));
            return;
        }
        const std::string error = session_->Act(target_, std::get<WindowActions::Action>(parsed));
        if (!error.empty()) {
            ReadWindow(target_);
            OutcomeLabel->SetCaption(base::Text(error, CP_UTF8));
            return;
        }
    }
    ReadWindow(target_);
    OutcomeLabel->SetCaption(OwnText(texts::EditApplied));
}

void TWindowEditForm::UndoClick(toolkit::Object*)
{
    session_->Run(Handle(), target_, {texts::UndoCommand, {}, WindowCommands::Command::Undo});
    if (IsWindow(target_))
        ReadWindow(target_);
}
