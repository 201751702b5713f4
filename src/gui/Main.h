#pragma once
// The main window: the tree of windows, the class list, the window list, and
// the commands "EnumMostTop" and "At Cursor"; beside them, the commands that
// find a window on the screen and copy what the window shows.

#include "toolkit/Form.h"
#include "gui/DesktopFind.h"
#include "gui/Settings.h"
#include "gui/WindowCommands.h"
#include "gui/WindowNodes.h"
#include "toolkit/HighlightFrame.h"

#include <optional>
#include <string>
#include <unordered_map>

class TPropertiesForm;

class TLogForm;

class TMainForm : public toolkit::Form {
public:
    toolkit::ListView* ClassList = nullptr;
    toolkit::Button* AtCursorButton = nullptr;
    toolkit::Label* ClassInfoLabel = nullptr;
    toolkit::ListView* WindowList = nullptr;
    toolkit::Label* WindowInfoLabel = nullptr;
    toolkit::TreeView* Tree = nullptr;
    toolkit::Button* EnumMostTopButton = nullptr;
    toolkit::Label* WindowCountLabel = nullptr;

    void FormCreate(toolkit::Object* sender);
    void ArmAtCursor(toolkit::Object* sender);
    void ShowNode(toolkit::Object* sender, toolkit::TreeNode node);
    void FormDestroy(toolkit::Object* sender);
    void EnumMostTop(toolkit::Object* sender);
    void HighlightNode(toolkit::Object* sender, toolkit::TreeNode node);
    void CopySubtree(toolkit::Object* sender, toolkit::TreeNode node);
    std::wstring NodeTip(toolkit::Object* sender, toolkit::TreeNode node);
    void OpenProperties(toolkit::Object* sender, toolkit::TreeNode node);
    void CopyListRows(toolkit::Object* sender);
    void OpenFind(toolkit::Object* sender);
    void FindNext(toolkit::Object* sender);
    void FindPrevious(toolkit::Object* sender);
    void ToggleDetails(toolkit::Object* sender);
    void PickByDragging(toolkit::Object* sender);
    bool ShowsDetails() const noexcept { return showDetails_; }
    void OpenLog(toolkit::Object* sender, toolkit::TreeNode node);
    // "By program", "Only this program", and F5, which fills the tree again
    // the way it was last filled.
    void ShowByProgram(toolkit::Object* sender);
    void ShowOnlyThisProgram(toolkit::Object* sender, toolkit::TreeNode node);
    void RefreshTree(toolkit::Object* sender);
    // The "Window" submenu's entry I on the node's window.
    template <size_t I>
    void WindowCommand(toolkit::Object*, toolkit::TreeNode node)
    {
        ActOnNode(node, WindowCommands::kEntries[I]);
    }
    template <size_t I>
    toolkit::EntryState WindowCommandState(toolkit::TreeNode node)
    {
        return session_.StateOf(nodes_.Window(node), WindowCommands::kEntries[I]);
    }

    static const toolkit::FormLayout<TMainForm>& Layout();

    ATOM HotKeyId() const noexcept { return hotKeyId_; }
    // The tree's nodes as data: each node's window and what was found of it.
    const WindowNodes& Nodes() const noexcept { return nodes_; }
    // Adds a root for the window, as "EnumMostTop" does; a hidden one marked
    // "$" (a root found by a search).
    toolkit::TreeNode AddRoot(HWND root, bool hidden = false);
    TLogForm* LogForm() const noexcept { return logForm_; }
    // The program's changes to windows, kept for Undo, and who is told of them.
    WindowCommands::Session& Session() noexcept { return session_; }

    // The program's start: the place and the option kept from the last run
    // (a place off every screen is not used; a place larger than the work
    // area is made to fit it, one partly off it is moved onto it), and kept
    // again at the end when they changed.
    void RestoreSettings();

private:
    ATOM hotKeyId_ = 0;
    WindowNodes nodes_;
    // Every window of the program acts on windows through this one: its
    // properties windows and their edit windows are handed it.
    WindowCommands::Session session_;
    // Owned by the form's window, its window goes with the form's at the latest.
    toolkit::HighlightFrame highlight_;
    // "Show details in nodes": each node also tells its window's text, ID and handle.
    bool showDetails_ = false;
    // Set by RestoreSettings: what was read, to be written at the end if changed.
    Settings::Keeper settings_;
    void StoreSettings();
    // The node as added, with its details when they are shown.
    toolkit::TreeNode Detailed(toolkit::TreeNode node);
    // The properties window of each window inspected so far (the
    // application owns them); closed ones are hidden and shown again.
    // Each inspected window's properties window, by the form's identity.
    std::unordered_map<HWND, std::uint64_t> properties_;
    // Made the first time a log is asked for, kept by the application.
    TLogForm* logForm_ = nullptr;
    void BuildSubTree(toolkit::TreeNode node);
    // Builds and opens a root's subtree the first time, as selecting it does.
    void BuildRoot(toolkit::TreeNode node);
    // The find window and the search of the desktop it asks for.
    DesktopFind::Host FindHost();
    DesktopFind desktopFind_{FindHost()};
    void WMSearchDone(toolkit::Message& msg);
    // Selects the window's node under its root, filling the tree first when
    // it does not hold the root; false when the window is not found there.
    bool ShowFoundWindow(HWND wnd, HWND root);
    void WMHotKey(toolkit::Message& msg);
    // The tree of the root alone, its subtree built, the target selected.
    void ShowPicked(HWND target, HWND root);
    // How the tree was last filled: "By program" (with its limit to one
    // program, if any) or not.
    bool byProgram_ = false;
    std::optional<DWORD> onlyProgram_;
    void FillByProgram(std::optional<DWORD> onlyProgram);
    // Selects the window's node in the tree by program, filling the tree by
    // program (every program) first when it does not show the window's
    // program; false when the window is not found there.
    bool ShowInPrograms(HWND wnd);
    // Selects the window's node in the subtree of `top`, as a click would.
    bool SelectInSubtree(toolkit::TreeNode top, HWND wnd);
    void ActOnNode(toolkit::TreeNode node, const WindowCommands::Entry& entry);
    // A node's label read again from its window: its marks, class and text.
    void ShowAnew(toolkit::TreeNode node);
    // After an action on `wnd`: its nodes' texts, the lists when it is the
    // window selected, and its properties window, read again.
    void WindowChanged(HWND wnd);
};

extern TMainForm* TheMainForm;
