#pragma once
// The main window: the tree of windows, the class list, the window list, and
// the commands "EnumMostTop" and "At Cursor"; beside them, the commands that
// find a window on the screen and copy what the window shows.

#include "toolkit/Form.h"
#include "gui/DesktopFind.h"
#include "gui/Settings.h"
#include "gui/WindowCommands.h"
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

    void FormCreate(toolkit::Object* Sender);
    void ArmAtCursor(toolkit::Object* Sender);
    void ShowNode(toolkit::Object* Sender, toolkit::TreeNode Node);
    void FormDestroy(toolkit::Object* Sender);
    void EnumMostTop(toolkit::Object* Sender);
    void HighlightNode(toolkit::Object* Sender, toolkit::TreeNode Node);
    void CopySubtree(toolkit::Object* Sender, toolkit::TreeNode Node);
    std::wstring NodeTip(toolkit::Object* Sender, toolkit::TreeNode Node);
    void OpenProperties(toolkit::Object* Sender, toolkit::TreeNode Node);
    void CopyListRows(toolkit::Object* Sender);
    void OpenFind(toolkit::Object* Sender);
    void FindNext(toolkit::Object* Sender);
    void FindPrevious(toolkit::Object* Sender);
    void ToggleDetails(toolkit::Object* Sender);
    void PickByDragging(toolkit::Object* Sender);
    bool ShowsDetails() const noexcept { return FShowDetails; }
    void OpenLog(toolkit::Object* Sender, toolkit::TreeNode Node);
    // "By program", "Only this program", and F5, which fills the tree again
    // the way it was last filled.
    void ShowByProgram(toolkit::Object* Sender);
    void ShowOnlyThisProgram(toolkit::Object* Sender, toolkit::TreeNode Node);
    void RefreshTree(toolkit::Object* Sender);
    // The "Window" submenu's entry I on the node's window.
    template <size_t I>
    void WindowCommand(toolkit::Object*, toolkit::TreeNode Node)
    {
        ActOnNode(Node, WindowCommands::kEntries[I]);
    }
    template <size_t I>
    toolkit::EntryState WindowCommandState(toolkit::TreeNode Node)
    {
        return WindowCommands::StateOf(Node ? reinterpret_cast<HWND>(Tree->Data(Node)) : nullptr,
                                       WindowCommands::kEntries[I]);
    }

    static const toolkit::FormLayout<TMainForm>& Layout();

    ATOM HotKeyId() const noexcept { return FHotKeyId; }
    TLogForm* LogForm() const noexcept { return FLogForm; }

    // The program's start: the place and the option kept from the last run
    // (a place off every screen is not used; a place larger than the work
    // area is made to fit it, one partly off it is moved onto it), and kept
    // again at the end when they changed.
    void RestoreSettings();

private:
    ATOM FHotKeyId = 0;
    // Owned by the form's window, its window goes with the form's at the latest.
    toolkit::HighlightFrame FHighlight;
    // "Show details in nodes": each node also tells its window's text, ID and handle.
    bool FShowDetails = false;
    // Set by RestoreSettings: what was read, to be written at the end if changed.
    Settings::Keeper FSettings;
    void StoreSettings();
    // The node as added, with its details when they are shown.
    toolkit::TreeNode Detailed(toolkit::TreeNode Node);
    // The properties window of each window inspected so far (the
    // application owns them); closed ones are hidden and shown again.
    // Each inspected window's properties window, by the form's identity.
    std::unordered_map<HWND, std::uint64_t> FProperties;
    // Made the first time a log is asked for, kept by the application.
    TLogForm* FLogForm = nullptr;
    void BuildSubTree(toolkit::TreeNode Node);
    // Builds and opens a root's subtree the first time, as selecting it does.
    void BuildRoot(toolkit::TreeNode Node);
    // The find window and the search of the desktop it asks for.
    DesktopFind::Host FindHost();
    DesktopFind FDesktopFind{FindHost()};
    void WMSearchDone(toolkit::Message& Msg);
    // Selects the window's node under its root, filling the tree first when
    // it does not hold the root; false when the window is not found there.
    bool ShowFoundWindow(HWND wnd, HWND root);
    void WMHotKey(toolkit::Message& Msg);
    // The tree of the root alone, its subtree built, the target selected.
    void ShowPicked(HWND target, HWND root);
    // How the tree was last filled: "By program" (with its limit to one
    // program, if any) or not.
    bool FByProgram = false;
    std::optional<DWORD> FOnlyProgram;
    void FillByProgram(std::optional<DWORD> OnlyProgram);
    // Selects the window's node in the tree by program, filling the tree by
    // program (every program) first when it does not show the window's
    // program; false when the window is not found there.
    bool ShowInPrograms(HWND wnd);
    // Selects the window's node in the subtree of `top`, as a click would.
    bool SelectInSubtree(toolkit::TreeNode top, HWND wnd);
    void ActOnNode(toolkit::TreeNode Node, const WindowCommands::Entry& entry);
    // A node's label read again from its window: its marks, class and text.
    void ShowAnew(toolkit::TreeNode Node);
    // After an action on `wnd`: its nodes' texts, the lists when it is the
    // window selected, and its properties window, read again.
    void WindowChanged(HWND wnd);
};

extern TMainForm* TheMainForm;
