#include "gui/WindowCommands.h"

#include "base/Text.h"
#include "core/WindowFacts.h"
#include "core/WindowTree.h"
#include "gui/EditForm.h"
#include "gui/WindowPictureCommands.h"
#include "toolkit/Application.h"
#include "toolkit/Mouse.h"
#include "toolkit/PopupMenu.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>

namespace WindowCommands {

namespace {

using WindowActions::Verb;

// One session's changes: the program's, whichever window made them.
WindowActions::History& Session()
{
    static WindowActions::History history;
    return history;
}

std::function<void(HWND)>& OnChanged()
{
    static std::function<void(HWND)> onChanged;
    return onChanged;
}

void Changed(HWND wnd)
{
    if (OnChanged())
        OnChanged()(wnd);
}

std::wstring Own(std::string_view text)
{
    return base::ToWide(base::OwnText(text));
}

// One of the program's own texts with each "%s" replaced by the next value.
std::wstring Filled(std::string_view format, std::initializer_list<std::wstring> values)
{
    std::wstring text = Own(format);
    size_t at = 0;
    for (const std::wstring& value : values) {
        at = text.find(L"%s", at);
        if (at == std::wstring::npos)
            break;
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}

DWORD ProcessOf(HWND wnd)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(wnd, &processId);
    return processId;
}

bool TopLevel(HWND wnd)
{
    return !(GetWindowLongW(wnd, GWL_STYLE) & WS_CHILD);
}

// Whether `action` would hide or disable a window of this program, in any
// of its forms (the verb, a style value or a style's names).
bool HidesOrDisablesOwn(HWND target, const WindowActions::Action& action)
{
    if (ProcessOf(target) != GetCurrentProcessId())
        return false;
    if (action.verb == Verb::Hide || action.verb == Verb::Disable)
        return true;
    if (action.verb != Verb::Style)
        return false;
    const auto after = WindowActions::StyleAfter(target, action);
    const auto* style = std::get_if<DWORD>(&after);
    const auto now = static_cast<DWORD>(GetWindowLongW(target, GWL_STYLE));
    return style && (((now & WS_VISIBLE) && !(*style & WS_VISIBLE)) || (!(now & WS_DISABLED) && (*style & WS_DISABLED)));
}

// Whether the user wants it done: close always asks (it cannot be undone);
// hiding a shown top-level window of another program asks (it may be hard
// to find again). This program's own windows are never hidden or disabled
// from here: a hidden or disabled main window could not take the undo.
bool Agreed(HWND target, const WindowActions::Action& asked, toolkit::Application& application)
{
    if (HidesOrDisablesOwn(target, asked)) {
        MessageBeep(MB_OK);
        return false;
    }
    const Verb verb = asked.verb;
    const bool own = ProcessOf(target) == GetCurrentProcessId();
    const bool asks = verb == Verb::Close ||
                      (verb == Verb::Hide && TopLevel(target) && !own && IsWindowVisible(target));
    if (!asks)
        return true;
    const std::wstring text = WindowTree::GetWndText(target);
    const std::wstring program = WindowFacts::ProcessImageName(ProcessOf(target));
    return application.Confirm(Filled(verb == Verb::Close ? texts::CloseQuestion : texts::HideQuestion,
                                      {text, program}));
}

void SayFailed(std::string_view caption, HWND target, const std::string& error, toolkit::Application& application)
{
    application.ShowMessage(Own(caption) + L" " + base::WidenAscii(WindowTree::HandleText(target)) +
                            Own(texts::ActionFailed) + base::ToWide(base::Text(error, CP_UTF8)));
}

// Undoes the changes newest first, down to the one numbered `through` (the
// newest alone when none is named; one whose window went meanwhile is let
// go, and no older one is undone in its place); says so when there is none
// to undo, and stops at one that fails.
void Undo(std::optional<std::uint64_t> through, toolkit::Application& application)
{
    for (bool first = true;; first = false) {
        const WindowActions::History::Entry* last = Session().Last();
        if (!last || (through && last->number < *through)) {
            if (first)
                application.ShowMessage(base::OwnText(texts::NothingToUndo));
            return;
        }
        const HWND window = last->window;
        const std::uint64_t number = last->number;
        const WindowActions::Outcome undone = Session().UndoLast();
        Changed(window);
        if (!undone.ok) {
            SayFailed(texts::UndoCommand, window, undone.error, application);
            return;
        }
        if (!through || number <= *through)
            return;
    }
}

} // namespace

void SetOnChanged(std::function<void(HWND changed)> onChanged)
{
    OnChanged() = std::move(onChanged);
}

std::string Act(HWND target, const WindowActions::Action& action)
{
    if (HidesOrDisablesOwn(target, action))
        return std::string(texts::OwnWindowKept);
    WindowTree::WaitScope scope;
    const WindowActions::Outcome outcome = WindowActions::Apply(target, action);
    if (!outcome.ok)
        return outcome.error;
    Session().Add(target, action, outcome);
    Changed(target);
    return {};
}

void OpenEditWindow(HWND target)
{
    if (!IsWindow(target)) {
        MessageBeep(MB_OK);
        return;
    }
    toolkit::Application& application = toolkit::Application::Instance();
    TWindowEditForm* form = nullptr;
    application.CreateForm(form);
    application.GoOnClose(*form);
    form->EditWindow(target);
    ShowWindow(form->Handle(), SW_SHOW);
    SetForegroundWindow(form->Handle());
}

void Run(HWND owner, HWND target, const Entry& entry)
{
    toolkit::Application& application = toolkit::Application::Instance();
    // Asking the window for its text and its facts is one step: a program
    // that does not answer costs it one wait at most.
    WindowTree::WaitScope scope;
    switch (entry.command) {
    case Command::Undo:
        Undo(std::nullopt, application);
        return;
    case Command::Changes: {
        const std::vector<WindowActions::History::Entry> recent = Session().Recent(10);
        if (recent.empty()) {
            application.ShowMessage(base::OwnText(texts::NothingToUndo));
            return;
        }
        std::vector<toolkit::MenuEntry> entries;
        for (const WindowActions::History::Entry& change : recent)
            entries.push_back({Own(texts::UndoCommand) + L" " + base::ToWide(base::Text(change.asked, CP_UTF8)) +
                                   L"\t" + base::WidenAscii(WindowTree::HandleText(change.window)),
                               false, {}});
        const int chosen = toolkit::ChooseFromMenu(owner, toolkit::Mouse::CursorPos(), entries);
        if (chosen >= 0)
            Undo(recent[static_cast<size_t>(chosen)].number, application);
        return;
    }
    default:
        break;
    }
    if (!target || !IsWindow(target)) {
        MessageBeep(MB_OK);
        return;
    }
    if (entry.command == Command::Edit) {
        OpenEditWindow(target);
        return;
    }
    if (entry.command == Command::CopyPicture) {
        WindowPictureCommands::CopyPicture(owner, target);
        return;
    }
    if (entry.command == Command::SavePicture) {
        WindowPictureCommands::SavePicture(owner, target);
        return;
    }
    WindowActions::Action asked;
    asked.verb = entry.verb;
    if (!Agreed(target, asked, application))
        return;
    const std::string error = Act(target, asked);
    if (!error.empty())
        SayFailed(entry.caption, target, error, application);
}

} // namespace WindowCommands
