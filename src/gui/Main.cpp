#include "gui/Main.h"

#include "core/FactTable.h"
#include "core/Outline.h"
#include "core/ProgramWindows.h"
#include "core/SubTreeWalk.h"
#include "core/WindowAtPoint.h"
#include "core/WindowTree.h"
#include "gui/Captions.h"
#include "gui/CopyText.h"
#include "gui/LogForm.h"
#include "gui/ProgramNodes.h"
#include "gui/PropertiesForm.h"
#include "gui/InfoList.h"
#include "toolkit/Clipboard.h"
#include "toolkit/Crosshair.h"
#include "toolkit/Mouse.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace WindowTree;
using namespace InfoList;
using base::OwnText;
using toolkit::TreeNode;

TMainForm* TheMainForm = nullptr;

namespace {

// Posted by the search's thread when it has searched every window.
constexpr UINT WM_SEARCHDONE = WM_APP + 0x20;

HWND HandleOf(std::uintptr_t data)
{
    return reinterpret_cast<HWND>(data);
}

// What "Show details in nodes" adds to a node: the window's text, quoted and
// escaped as the copy escapes it, its control ID when not zero, its handle.
std::wstring Details(HWND wnd)
{
    const std::wstring text = base::ToWide(base::Text(Outline::Escape(GetWndText(wnd))));
    std::wstring details = L"  \"" + text + L"\"";
    const LONG_PTR id = GetWindowLongPtrW(wnd, GWLP_ID);
    if (id != 0)
        details += L" #" + std::to_wstring(static_cast<std::int32_t>(id));
    const std::string handle = HandleText(wnd);
    return details + L" " + base::ToWide(base::Text(std::string_view(handle).substr(0, handle.find(' '))));
}

} // namespace

const toolkit::FormLayout<TMainForm>& TMainForm::Layout()
{
    using Control = toolkit::LayoutControl<TMainForm>;
    using Command = toolkit::LayoutCommand<TMainForm>;
    using toolkit::AltKey;
    using toolkit::CtrlKey;
    using toolkit::Key;
    using toolkit::ShiftKey;
    constexpr toolkit::KeyScope InForm = toolkit::KeyScope::Form;
    // Keys without a scope work while their control has the focus.
    static const std::vector<Command> ListCommands{{texts::CopyCommand, CtrlKey('C'), &TMainForm::CopyListRows}};
    static const std::vector<Command> TreeCommands = [] {
        std::vector<Command> commands{
            //      menu entry               key           handler                        key works
            Command{texts::HighlightCommand, CtrlKey('H'), &TMainForm::HighlightNode, InForm},
            Command{texts::CopyCommand, CtrlKey('C'), &TMainForm::CopySubtree},
            Command{texts::RefreshCommand, Key(VK_F5), &TMainForm::RefreshTree, InForm},
            Command{texts::ByProgramCommand, CtrlKey('P'), &TMainForm::ShowByProgram, InForm},
            Command{texts::OnlyThisProgramCommand, {}, &TMainForm::ShowOnlyThisProgram, InForm},
            Command{texts::LogMessagesCommand, CtrlKey('L'), &TMainForm::OpenLog, InForm},
            Command{texts::PropertiesCommand, AltKey(VK_RETURN), &TMainForm::OpenProperties, InForm},
            Command{texts::FindCommand, CtrlKey('F'), &TMainForm::OpenFind, InForm},
            Command{{}, Key(VK_F3), &TMainForm::FindNext, InForm},
            Command{{}, ShiftKey(VK_F3), &TMainForm::FindPrevious, InForm},
            Command{texts::ShowDetailsCommand, {}, &TMainForm::ToggleDetails, InForm, &TMainForm::ShowsDetails},
        };
        // Last, so that the entries above keep their places.
        for (const Command& command : WindowCommands::Menu<TMainForm>())
            commands.push_back(command);
        return commands;
    }();
    static const toolkit::FormLayout<TMainForm> layout{
        L"TForm1",
        texts::FormCaption,
        {192, 107, 610, 421},
        WS_OVERLAPPEDWINDOW,
        COLOR_BTNFACE,
        {{texts::FormFont, SHIFTJIS_CHARSET, -12}, {texts::ListFont, SHIFTJIS_CHARSET, -12}},
        12,
        &TMainForm::FormCreate,
        &TMainForm::FormDestroy,
        {
            // The extra room of a larger window goes half to the tree, half to the
            // lists, whose heights share it; labels and buttons go with their
            // list or the bottom right corner.
            //       control             left  top width height  on a resize (% of the extra room
            //                                                   for each edge: left top right bottom)
            //                                                   caption  tab font event
            Control{&TMainForm::ClassInfoLabel, {356, 8, 55, 12}, {50, 0, 50, 0}, texts::ClassInfoLabel, -1, 0},
            Control{&TMainForm::WindowInfoLabel, {356, 188, 72, 12}, {50, 50, 50, 50}, texts::WindowInfoLabel, -1, 0},
            Control{
                &TMainForm::WindowCountLabel, {556, 360, 33, 12}, {100, 100, 100, 100}, texts::WindowCountLabel, -1, 0},
            Control{&TMainForm::ClassList, {348, 24, 250, 149}, {50, 0, 100, 50}, {}, 0, 1, {}, 0, ListCommands},
            Control{&TMainForm::AtCursorButton,
                    {360, 356, 75, 25},
                    {100, 100, 100, 100},
                    texts::AtCursor,
                    1,
                    0,
                    &TMainForm::ArmAtCursor,
                    0,
                    {},
                    nullptr,
                    &TMainForm::PickByDragging},
            Control{&TMainForm::WindowList, {348, 204, 250, 137}, {50, 50, 100, 100}, {}, 2, 1, {}, 0, ListCommands},
            Control{&TMainForm::Tree,
                    {4, 4, 337, 377},
                    {0, 0, 50, 100},
                    {},
                    3,
                    0,
                    &TMainForm::ShowNode,
                    19,
                    TreeCommands,
                    &TMainForm::NodeTip,
                    nullptr,
                    &TMainForm::OpenProperties},
            Control{&TMainForm::EnumMostTopButton,
                    {460, 356, 83, 25},
                    {100, 100, 100, 100},
                    texts::EnumMostTop,
                    4,
                    0,
                    &TMainForm::EnumMostTop},
        },
        {{WM_HOTKEY, &TMainForm::WMHotKey}, {WM_SEARCHDONE, &TMainForm::WMSearchDone}},
    };
    return layout;
}

void TMainForm::FormCreate(toolkit::Object*)
{
    ClassList->SetReportView();
    ClassList->SetFullRowSelect();
    WindowList->SetReportView();
    WindowList->SetFullRowSelect();
    // The window whose rows the lists show stays marked while a list has the focus.
    Tree->SetShowSelectionAlways();
    // A window's text of two lines, or with a tab, shows on its node's one
    // line: its control characters escaped as in the tips. A label ends at
    // a NUL, as the control (and the lists) show it.
    Tree->SetShownForm(
        [](std::wstring_view text) { return Outline::EscapeControls(text.substr(0, text.find(L'\0'))); });
    AddColumn(*ClassList, OwnText(texts::ItemHeader), 90);
    AddColumn(*ClassList, OwnText(texts::ContentHeader), 140);
    AddColumn(*WindowList, OwnText(texts::ItemHeader), 90);
    AddColumn(*WindowList, OwnText(texts::ContentHeader), 140);
    // The values show more of themselves in a wider window.
    ClassList->SetLastColumnFills();
    WindowList->SetLastColumnFills();
    hotKeyId_ = GlobalAddAtomA(texts::HotKeyAtomName);
    WindowCommands::SetOnChanged([this](HWND changed) { WindowChanged(changed); });
}

void TMainForm::FormDestroy(toolkit::Object*)
{
    WindowCommands::SetOnChanged(nullptr);
    // First: the search's thread may be waiting for this window to answer.
    desktopFind_.Cancel();
    StoreSettings();
    GlobalDeleteAtom(hotKeyId_);
    UnregisterHotKey(Handle(), hotKeyId_);
}

// "EnumMostTop"
void TMainForm::EnumMostTop(toolkit::Object*)
{
    byProgram_ = false;
    onlyProgram_.reset();
    WaitScope scope;
    toolkit::TreeView::UpdateLock drawOnce(*Tree);
    Tree->Clear();
    // No rows of a window that is no longer selected.
    ClassList->Clear();
    WindowList->Clear();
    TWindowList list;
    const int n = EnumTopWindows(list);
    // Each window is named first, and one gone by the end of its naming has
    // no root and is not counted: a root shows what was read of a window
    // that was there. The count shows before the roots are added.
    std::vector<std::pair<HWND, std::wstring>> roots;
    roots.reserve(static_cast<size_t>(n));
    ClassNames classNames;
    for (int i = 1; i <= n; ++i) {
        const HWND wnd = WindowAt(list, i);
        NamedRoot named = NameRoot(wnd, classNames);
        if (named.there)
            roots.emplace_back(wnd, std::move(named.text));
    }
    WindowCountLabel->SetCaption(std::to_string(roots.size()));
    for (const auto& [wnd, text] : roots)
        Detailed(Tree->AddRoot(text, reinterpret_cast<std::uintptr_t>(wnd)));
}

void TMainForm::ShowNode(toolkit::Object*, TreeNode node)
{
    // A change that names no node (the tree is being emptied): nothing to show.
    if (!node)
        return;
    // One selection, building or not, is one step (within a pick, part of it).
    WaitScope scope;
    BuildRoot(node);
    const HWND wnd = HandleOf(Tree->Data(node));
    // A program's, a thread's or a group's node: no window, no rows.
    if (!wnd) {
        ClassList->Clear();
        WindowList->Clear();
        return;
    }
    ClassList->Clear();
    ShowClassInfo(*ClassList, wnd);
    WindowList->Clear();
    ShowWindowInfo(*WindowList, wnd);
}

void TMainForm::BuildRoot(TreeNode node)
{
    if (ProgramNodes::StartsWalk(*Tree, node) && Tree->ChildCount(node) == 0) {
        toolkit::TreeView::UpdateLock drawOnce(*Tree);
        BuildSubTree(node);
        if (Tree->ChildCount(node) > 0)
            Tree->ExpandAll(node);
    }
}

void TMainForm::BuildSubTree(TreeNode node)
{
    if (Tree->ChildCount(node) > 0)
        return;
    // The node of each depth on the way down to the window in hand.
    std::vector<TreeNode> branch{node};
    WalkSubTree(HandleOf(Tree->Data(node)), [&](const WalkNode& found) {
        branch.resize(static_cast<size_t>(found.depth));
        branch.push_back(
            Detailed(Tree->AddChild(branch.back(), found.Text(), reinterpret_cast<std::uintptr_t>(found.window))));
    });
}

// "At Cursor"
void TMainForm::ArmAtCursor(toolkit::Object*)
{
    RegisterHotKey(Handle(), hotKeyId_, 0, VK_F11);
    toolkit::Application::Instance().Minimize();
}

void TMainForm::WMHotKey(toolkit::Message& msg)
{
    if (msg.wParam != static_cast<WPARAM>(hotKeyId_))
        return;
    WaitScope scope;
    toolkit::Application& application = toolkit::Application::Instance();
    const POINT cursor = toolkit::Mouse::CursorPos();
    const HWND target = WindowAtPoint(cursor);
    const HWND root = GetRootWindow(target);
    if (!root) {
        application.ShowMessage(OwnText(texts::NotFound));
        return;
    }
    ShowPicked(target, root);
    application.Restore();
    UnregisterHotKey(Handle(), hotKeyId_);
}

void TMainForm::ShowPicked(HWND target, HWND root)
{
    if (byProgram_ && ShowInPrograms(target))
        return;
    Tree->Clear();
    const TreeNode node = Detailed(Tree->AddRoot(RootText(root), reinterpret_cast<std::uintptr_t>(root)));
    ShowNode(nullptr, node);
    const int count = Tree->Count();
    for (int index = 0; index < count; ++index) {
        const TreeNode candidate = Tree->NodeAt(index);
        if (HandleOf(Tree->Data(candidate)) == target) {
            Tree->Select(candidate);
            FocusControl(*Tree);
            break;
        }
    }
}

// "At Cursor" pressed and dragged: the crosshair. Released over a window, it
// picks that window as F11 does, with the program left on the screen.
void TMainForm::PickByDragging(toolkit::Object*)
{
    // The whole drag is one step: a hung program under the pointer costs
    // it one unanswered request, however many of its windows are crossed.
    WaitScope scope;
    const HWND target = toolkit::PointAtWindow(AtCursorButton->Handle(), highlight_, WindowAtPoint, WindowFacts::Brief);
    const HWND root = GetRootWindow(target);
    if (root)
        ShowPicked(target, root);
}

// Ctrl+H and the tree's "Highlight": where the node's window is on the screen.
void TMainForm::HighlightNode(toolkit::Object*, TreeNode node)
{
    RECT place{};
    if (!node || !WindowFacts::ShownPlace(HandleOf(Tree->Data(node)), place)) {
        highlight_.Hide();
        MessageBeep(MB_OK);
        return;
    }
    highlight_.Show(Handle(), place);
}

// Ctrl+C in the tree and its "Copy": the node and its whole subtree.
void TMainForm::CopySubtree(toolkit::Object*, TreeNode node)
{
    if (!node) {
        MessageBeep(MB_OK);
        return;
    }
    toolkit::CopyToClipboard(Handle(), CopyText::Subtree(*Tree, node));
}

std::wstring TMainForm::NodeTip(toolkit::Object*, TreeNode node)
{
    // A program's, a thread's or a group's node: its text says it all.
    if (!Tree->Data(node))
        return {};
    return WindowFacts::Tip(HandleOf(Tree->Data(node)));
}

// Alt+Enter, a double click on a node and the tree's "Properties": the
// node's window in a window of its own, one per inspected window.
void TMainForm::OpenProperties(toolkit::Object*, TreeNode node)
{
    if (!node || !Tree->Data(node)) {
        MessageBeep(MB_OK);
        return;
    }
    const HWND wnd = HandleOf(Tree->Data(node));
    toolkit::Application& application = toolkit::Application::Instance();
    // Closed properties windows are gone: their entries too.
    std::erase_if(properties_,
                  [&](const auto& entry) { return !application.FormWithId<TPropertiesForm>(entry.second); });
    TPropertiesForm* form = nullptr;
    if (const auto open = properties_.find(wnd); open != properties_.end())
        form = application.FormWithId<TPropertiesForm>(open->second);
    if (!form) {
        // Beside the last one opened, not over it.
        std::vector<HWND> others;
        for (const auto& [inspected, id] : properties_)
            if (const TPropertiesForm* other = application.FormWithId<TPropertiesForm>(id))
                others.push_back(other->Handle());
        application.CreateForm(form);
        application.GoOnClose(*form);
        properties_[wnd] = form->Id();
        form->Cascade(others);
        form->Inspect(wnd);
    }
    ShowWindow(form->Handle(), IsIconic(form->Handle()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(form->Handle());
}

// Ctrl+L and the tree's "Log messages": the log window for the node's window.
void TMainForm::OpenLog(toolkit::Object*, TreeNode node)
{
    if (!node || !Tree->Data(node)) {
        MessageBeep(MB_OK);
        return;
    }
    if (!logForm_)
        toolkit::Application::Instance().CreateForm(logForm_);
    // When the log cannot start, the log window says why.
    std::string refusal;
    logForm_->StartLog(HandleOf(Tree->Data(node)), refusal);
}

// The tree's "Window" submenu, and Ctrl+Z.
void TMainForm::ActOnNode(TreeNode node, const WindowCommands::Entry& entry)
{
    WindowCommands::Run(Handle(), node ? HandleOf(Tree->Data(node)) : nullptr, entry);
}

void TMainForm::WindowChanged(HWND wnd)
{
    WaitScope scope;
    toolkit::TreeView::UpdateLock drawOnce(*Tree);
    const int count = Tree->Count();
    for (int index = 0; index < count; ++index) {
        const TreeNode node = Tree->NodeAt(index);
        // The window's node and every node below it: hidden or shown, a
        // window hides or shows its children with it.
        if (HandleOf(Tree->Data(node)) == wnd)
            Tree->ForEachInSubtree(node, [&](TreeNode below, int) { ShowAnew(below); });
    }
    const TreeNode selected = Tree->Selected();
    const HWND shown = selected ? HandleOf(Tree->Data(selected)) : nullptr;
    if (shown && (shown == wnd || IsChild(wnd, shown))) {
        ClassList->Clear();
        ShowClassInfo(*ClassList, shown);
        WindowList->Clear();
        ShowWindowInfo(*WindowList, shown);
    }
    const auto properties = properties_.find(wnd);
    if (properties != properties_.end())
        if (TPropertiesForm* form = toolkit::Application::Instance().FormWithId<TPropertiesForm>(properties->second))
            form->Refresh();
}

void TMainForm::ShowAnew(TreeNode node)
{
    const HWND wnd = HandleOf(Tree->Data(node));
    if (!wnd || !IsWindow(wnd))
        return;
    if (Tree->Level(node) == 0) {
        Tree->SetNodeText(node, RootText(wnd, !IsWindowVisible(wnd)));
    } else {
        // Found as an owned window or as a child: that stays; its
        // visibility and class are read again.
        WalkNode found;
        found.owned = Tree->NodeText(node).starts_with(L'*');
        found.hidden = !IsWindowVisible(wnd);
        found.className = GetWndClassName(wnd);
        found.window = wnd;
        // A window listed by program shows its text too, as a root does.
        Tree->SetNodeText(node, ProgramNodes::StartsWalk(*Tree, node) ? ListedWindowText(found) : found.Text());
    }
    Detailed(node);
}

// Ctrl+C in either list and its "Copy": the selected rows, or all of them.
void TMainForm::CopyListRows(toolkit::Object* sender)
{
    if (const auto* list = dynamic_cast<toolkit::ListView*>(sender))
        toolkit::CopyToClipboard(Handle(), CopyText::ListRows(*list));
}

// Ctrl+F and the tree's "Find...".
void TMainForm::OpenFind(toolkit::Object*)
{
    desktopFind_.Open();
}

// F3 and Shift+F3.
void TMainForm::FindNext(toolkit::Object*)
{
    desktopFind_.Next(false);
}

void TMainForm::FindPrevious(toolkit::Object*)
{
    desktopFind_.Next(true);
}

void TMainForm::WMSearchDone(toolkit::Message& msg)
{
    desktopFind_.Done(msg.wParam);
}

DesktopFind::Host TMainForm::FindHost()
{
    return {*this, WM_SEARCHDONE, [this] { return highlight_.Handle(); },
            [this] {
                const TreeNode node = Tree->Selected();
                return node ? HandleOf(Tree->Data(node)) : HWND{};
            },
            [this](HWND wnd, HWND root) { return ShowFoundWindow(wnd, root); }};
}

bool TMainForm::ShowFoundWindow(HWND wnd, HWND root)
{
    if (byProgram_)
        return ShowInPrograms(wnd);
    const auto rootNode = [&] {
        const int count = Tree->Count();
        for (int index = 0; index < count; ++index) {
            const TreeNode node = Tree->NodeAt(index);
            if (Tree->Level(node) == 0 && HandleOf(Tree->Data(node)) == root)
                return node;
        }
        return TreeNode();
    };
    TreeNode top = rootNode();
    if (!top) {
        EnumMostTop(nullptr);
        top = rootNode();
    }
    // A hidden window's root, which "EnumMostTop" does not list: a root of
    // its own, marked as hidden.
    if (!top && IsWindow(root) && !IsWindowVisible(root))
        top = Detailed(Tree->AddRoot(RootText(root, true), reinterpret_cast<std::uintptr_t>(root)));
    if (!top)
        return false;
    return SelectInSubtree(top, wnd);
}

bool TMainForm::SelectInSubtree(TreeNode top, HWND wnd)
{
    BuildRoot(top);
    TreeNode found;
    Tree->ForEachInSubtree(top, [&](TreeNode node, int) {
        if (!found && HandleOf(Tree->Data(node)) == wnd)
            found = node;
    });
    if (!found)
        return false;
    // As a click selects it: the lists filled, the node in view, the tree
    // the control that has the focus whenever this window is active.
    Tree->Select(found);
    Tree->EnsureVisible(found);
    FocusControl(*Tree);
    return true;
}

// The tree's "Show details in nodes": every node at once, and the nodes made
// from now on.
void TMainForm::ToggleDetails(toolkit::Object*)
{
    showDetails_ = !showDetails_;
    WaitScope scope;
    toolkit::TreeView::UpdateLock drawOnce(*Tree);
    const int count = Tree->Count();
    for (int index = 0; index < count; ++index) {
        const TreeNode node = Tree->NodeAt(index);
        const HWND wnd = HandleOf(Tree->Data(node));
        Tree->SetNote(node, showDetails_ && wnd ? Details(wnd) : std::wstring());
    }
}

TreeNode TMainForm::Detailed(TreeNode node)
{
    if (showDetails_ && Tree->Data(node))
        Tree->SetNote(node, Details(HandleOf(Tree->Data(node))));
    return node;
}

// F5 and the tree's "Refresh": the tree filled again as it was last filled.
void TMainForm::RefreshTree(toolkit::Object* sender)
{
    if (byProgram_)
        FillByProgram(onlyProgram_);
    else
        EnumMostTop(sender);
}

// Ctrl+P and the tree's "By program": every program that has windows.
void TMainForm::ShowByProgram(toolkit::Object*)
{
    FillByProgram(std::nullopt);
}

// The tree's "Only this program": the node's program alone, until the tree
// is filled by "EnumMostTop" or "By program" again.
void TMainForm::ShowOnlyThisProgram(toolkit::Object*, TreeNode node)
{
    const DWORD processId = node ? ProgramNodes::ProcessOf(*Tree, node) : 0;
    if (!processId) {
        MessageBeep(MB_OK);
        return;
    }
    FillByProgram(processId);
}

void TMainForm::FillByProgram(std::optional<DWORD> onlyProgram)
{
    byProgram_ = true;
    onlyProgram_ = onlyProgram;
    WaitScope scope;
    toolkit::TreeView::UpdateLock drawOnce(*Tree);
    // No rows of a window that is no longer selected.
    ClassList->Clear();
    WindowList->Clear();
    const int programs = ProgramNodes::Fill(*Tree, onlyProgram, [&](TreeNode node) { Detailed(node); });
    WindowCountLabel->SetCaption(std::to_string(programs));
}

bool TMainForm::ShowInPrograms(HWND wnd)
{
    TreeNode listed = ProgramNodes::ListedNode(*Tree, wnd);
    if (!listed) {
        FillByProgram(std::nullopt);
        listed = ProgramNodes::ListedNode(*Tree, wnd);
    }
    return listed && SelectInSubtree(listed, wnd);
}

void TMainForm::RestoreSettings()
{
    if (settings_.Restore(Handle()).showDetails)
        ToggleDetails(nullptr);
}

void TMainForm::StoreSettings()
{
    settings_.Store(Handle(), showDetails_);
}
