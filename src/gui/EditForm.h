#pragma once
// The edit window of one inspected window: its text, its place and size,
// its style and extended style as values and as a check box per named bit.
// "Apply" makes each change that was typed or checked, through the same
// actions as the "Window" submenu, so that each one is kept for Undo; the
// window's values are then read again. Nothing is changed before "Apply".

#include "core/StyleNames.h"
#include "core/WindowFacts.h"
#include "toolkit/Form.h"

#include <windows.h>

#include <string>
#include <vector>

namespace WindowCommands {
class Session;
}

class TWindowEditForm : public toolkit::Form {
public:
    toolkit::Label* TextLabel = nullptr;
    toolkit::Edit* TextEdit = nullptr;
    toolkit::Label* PlaceLabel = nullptr;
    toolkit::Edit* PlaceEdit = nullptr;
    toolkit::Label* StyleLabel = nullptr;
    toolkit::Edit* StyleEdit = nullptr;
    toolkit::Label* ExStyleLabel = nullptr;
    toolkit::Edit* ExStyleEdit = nullptr;
    toolkit::ListView* BitList = nullptr;
    toolkit::Label* OutcomeLabel = nullptr;
    toolkit::Button* ApplyButton = nullptr;
    toolkit::Button* UndoButton = nullptr;

    void FormCreate(toolkit::Object* sender);
    // A style value typed: the check boxes follow it.
    void StyleValueEdited(toolkit::Object* sender);
    // A check box changed: the style value follows it.
    void BitChecked(toolkit::Object* sender);
    void ApplyClick(toolkit::Object* sender);
    void UndoClick(toolkit::Object* sender);

    static const toolkit::FormLayout<TWindowEditForm>& Layout();

    // Shows `wnd`'s values, read now; "Apply" and "Undo" act through `session`.
    void EditWindow(HWND wnd, WindowCommands::Session& session);
    // A change was made to `wnd` from anywhere in the program: when it is
    // this window's, its values are read again, so that "Apply" applies
    // what the window shows then.
    void WindowChanged(HWND wnd);

private:
    HWND target_ = nullptr;
    WindowCommands::Session* session_ = nullptr; // the main window's
    // Shows `wnd`'s values, read now.
    void ReadWindow(HWND wnd);
    // What the fields were filled with: what "Apply" compares against.
    WindowFacts::Facts read_;
    std::wstring placeRead_;
    // The rows of the list: each named bit, of the style or the extended style.
    struct ListedBit {
        StyleNames::Bit bit;
        bool extended;
    };
    std::vector<ListedBit> bits_;
    bool filling_ = false;
    void ShowChecks();
};
