#pragma once
// The properties window of one inspected window: every fact about it
// (WindowFacts), grouped, one label/value row each. Non-modal; one per
// inspected window. It keeps only the window's handle: nothing of the
// inspected window is held, hooked or changed.

#include "core/FactTable.h"
#include "gui/CopyText.h"
#include "gui/WindowCommands.h"
#include "toolkit/Form.h"

#include <windows.h>

#include <vector>

class TPropertiesForm : public toolkit::Form {
public:
    toolkit::Label* HeadingLabel = nullptr; // which window, or that it is gone
    toolkit::ListView* FactList = nullptr;

    void FormCreate(toolkit::Object* sender);
    void CopyFacts(toolkit::Object* sender);
    void ReadAgain(toolkit::Object* sender);
    // A double click or Enter on a fact: the edit window of the window.
    void EditFacts(toolkit::Object* sender);
    // The "Window" submenu's entry I on the inspected window.
    template <size_t I>
    void WindowCommand(toolkit::Object*)
    {
        session_->Run(Handle(), target_, WindowCommands::kEntries[I]);
    }
    template <size_t I>
    toolkit::EntryState WindowCommandState(toolkit::TreeNode)
    {
        return session_->StateOf(target_, WindowCommands::kEntries[I]);
    }

    static const toolkit::FormLayout<TPropertiesForm>& Layout();

    // Shows the facts of `wnd`, read now; its commands act through `session`.
    void Inspect(HWND wnd, WindowCommands::Session& session);
    HWND Inspected() const noexcept { return target_; }
    // Reads the facts again (F5); a window that is gone keeps the last
    // facts shown, and the window says that it is gone.
    void Refresh();

private:
    HWND target_ = nullptr;
    WindowCommands::Session* session_ = nullptr; // the main window's
    // What each row of the list shows: a group's heading, or a fact.
    std::vector<CopyText::FactLine> shown_;
    void Show(const std::vector<FactTable::Line>& rows);
};
