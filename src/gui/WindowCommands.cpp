#include "gui/WindowCommands.h"

#include "base/Text.h"
#include "core/Outline.h"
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

std::wstring Own(std::string_view text)
{
    return base::ToWide(base::OwnText(text));
}

// One of the program's own texts with each "%s" replaced by the next value,
// its control characters escaped (a text of two lines stays on one).
std::wstring Filled(std::string_view format, std::initializer_list<std::wstring> values)
{
    std::wstring text = Own(format);
    size_t at = 0;
    for (const std::wstring& value : values) {
        at = text.find(L"%s", at);
        if (at == std::wstring::npos)
            break;
        const std::wstring escaped = Outline::EscapeControls(value);
        text.replace(at, 2, escaped);
        at += escaped.size();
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

// Whether `action` would hide, disable or stop drawing a window of this
// program, in any of its forms (the verb, a style value or a style's names;
// a layered window is not drawn until its program sets how).
bool HidesOrDisablesOwn(HWND target, const WindowActions::Action& action)
{
    if (ProcessOf(target) != GetCurrentProcessId())
        return false;
    if (action.verb == Verb::Hide || action.verb == Verb::Disable)
        return true;
    if (action.verb != Verb::Style && action.verb != Verb::ExStyle)
        return false;
    const auto after = WindowActions::StyleAfter(target, action);
    const auto* style = std::get_if<DWORD>(&after);
    if (!style)
        return false;
    if (action.verb == Verb::ExStyle) {
        const auto now = static_cast<DWORD>(GetWindowLongW(target, GWL_EXSTYLE));
        return !(now & WS_EX_LAYERED) && (*style & WS_EX_LAYERED);
    }
    const auto now = static_cast<DWORD>(GetWindowLongW(target, GWL_STYLE));
    return ((now & WS_VISIBLE) && !(*style & WS_VISIBLE)) || (!(now & WS_DISABLED) && (*style & WS_DISABLED));
}

// Whether the user wants it done: close always asks (it cannot be undone);
// hiding a shown top-level window of another program asks (it may be hard
// to find again). This program's own windows are never hidden or disabled
// from here: a hidden or disabled main window could not take the undo.
bool Agreed(HWND owner, HWND target, const WindowActions::Action& asked, toolkit::Application& application)
{
    if (HidesOrDisablesOwn(target, asked)) {
        MessageBeep(MB_OK);
        return false;
    }
    const Verb verb = asked.verb;
    const bool own = ProcessOf(target) == GetCurrentProcessId();
    const bool asks =
        verb == Verb::Close || (verb == Verb::Hide && TopLevel(target) && !own && IsWindowVisible(target));
    if (!asks)
        return true;
    const std::wstring text = WindowText::GetWndText(target);
    const std::wstring program = WindowFacts::ProcessImageName(ProcessOf(target));
    return application.Confirm(
        Filled(verb == Verb::Close ? texts::CloseQuestion : texts::HideQuestion, {text, program}), owner);
}

void SayFailed(HWND owner, std::string_view caption, HWND target, const std::string& error,
               toolkit::Application& application)
{
    application.ShowMessage(Own(caption) + L" " + base::WidenAscii(WindowTree::HandleText(target)) +
                                Own(texts::ActionFailed) + base::ToWide(base::Text(error, CP_UTF8)),
                            owner);
}

// Why an action that was not done says so: pending or failed, and why.
std::string NotDone(const WindowActions::Outcome& outcome)
{
    return std::string(WindowActions::ResultWord(outcome.result)) + ": " + outcome.error;
}

} // namespace

void Session::SetOnChanged(std::function<void(HWND changed)> onChanged)
{
    onChanged_ = std::move(onChanged);
}

void Session::Changed(HWND wnd)
{
    if (onChanged_)
        onChanged_(wnd);
    const toolkit::Application& application = toolkit::Application::Instance();
    std::erase_if(editWindows_, [&](std::uint64_t id) { return !application.FormWithId<TWindowEditForm>(id); });
    for (const std::uint64_t id : std::vector<std::uint64_t>(editWindows_))
        if (TWindowEditForm* edit = application.FormWithId<TWindowEditForm>(id))
            edit->WindowChanged(wnd);
}

// Undoes the changes newest first, down to the one numbered `through` (the
// newest alone when none is named); says so when there is none to undo.
// A change whose window is gone or is another window now is refused and
// let go: alone (Ctrl+Z), it is said; among the changes chosen, the older
// ones are undone all the same. Stops at one that fails.
void Session::Undo(HWND owner, std::optional<std::uint64_t> through, toolkit::Application& application)
{
    for (bool first = true;; first = false) {
        const WindowActions::History::Entry* last = history_.Last();
        if (!last || (through && last->number < *through)) {
            if (first)
                application.ShowMessage(base::OwnText(texts::NothingToUndo), owner);
            return;
        }
        const HWND window = last->window;
        const std::uint64_t number = last->number;
        const WindowActions::Outcome undone = history_.UndoLast();
        const bool gone = undone.error == WindowActions::kWindowGone;
        if (!gone)
            Changed(window);
        if (!undone.Done() && !(gone && through && number > *through)) {
            SayFailed(owner, texts::UndoCommand, window, gone ? undone.error : NotDone(undone), application);
            return;
        }
        if (!through || number <= *through)
            return;
    }
}

std::string Session::Act(HWND target, const WindowActions::Action& action)
{
    if (HidesOrDisablesOwn(target, action))
        return std::string(texts::OwnWindowKept);
    WindowText::WaitScope scope;
    const WindowActions::Outcome outcome = WindowActions::Apply(target, action);
    // What landed is kept for Undo and shown, done or not.
    history_.Add(target, action, outcome);
    if (!outcome.changes.empty())
        Changed(target);
    return outcome.Done() ? std::string() : NotDone(outcome);
}

toolkit::EntryState Session::StateOf(HWND target, const Entry& entry)
{
    switch (entry.command) {
    case Command::Undo:
    case Command::Changes:
        // A change whose window is gone cannot be undone.
        return {!history_.Recent(1).empty()};
    case Command::Edit:
    // A window without a picture (hidden, minimized) is told why.
    case Command::CopyPicture:
    case Command::SavePicture:
        return {target && IsWindow(target)};
    case Command::Act:
        break;
    }
    if (!target || !IsWindow(target))
        return {false};
    WindowActions::Action action;
    action.verb = entry.verb;
    const bool topmost = (GetWindowLongW(target, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    return {!HidesOrDisablesOwn(target, action) && !WindowActions::AlreadySo(target, action),
            entry.verb == Verb::Topmost && topmost};
}

void Session::OpenEditWindow(HWND target)
{
    if (!IsWindow(target)) {
        MessageBeep(MB_OK);
        return;
    }
    toolkit::Application& application = toolkit::Application::Instance();
    TWindowEditForm* form = nullptr;
    application.CreateForm(form);
    application.GoOnClose(*form);
    editWindows_.push_back(form->Id());
    form->EditWindow(target, *this);
    ShowWindow(form->Handle(), SW_SHOW);
    SetForegroundWindow(form->Handle());
}

void Session::Run(HWND owner, HWND target, const Entry& entry)
{
    toolkit::Application& application = toolkit::Application::Instance();
    // Asking the window for its text and its facts is one step: a program
    // that does not answer costs it one wait at most.
    WindowText::WaitScope scope;
    switch (entry.command) {
    case Command::Undo:
        Undo(owner, std::nullopt, application);
        return;
    case Command::Changes: {
        const std::vector<WindowActions::History::Entry> recent = history_.Recent(10);
        if (recent.empty()) {
            application.ShowMessage(base::OwnText(texts::NothingToUndo), owner);
            return;
        }
        std::vector<toolkit::MenuEntry> entries;
        for (const WindowActions::History::Entry& change : recent)
            entries.push_back({Own(texts::UndoCommand) + L" " +
                                   Outline::EscapeControls(base::ToWide(base::Text(change.asked, CP_UTF8))) + L"\t" +
                                   base::WidenAscii(WindowTree::HandleText(change.window)),
                               false,
                               {}});
        // Last and greyed, so that the changes keep their places.
        entries.push_back({Own(texts::ChangesNote), false, {}, false});
        const int chosen = toolkit::ChooseFromMenu(owner, toolkit::Mouse::CursorPos(), entries);
        if (chosen >= 0 && static_cast<size_t>(chosen) < recent.size())
            Undo(owner, recent[static_cast<size_t>(chosen)].number, application);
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
    if (!Agreed(owner, target, asked, application))
        return;
    const std::string error = Act(target, asked);
    if (!error.empty())
        SayFailed(owner, entry.caption, target, error, application);
}

} // namespace WindowCommands
