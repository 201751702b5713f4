#include "gui/Main.h"

#include "core/FactTable.h"
#include "core/Outline.h"
#include "core/ProgramWindows.h"
#include "core/SubTreeWalk.h"
#include "core/WindowAtPoint.h"
#include "core/WindowText.h"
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
using ProgramWindows::ListedWindowText;
using SubTreeWalk::WalkNode;
using SubTreeWalk::WalkSubTree;
using WindowText::GetWndText;
using WindowText::WaitScope;
using namespace InfoList;
using base::OwnText;
using toolkit::TreeNode;

TMainForm* TheMainForm = nullptr;

namespace {

// Posted by the search's thread when it has searched every window.
constexpr UINT WM_SEARCHDONE = WM_APP + 0x20;

// A root's data as read of its window: its class name, then its text.
WindowNodes::Node RootOf(HWND wnd, bool hidden)
{
    WindowNodes::Node root;
    root.window = wnd;
    root.hidden = hidden;
    root.titled = true;
    root.className = GetWndClassName(wnd);
    root.text = GetWndText(wnd);
    return root;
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
    static const std::vector<Command> ListCommands{
        Command{.caption = texts::CopyCommand, .shortcut = CtrlKey('C'), .handler = &TMainForm::CopyListRows},
    };
    static const std::vector<Command> TreeCommands = [] {
        std::vector<Command> commands{
            Command{.caption = texts::HighlightCommand,
                    .shortcut = CtrlKey('H'),
                    .handler = &TMainForm::HighlightNode,
                    .scope = InForm},
            Command{.caption = texts::CopyCommand, .shortcut = CtrlKey('C'), .handler = &TMainForm::CopySubtree},
            Command{.caption = texts::RefreshCommand,
                    .shortcut = Key(VK_F5),
                    .handler = &TMainForm::RefreshTree,
                    .scope = InForm},
            Command{.caption = texts::ByProgramCommand,
                    .shortcut = CtrlKey('P'),
                    .handler = &TMainForm::ShowByProgram,
                    .scope = InForm},
            Command{
                .caption = texts::OnlyThisProgramCommand, .handler = &TMainForm::ShowOnlyThisProgram, .scope = InForm},
            Command{.caption = texts::LogMessagesCommand,
                    .shortcut = CtrlKey('L'),
                    .handler = &TMainForm::OpenLog,
                    .scope = InForm},
            Command{.caption = texts::PropertiesCommand,
                    .shortcut = AltKey(VK_RETURN),
                    .handler = &TMainForm::OpenProperties,
                    .scope = InForm},
            Command{.caption = texts::FindCommand,
                    .shortcut = CtrlKey('F'),
                    .handler = &TMainForm::OpenFind,
                    .scope = InForm},
            Command{.shortcut = Key(VK_F3), .handler = &TMainForm::FindNext, .scope = InForm},
            Command{.shortcut = ShiftKey(VK_F3), .handler = &TMainForm::FindPrevious, .scope = InForm},
            Command{.caption = texts::ShowDetailsCommand,
                    .handler = &TMainForm::ToggleDetails,
                    .scope = InForm,
                    .checked = &TMainForm::ShowsDetails},
        };
        // Last, so that the entries above keep their places.
        for (const Command& command : WindowCommands::Menu<TMainForm>())
            commands.push_back(command);
        return commands;
    }();
    // The extra room of a larger window goes half to the tree, half to the
    // lists, whose heights share it; labels and buttons go with their list
    // or the bottom right corner.
    constexpr toolkit::Stretch WithCorner{.left = 100, .top = 100, .right = 100, .bottom = 100};
    static const toolkit::FormLayout<TMainForm> layout{
        .className = L"TForm1",
        .caption = texts::FormCaption,
        .bounds = {192, 107, 610, 421},
        .style = WS_OVERLAPPEDWINDOW,
        .background = COLOR_BTNFACE,
        .fonts = {{.face = texts::FormFont, .charset = SHIFTJIS_CHARSET, .height = -12},
                  {.face = texts::ListFont, .charset = SHIFTJIS_CHARSET, .height = -12}},
        .designTextHeight = 12,
        .onCreate = &TMainForm::FormCreate,
        .onDestroy = &TMainForm::FormDestroy,
        .controls =
            {
                Control{.field = &TMainForm::ClassInfoLabel,
                        .bounds = {356, 8, 55, 12},
                        .stretch = {.left = 50, .right = 50},
                        .caption = texts::ClassInfoLabel},
                Control{.field = &TMainForm::WindowInfoLabel,
                        .bounds = {356, 188, 72, 12},
                        .stretch = {.left = 50, .top = 50, .right = 50, .bottom = 50},
                        .caption = texts::WindowInfoLabel},
                Control{.field = &TMainForm::WindowCountLabel,
                        .bounds = {556, 360, 33, 12},
                        .stretch = WithCorner,
                        .caption = texts::WindowCountLabel},
                Control{.field = &TMainForm::ClassList,
                        .bounds = {348, 24, 250, 149},
                        .stretch = {.left = 50, .right = 100, .bottom = 50},
                        .tabOrder = 0,
                        .font = 1,
                        .commands = ListCommands},
                Control{.field = &TMainForm::AtCursorButton,
                        .bounds = {360, 356, 75, 25},
                        .stretch = WithCorner,
                        .caption = texts::AtCursor,
                        .tabOrder = 1,
                        .event = &TMainForm::ArmAtCursor,
                        .drag = &TMainForm::PickByDragging},
                Control{.field = &TMainForm::WindowList,
                        .bounds = {348, 204, 250, 137},
                        .stretch = {.left = 50, .top = 50, .right = 100, .bottom = 100},
                        .tabOrder = 2,
                        .font = 1,
                        .commands = ListCommands},
                Control{.field = &TMainForm::Tree,
                        .bounds = {4, 4, 337, 377},
                        .stretch = {.right = 50, .bottom = 100},
                        .tabOrder = 3,
                        .event = &TMainForm::ShowNode,
                        .indent = 19,
                        .commands = TreeCommands,
                        .hint = &TMainForm::NodeTip,
                        .doubleClick = &TMainForm::OpenProperties},
                Control{.field = &TMainForm::EnumMostTopButton,
                        .bounds = {460, 356, 83, 25},
                        .stretch = WithCorner,
                        .caption = texts::EnumMostTop,
                        .tabOrder = 4,
                        .event = &TMainForm::EnumMostTop},
            },
        .messages = {{.message = WM_HOTKEY, .handler = &TMainForm::WMHotKey},
                     {.message = WM_SEARCHDONE, .handler = &TMainForm::WMSearchDone}},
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
    nodes_.Attach(*Tree);
    AddColumn(*ClassList, OwnText(texts::ItemHeader), 90);
    AddColumn(*ClassList, OwnText(texts::ContentHeader), 140);
    AddColumn(*WindowList, OwnText(texts::ItemHeader), 90);
    AddColumn(*WindowList, OwnText(texts::ContentHeader), 140);
    // The values show more of themselves in a wider window.
    ClassList->SetLastColumnFills();
    WindowList->SetLastColumnFills();
    hotKeyId_ = GlobalAddAtomA(texts::HotKeyAtomName);
    session_.SetOnChanged([this](HWND changed) { WindowChanged(changed); });
}

void TMainForm::FormDestroy(toolkit::Object*)
{
    session_.SetOnChanged(nullptr);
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
    std::vector<WindowNodes::Node> roots;
    roots.reserve(static_cast<size_t>(n));
    ClassNames classNames;
    for (int i = 1; i <= n; ++i) {
        const HWND wnd = WindowAt(list, i);
        WindowTree::NamedRoot named = WindowTree::NameRoot(wnd, classNames);
        if (!named.there)
            continue;
        WindowNodes::Node root;
        root.window = wnd;
        root.titled = true;
        root.className = std::move(named.className);
        root.text = std::move(named.text);
        roots.push_back(std::move(root));
    }
    WindowCountLabel->SetCaption(std::to_string(roots.size()));
    for (const WindowNodes::Node& root : roots)
        Detailed(nodes_.AddRoot(root));
}

void TMainForm::ShowNode(toolkit::Object*, TreeNode node)
{
    // A change that names no node (the tree is being emptied): nothing to show.
    if (!node)
        return;
    // One selection, building or not, is one step (within a pick, part of it).
    WaitScope scope;
    BuildRoot(node);
    const HWND wnd = nodes_.Window(node);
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
    if (ProgramNodes::StartsWalk(nodes_, node) && Tree->ChildCount(node) == 0) {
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
    WindowNodes::Node child;
    WalkSubTree(nodes_.Window(node), [&](const WalkNode& found) {
        branch.resize(static_cast<size_t>(found.depth));
        child.window = found.window;
        child.owned = found.owned;
        child.hidden = found.hidden;
        child.className = found.className;
        branch.push_back(Detailed(nodes_.AddChild(branch.back(), child)));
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
    const HWND target = WindowAtPoint::Picked(cursor);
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
    const TreeNode node = AddRoot(root);
    ShowNode(nullptr, node);
    // The tree holds the root's tree alone: the target's first node is the one.
    const std::vector<TreeNode> targets = nodes_.NodesOf(target);
    if (!targets.empty()) {
        Tree->Select(targets.front());
        FocusControl(*Tree);
    }
}

// "At Cursor" pressed and dragged: the crosshair. Released over a window, it
// picks that window as F11 does, with the program left on the screen.
void TMainForm::PickByDragging(toolkit::Object*)
{
    // The whole drag is one step: a hung program under the pointer costs
    // it one unanswered request, however many of its windows are crossed.
    WaitScope scope;
    const HWND target =
        toolkit::PointAtWindow(AtCursorButton->Handle(), highlight_, WindowAtPoint::Picked, FactTable::Brief);
    const HWND root = GetRootWindow(target);
    if (root)
        ShowPicked(target, root);
}

// Ctrl+H and the tree's "Highlight": where the node's window is on the screen.
void TMainForm::HighlightNode(toolkit::Object*, TreeNode node)
{
    RECT place{};
    if (!node || !WindowFacts::ShownPlace(nodes_.Window(node), place)) {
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
    toolkit::CopyToClipboard(Handle(), CopyText::Subtree(nodes_, node));
}

std::wstring TMainForm::NodeTip(toolkit::Object*, TreeNode node)
{
    // A program's, a thread's or a group's node: its text says it all.
    const HWND wnd = nodes_.Window(node);
    if (!wnd)
        return {};
    return FactTable::Tip(wnd);
}

// Alt+Enter, a double click on a node and the tree's "Properties": the
// node's window in a window of its own, one per inspected window.
void TMainForm::OpenProperties(toolkit::Object*, TreeNode node)
{
    const HWND wnd = nodes_.Window(node);
    if (!wnd) {
        MessageBeep(MB_OK);
        return;
    }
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
        form->Inspect(wnd, session_);
    }
    ShowWindow(form->Handle(), IsIconic(form->Handle()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(form->Handle());
}

// Ctrl+L and the tree's "Log messages": the log window for the node's window.
void TMainForm::OpenLog(toolkit::Object*, TreeNode node)
{
    const HWND wnd = nodes_.Window(node);
    if (!wnd) {
        MessageBeep(MB_OK);
        return;
    }
    if (!logForm_)
        toolkit::Application::Instance().CreateForm(logForm_);
    // When the log cannot start, the log window says why.
    std::string refusal;
    logForm_->StartLog(wnd, refusal);
}

// The tree's "Window" submenu, and Ctrl+Z.
void TMainForm::ActOnNode(TreeNode node, const WindowCommands::Entry& entry)
{
    session_.Run(Handle(), nodes_.Window(node), entry);
}

void TMainForm::WindowChanged(HWND wnd)
{
    WaitScope scope;
    toolkit::TreeView::UpdateLock drawOnce(*Tree);
    // Each of the window's nodes and every node below them: hidden or shown,
    // a window hides or shows its children with it.
    for (const TreeNode node : nodes_.NodesOf(wnd))
        Tree->ForEachInSubtree(node, [&](TreeNode below, int) { ShowAnew(below); });
    const HWND shown = nodes_.Window(Tree->Selected());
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
    WindowNodes::Node data = nodes_.Of(node);
    if (!data.window)
        return;
    // Found as an owned window or as a child, a root or listed by program:
    // that stays; whether the window is there, its visibility, class and
    // text are read again. A window that is gone keeps its label.
    data.gone = !IsWindow(data.window);
    if (!data.gone) {
        data.hidden = !IsWindowVisible(data.window);
        data.className = GetWndClassName(data.window);
        if (data.titled)
            data.text = GetWndText(data.window);
    }
    nodes_.Change(node, data);
    if (!data.gone)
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
            [this] { return nodes_.Window(Tree->Selected()); },
            [this](HWND wnd, HWND root) { return ShowFoundWindow(wnd, root); }};
}

bool TMainForm::ShowFoundWindow(HWND wnd, HWND root)
{
    if (byProgram_)
        return ShowInPrograms(wnd);
    const auto rootNode = [&] {
        for (const TreeNode node : nodes_.NodesOf(root))
            if (!Tree->Parent(node))
                return node;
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
        top = AddRoot(root, true);
    if (!top)
        return false;
    return SelectInSubtree(top, wnd);
}

bool TMainForm::SelectInSubtree(TreeNode top, HWND wnd)
{
    BuildRoot(top);
    // The window's first node under `top`: its nodes come in the order they
    // were added, and a subtree is added in the order shown.
    const auto under = [&](TreeNode node) {
        for (; node; node = Tree->Parent(node))
            if (node == top)
                return true;
        return false;
    };
    TreeNode found;
    for (const TreeNode node : nodes_.NodesOf(wnd))
        if (under(node)) {
            found = node;
            break;
        }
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
    nodes_.ForEach([&](TreeNode node) {
        const HWND wnd = nodes_.Window(node);
        nodes_.SetNote(node, showDetails_ && wnd ? Details(wnd) : std::wstring());
    });
}

TreeNode TMainForm::Detailed(TreeNode node)
{
    if (showDetails_)
        if (const HWND wnd = nodes_.Window(node))
            nodes_.SetNote(node, Details(wnd));
    return node;
}

TreeNode TMainForm::AddRoot(HWND root, bool hidden)
{
    return Detailed(nodes_.AddRoot(RootOf(root, hidden)));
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
    const DWORD processId = node ? ProgramNodes::ProcessOf(nodes_, node) : 0;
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
    const int programs = ProgramNodes::Fill(nodes_, onlyProgram, [&](TreeNode node) { Detailed(node); });
    WindowCountLabel->SetCaption(std::to_string(programs));
}

bool TMainForm::ShowInPrograms(HWND wnd)
{
    TreeNode listed = ProgramNodes::ListedNode(nodes_, wnd);
    if (!listed) {
        FillByProgram(std::nullopt);
        listed = ProgramNodes::ListedNode(nodes_, wnd);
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
