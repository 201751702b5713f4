#pragma once
// Acting on a window from the program's windows: the entries of the
// "Window" submenu, which the tree's context menu and the properties
// window's both show from this one table and run through this one code;
// the questions asked before a change that cannot be undone (close) or that
// may lose a window from sight (hiding another program's top-level window);
// and the session's changes, each undone with Ctrl+Z, newest first.

#include "core/WindowActions.h"
#include "gui/Captions.h"
#include "toolkit/Form.h"

#include <windows.h>

#include <functional>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace WindowCommands {

enum class Command {
    Front,
    Show,
    Hide,
    Minimize,
    Maximize,
    Restore,
    Enable,
    Disable,
    Topmost,
    NoTopmost,
    Close,
    Undo,    // the newest change still undoable, of any window
    Changes, // the last ten changes: the one chosen is undone, with every newer one
};

struct Entry {
    std::string_view caption;
    toolkit::Shortcut shortcut;
    Command command;
};

inline constexpr Entry kEntries[] = {
    {texts::FrontCommand, {}, Command::Front},
    {texts::ShowCommand, {}, Command::Show},
    {texts::HideCommand, {}, Command::Hide},
    {texts::MinimizeCommand, {}, Command::Minimize},
    {texts::MaximizeCommand, {}, Command::Maximize},
    {texts::RestoreCommand, {}, Command::Restore},
    {texts::EnableCommand, {}, Command::Enable},
    {texts::DisableCommand, {}, Command::Disable},
    {texts::TopmostCommand, {}, Command::Topmost},
    {texts::NoTopmostCommand, {}, Command::NoTopmost},
    // No key: a window closed by a stray key press is not brought back.
    {texts::CloseCommand, {}, Command::Close},
    {texts::UndoCommand, toolkit::CtrlKey('Z'), Command::Undo},
    {texts::ChangesCommand, {}, Command::Changes},
};

// Carries out the command on `target` (Undo and Changes need none) for the
// user of the form `owner`: asks first where it must, says what failed.
void Run(HWND owner, HWND target, Command command);

// Told of each window that a command or an undo changed, so that what
// shows it is read again.
void SetOnChanged(std::function<void(HWND changed)> onChanged);

// The submenu's entries for a form's layout. The form has
//   template <size_t I> void WindowCommand(toolkit::Object*[, toolkit::TreeNode]);
// that runs kEntries[I] on its window; the keys work in the whole form.
template <class TForm, size_t... I>
std::vector<toolkit::LayoutCommand<TForm>> MenuOf(std::index_sequence<I...>)
{
    return {toolkit::LayoutCommand<TForm>{kEntries[I].caption, kEntries[I].shortcut,
                                          &TForm::template WindowCommand<I>, toolkit::KeyScope::Form, nullptr,
                                          texts::WindowMenu}...};
}

template <class TForm>
std::vector<toolkit::LayoutCommand<TForm>> Menu()
{
    return MenuOf<TForm>(std::make_index_sequence<std::size(kEntries)>());
}

} // namespace WindowCommands
