#pragma once
// Acting on a window from the program's windows: the entries of the
// "Window" submenu, which the tree's context menu and the properties
// window's both show from this one table and run through this one code;
// the questions asked before a change that cannot be undone (close) or that
// may lose a window from sight (hiding another program's top-level window);
// and the session's changes, each undone with Ctrl+Z, newest first, kept by
// the Session that the main window holds.

#include "core/WindowActions.h"
#include "gui/Captions.h"
#include "toolkit/Form.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace WindowCommands {

enum class Command {
    Act,         // the entry's action on the window
    Undo,        // the newest change still undoable, of any window
    Changes,     // the last ten changes: the one chosen is undone, with every newer one
    Edit,        // the edit window of the window: text, place, styles bit by bit
    CopyPicture, // the window's picture to the clipboard
    SavePicture, // the window's picture to a PNG file
};

struct Entry {
    std::string_view caption;
    toolkit::Shortcut shortcut;
    Command command;
    WindowActions::Verb verb = WindowActions::Verb::Front; // Act
};

inline constexpr Entry kEntries[] = {
    {texts::FrontCommand, {}, Command::Act, WindowActions::Verb::Front},
    {texts::ShowCommand, {}, Command::Act, WindowActions::Verb::Show},
    {texts::HideCommand, {}, Command::Act, WindowActions::Verb::Hide},
    {texts::MinimizeCommand, {}, Command::Act, WindowActions::Verb::Minimize},
    {texts::MaximizeCommand, {}, Command::Act, WindowActions::Verb::Maximize},
    {texts::RestoreCommand, {}, Command::Act, WindowActions::Verb::Restore},
    {texts::EnableCommand, {}, Command::Act, WindowActions::Verb::Enable},
    {texts::DisableCommand, {}, Command::Act, WindowActions::Verb::Disable},
    {texts::TopmostCommand, {}, Command::Act, WindowActions::Verb::Topmost},
    {texts::NoTopmostCommand, {}, Command::Act, WindowActions::Verb::NoTopmost},
    // No key: a window closed by a stray key press is not brought back.
    {texts::CloseCommand, {}, Command::Act, WindowActions::Verb::Close},
    {texts::UndoCommand, toolkit::CtrlKey('Z'), Command::Undo},
    {texts::ChangesCommand, {}, Command::Changes},
    {texts::EditCommand, {}, Command::Edit},
    {texts::CopyPictureCommand, {}, Command::CopyPicture},
    {texts::SavePictureCommand, {}, Command::SavePicture},
};

// The program's acting on windows from its windows: the session's changes,
// each kept for Undo; the edit windows opened; and who is told of each window
// that a command or an undo changed. The main window holds the one of the
// program and hands it to the windows that act on windows (its properties
// windows, and through them the edit windows), so that each change, from
// whichever window, is undone from any of them.
class Session {
public:
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Carries out the entry on `target` (Undo and Changes need none) for the
    // user of the form `owner`: asks first where it must, says what failed.
    void Run(HWND owner, HWND target, const Entry& entry);

    // How the entry shows for `target` when its menu opens: an action that
    // would change nothing (Show on a shown window) greyed, Topmost checked
    // on a topmost window, Undo and Changes greyed with nothing to undo.
    toolkit::EntryState StateOf(HWND target, const Entry& entry);

    // The edit window of `target` (its text, place and styles), opened
    // beside the others: "Edit..." and a double click on a fact of the
    // properties window.
    void OpenEditWindow(HWND target);

    // Carries out `action` on `target` and keeps it for Undo, without
    // asking: the edit window's "Apply". Why it failed, in one line; empty
    // when done.
    std::string Act(HWND target, const WindowActions::Action& action);

    // Told of each window that a command or an undo changed, so that what
    // shows it is read again (the edit windows read theirs again themselves).
    void SetOnChanged(std::function<void(HWND changed)> onChanged);

private:
    void Changed(HWND wnd);
    void Undo(HWND owner, std::optional<std::uint64_t> through, toolkit::Application& application);

    // The changes made, whichever window made them.
    WindowActions::History history_;
    std::function<void(HWND)> onChanged_;
    // The edit windows opened, by the forms' identities: one that was
    // closed is let go.
    std::vector<std::uint64_t> editWindows_;
};

// The submenu's entries for a form's layout. The form has
//   template <size_t I> void WindowCommand(toolkit::Object*[, toolkit::TreeNode]);
//   template <size_t I> toolkit::EntryState WindowCommandState(toolkit::TreeNode);
// that run kEntries[I] on its window and tell its state (StateOf); the keys
// work in the whole form.
template <class TForm, size_t... I>
std::vector<toolkit::LayoutCommand<TForm>> MenuOf(std::index_sequence<I...>)
{
    return {toolkit::LayoutCommand<TForm>{.caption = kEntries[I].caption,
                                          .shortcut = kEntries[I].shortcut,
                                          .handler = &TForm::template WindowCommand<I>,
                                          .scope = toolkit::KeyScope::Form,
                                          .submenu = texts::WindowMenu,
                                          .state = &TForm::template WindowCommandState<I>}...};
}

template <class TForm>
std::vector<toolkit::LayoutCommand<TForm>> Menu()
{
    return MenuOf<TForm>(std::make_index_sequence<std::size(kEntries)>());
}

} // namespace WindowCommands
