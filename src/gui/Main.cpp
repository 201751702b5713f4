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
#include "gui/PropertyList.h"
#include "toolkit/Clipboard.h"
#include "toolkit/Crosshair.h"
#include "toolkit/Mouse.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace WindowTree;
using namespace PropertyList;
using base::OwnText;
using toolkit::TreeNode;

TForm1* Form1 = nullptr;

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

const toolkit::FormLayout<TForm1>& TForm1::Layout()
{
    using Control = toolkit::LayoutControl<TForm1>;
    using Command = toolkit::LayoutCommand<TForm1>;
    using toolkit::AltKey;
    using toolkit::CtrlKey;
    using toolkit::Key;
    using toolkit::ShiftKey;
    constexpr toolkit::KeyScope InForm = toolkit::KeyScope::Form;
    // Keys without a scope work while their control has the focus.
    static const std::vector<Command> ListCommands{{texts::CopyCommand, CtrlKey('C'), &TForm1::ListViewCopy}};
    static const std::vector<Command> TreeCommands = [] {
        std::vector<Command> commands{
            //      menu entry               key           handler                        key works
            Command{texts::HighlightCommand, CtrlKey('H'), &TForm1::TreeView1Highlight, InForm},
            Command{texts::CopyCommand, CtrlKey('C'), &TForm1::TreeView1Copy},
            Command{texts::RefreshCommand, Key(VK_F5), &TForm1::RefreshTree, InForm},
            Command{texts::ByProgramCommand, CtrlKey('P'), &TForm1::TreeView1ByProgram, InForm},
            Command{texts::OnlyThisProgramCommand, {}, &TForm1::TreeView1OnlyThisProgram, InForm},
            Command{texts::LogMessagesCommand, CtrlKey('L'), &TForm1::TreeView1LogMessages, InForm},
            Command{texts::PropertiesCommand, AltKey(VK_RETURN), &TForm1::TreeView1Properties, InForm},
            Command{texts::FindCommand, CtrlKey('F'), &TForm1::TreeView1Find, InForm},
            Command{{}, Key(VK_F3), &TForm1::FindNextCommand, InForm},
            Command{{}, ShiftKey(VK_F3), &TForm1::FindPreviousCommand, InForm},
            Command{texts::ShowDetailsCommand, {}, &TForm1::TreeView1ShowDetails, InForm,
                    &TForm1::ShowsDetails},
        };
        // Last, so that the entries above keep their places.
        for (const Command& command : WindowCommands::Menu<TForm1>())
            commands.push_back(command);
        return commands;
    }();
    static const toolkit::FormLayout<TForm1> layout{
        L"TForm1",
        texts::FormCaption,
        {192, 107, 610, 421},
        WS_OVERLAPPEDWINDOW,
        COLOR_BTNFACE,
        {{texts::FormFont, SHIFTJIS_CHARSET, -12}, {texts::ListFont, SHIFTJIS_CHARSET, -12}},
        12,
        &TForm1::FormCreate,
        &TForm1::FormDestroy,
        {
            // The extra room of a larger window goes half to the tree, half to the
            // lists, whose heights share it; labels and buttons go with their
            // list or the bottom right corner.
            //       control             left  top width height  on a resize (% of the extra room
            //                                                   for each edge: left top right bottom)
            //                                                   caption  tab font event
            Control{&TForm1::Label1, {356, 8, 55, 12}, {50, 0, 50, 0}, texts::ClassInfoLabel, -1, 0},
            Control{&TForm1::Label2, {356, 188, 72, 12}, {50, 50, 50, 50}, texts::WindowInfoLabel, -1, 0},
            Control{&TForm1::Label3, {556, 360, 33, 12}, {100, 100, 100, 100}, texts::Label3Caption, -1, 0},
            Control{&TForm1::ListView1, {348, 24, 250, 149}, {50, 0, 100, 50}, {}, 0, 1, {}, 0, ListCommands},
            Control{&TForm1::Button1, {360, 356, 75, 25}, {100, 100, 100, 100}, texts::AtCursor, 1, 0,
                    &TForm1::Button1Click, 0, {}, nullptr, &TForm1::Button1Drag},
            Control{&TForm1::ListView2, {348, 204, 250, 137}, {50, 50, 100, 100}, {}, 2, 1, {}, 0, ListCommands},
            Control{&TForm1::TreeView1, {4, 4, 337, 377}, {0, 0, 50, 100}, {}, 3, 0, &TForm1::TreeView1Change, 19,
                    TreeCommands,
                    &TForm1::TreeView1Hint, nullptr, &TForm1::TreeView1Properties},
            Control{&TForm1::Button2, {460, 356, 83, 25}, {100, 100, 100, 100}, texts::EnumMostTop, 4, 0,
                    &TForm1::Button2Click},
        },
        {{WM_HOTKEY, &TForm1::WMHotKey}, {WM_SEARCHDONE, &TForm1::WMSearchDone}},
    };
    return layout;
}

void TForm1::FormCreate(toolkit::Object*)
{
    ListView1->SetReportView();
    ListView1->SetFullRowSelect();
    ListView2->SetReportView();
    ListView2->SetFullRowSelect();
    // The window whose rows the lists show stays marked while a list has the focus.
    TreeView1->SetShowSelectionAlways();
    AddColumn(*ListView1, OwnText(texts::ItemHeader), 90);
    AddColumn(*ListView1, OwnText(texts::ContentHeader), 140);
    AddColumn(*ListView2, OwnText(texts::ItemHeader), 90);
    AddColumn(*ListView2, OwnText(texts::ContentHeader), 140);
    // The values show more of themselves in a wider window.
    ListView1->SetLastColumnFills();
    ListView2->SetLastColumnFills();
    FHotKeyId = GlobalAddAtomA(texts::HotKeyAtomName);
    WindowCommands::SetOnChanged([this](HWND changed) { WindowChanged(changed); });
}

void TForm1::FormDestroy(toolkit::Object*)
{
    WindowCommands::SetOnChanged(nullptr);
    // First: the search's thread may be waiting for this window to answer.
    FDesktopFind.Cancel();
    StoreSettings();
    GlobalDeleteAtom(FHotKeyId);
    UnregisterHotKey(Handle(), FHotKeyId);
}

// "EnumMostTop"
void TForm1::Button2Click(toolkit::Object*)
{
    FByProgram = false;
    FOnlyProgram.reset();
    ActionScope action;
    toolkit::TreeView::UpdateLock drawOnce(*TreeView1);
    TreeView1->Clear();
    // No rows of a window that is no longer selected.
    ListView1->Clear();
    ListView2->Clear();
    TWindowList list;
    const int n = EnumTopWindows(list);
    // Each window is named first, and one gone by the end of its naming has
    // no root and is not counted: a root shows what was read of a window
    // that was there. The count shows before the roots are added.
    std::vector<std::pair<HWND, std::wstring>> roots;
    roots.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        const HWND wnd = WindowAt(list, i);
        std::wstring text = RootText(wnd);
        if (IsWindow(wnd))
            roots.emplace_back(wnd, std::move(text));
    }
    Label3->SetCaption(std::to_string(roots.size()));
    for (const auto& [wnd, text] : roots)
        Detailed(TreeView1->AddRoot(text, reinterpret_cast<std::uintptr_t>(wnd)));
}

void TForm1::TreeView1Change(toolkit::Object*, TreeNode Node)
{
    // A change that names no node (the tree is being emptied): nothing to show.
    if (!Node)
        return;
    // One selection, building or not, is one action (within a pick, part of it).
    ActionScope action;
    BuildRoot(Node);
    const HWND W = HandleOf(TreeView1->Data(Node));
    // A program's, a thread's or a group's node: no window, no rows.
    if (!W) {
        ListView1->Clear();
        ListView2->Clear();
        return;
    }
    ListView1->Clear();
    ShowClassInfo(*ListView1, W);
    ListView2->Clear();
    ShowWindowInfo(*ListView2, W);
}

void TForm1::BuildRoot(TreeNode Node)
{
    if (ProgramNodes::StartsWalk(*TreeView1, Node) && TreeView1->ChildCount(Node) == 0) {
        toolkit::TreeView::UpdateLock drawOnce(*TreeView1);
        BuildSubTree(Node);
        if (TreeView1->ChildCount(Node) > 0)
            TreeView1->ExpandAll(Node);
    }
}

void TForm1::BuildSubTree(TreeNode Node)
{
    if (TreeView1->ChildCount(Node) > 0)
        return;
    // The node of each depth on the way down to the window in hand.
    std::vector<TreeNode> branch{Node};
    WalkSubTree(HandleOf(TreeView1->Data(Node)), [&](const WalkNode& found) {
        branch.resize(static_cast<size_t>(found.depth));
        branch.push_back(Detailed(
            TreeView1->AddChild(branch.back(), found.Text(), reinterpret_cast<std::uintptr_t>(found.window))));
    });
}

// "At Cursor"
void TForm1::Button1Click(toolkit::Object*)
{
    RegisterHotKey(Handle(), FHotKeyId, 0, VK_F11);
    toolkit::Application::Instance().Minimize();
}

void TForm1::WMHotKey(toolkit::Message& Msg)
{
    if (Msg.wParam != static_cast<WPARAM>(FHotKeyId))
        return;
    ActionScope action;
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
    UnregisterHotKey(Handle(), FHotKeyId);
}

void TForm1::ShowPicked(HWND target, HWND root)
{
    if (FByProgram && ShowInPrograms(target))
        return;
    TreeView1->Clear();
    const TreeNode node = Detailed(TreeView1->AddRoot(RootText(root), reinterpret_cast<std::uintptr_t>(root)));
    TreeView1Change(nullptr, node);
    const int count = TreeView1->Count();
    for (int index = 0; index < count; ++index) {
        const TreeNode candidate = TreeView1->NodeAt(index);
        if (HandleOf(TreeView1->Data(candidate)) == target) {
            TreeView1->Select(candidate);
            FocusControl(*TreeView1);
            break;
        }
    }
}

// "At Cursor" pressed and dragged: the crosshair. Released over a window, it
// picks that window as F11 does, with the program left on the screen.
void TForm1::Button1Drag(toolkit::Object*)
{
    // The whole drag is one action: a hung program under the pointer costs
    // it one unanswered request, however many of its windows are crossed.
    ActionScope action;
    const HWND target = toolkit::PointAtWindow(Button1->Handle(), FHighlight, WindowAtPoint, WindowFacts::Brief);
    const HWND root = GetRootWindow(target);
    if (root)
        ShowPicked(target, root);
}

// Ctrl+H and the tree's "Highlight": where the node's window is on the screen.
void TForm1::TreeView1Highlight(toolkit::Object*, TreeNode Node)
{
    RECT place{};
    if (!Node || !WindowFacts::ShownPlace(HandleOf(TreeView1->Data(Node)), place)) {
        FHighlight.Hide();
        MessageBeep(MB_OK);
        return;
    }
    FHighlight.Show(Handle(), place);
}

// Ctrl+C in the tree and its "Copy": the node and its whole subtree.
void TForm1::TreeView1Copy(toolkit::Object*, TreeNode Node)
{
    if (!Node) {
        MessageBeep(MB_OK);
        return;
    }
    toolkit::CopyToClipboard(Handle(), CopyText::Subtree(*TreeView1, Node));
}

std::wstring TForm1::TreeView1Hint(toolkit::Object*, TreeNode Node)
{
    // A program's, a thread's or a group's node: its text says it all.
    if (!TreeView1->Data(Node))
        return {};
    return WindowFacts::Tip(HandleOf(TreeView1->Data(Node)));
}

// Alt+Enter, a double click on a node and the tree's "Properties": the
// node's window in a window of its own, one per inspected window.
void TForm1::TreeView1Properties(toolkit::Object*, TreeNode Node)
{
    if (!Node || !TreeView1->Data(Node)) {
        MessageBeep(MB_OK);
        return;
    }
    const HWND W = HandleOf(TreeView1->Data(Node));
    toolkit::Application& application = toolkit::Application::Instance();
    // Closed properties windows are gone: their entries too.
    std::erase_if(FProperties, [&](const auto& entry) { return !application.Holds(entry.second); });
    TPropertiesForm*& form = FProperties[W];
    if (!form) {
        application.CreateForm(form);
        application.GoOnClose(*form);
        // Beside the last one opened, not over it.
        std::vector<HWND> others;
        for (const auto& [inspected, other] : FProperties)
            if (other && other != form)
                others.push_back(other->Handle());
        form->Cascade(others);
        form->Inspect(W);
    }
    ShowWindow(form->Handle(), IsIconic(form->Handle()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(form->Handle());
}

// Ctrl+L and the tree's "Log messages": the log window for the node's window.
void TForm1::TreeView1LogMessages(toolkit::Object*, TreeNode Node)
{
    if (!Node || !TreeView1->Data(Node)) {
        MessageBeep(MB_OK);
        return;
    }
    if (!FLogForm)
        toolkit::Application::Instance().CreateForm(FLogForm);
    // When the log cannot start, the log window says why.
    std::string refusal;
    FLogForm->StartLog(HandleOf(TreeView1->Data(Node)), refusal);
}

// The tree's "Window" submenu, and Ctrl+Z.
void TForm1::ActOnNode(TreeNode Node, const WindowCommands::Entry& entry)
{
    WindowCommands::Run(Handle(), Node ? HandleOf(TreeView1->Data(Node)) : nullptr, entry);
}

void TForm1::WindowChanged(HWND wnd)
{
    ActionScope action;
    const int count = TreeView1->Count();
    for (int index = 0; index < count; ++index) {
        const TreeNode node = TreeView1->NodeAt(index);
        if (HandleOf(TreeView1->Data(node)) != wnd || !IsWindow(wnd))
            continue;
        if (TreeView1->Level(node) == 0) {
            TreeView1->SetNodeText(node, RootText(wnd));
        } else {
            // Found as an owned window or as a child: that stays; its
            // visibility and class are read again.
            WalkNode found;
            found.owned = TreeView1->NodeText(node).starts_with(L'*');
            found.hidden = !IsWindowVisible(wnd);
            found.className = GetWndClassName(wnd);
            found.window = wnd;
            // A window listed by program shows its text too, as a root does.
            TreeView1->SetNodeText(node, ProgramNodes::StartsWalk(*TreeView1, node) ? ListedWindowText(found)
                                                                                    : found.Text());
        }
        Detailed(node);
    }
    const TreeNode selected = TreeView1->Selected();
    if (selected && HandleOf(TreeView1->Data(selected)) == wnd) {
        ListView1->Clear();
        ShowClassInfo(*ListView1, wnd);
        ListView2->Clear();
        ShowWindowInfo(*ListView2, wnd);
    }
    const auto properties = FProperties.find(wnd);
    if (properties != FProperties.end() && toolkit::Application::Instance().Holds(properties->second))
        properties->second->Refresh();
}

// Ctrl+C in either list and its "Copy": the selected rows, or all of them.
void TForm1::ListViewCopy(toolkit::Object* Sender)
{
    if (const auto* list = dynamic_cast<toolkit::ListView*>(Sender))
        toolkit::CopyToClipboard(Handle(), CopyText::ListRows(*list));
}

// Ctrl+F and the tree's "Find...".
void TForm1::TreeView1Find(toolkit::Object*)
{
    FDesktopFind.Open();
}

// F3 and Shift+F3.
void TForm1::FindNextCommand(toolkit::Object*)
{
    FDesktopFind.Next(false);
}

void TForm1::FindPreviousCommand(toolkit::Object*)
{
    FDesktopFind.Next(true);
}

void TForm1::WMSearchDone(toolkit::Message& Msg)
{
    FDesktopFind.Done(Msg.wParam);
}

DesktopFind::Host TForm1::FindHost()
{
    return {*this, WM_SEARCHDONE, [this] { return FHighlight.Handle(); },
            [this] {
                const TreeNode node = TreeView1->Selected();
                return node ? HandleOf(TreeView1->Data(node)) : HWND{};
            },
            [this](HWND wnd, HWND root) { return ShowFoundWindow(wnd, root); }};
}

bool TForm1::ShowFoundWindow(HWND wnd, HWND root)
{
    if (FByProgram)
        return ShowInPrograms(wnd);
    const auto rootNode = [&] {
        const int count = TreeView1->Count();
        for (int index = 0; index < count; ++index) {
            const TreeNode node = TreeView1->NodeAt(index);
            if (TreeView1->Level(node) == 0 && HandleOf(TreeView1->Data(node)) == root)
                return node;
        }
        return TreeNode();
    };
    TreeNode top = rootNode();
    if (!top) {
        Button2Click(nullptr);
        top = rootNode();
    }
    if (!top)
        return false;
    return SelectInSubtree(top, wnd);
}

bool TForm1::SelectInSubtree(TreeNode top, HWND wnd)
{
    BuildRoot(top);
    TreeNode found;
    TreeView1->ForEachInSubtree(top, [&](TreeNode node, int) {
        if (!found && HandleOf(TreeView1->Data(node)) == wnd)
            found = node;
    });
    if (!found)
        return false;
    // As a click selects it: the lists filled, the node in view, the tree
    // the control that has the focus whenever this window is active.
    TreeView1->Select(found);
    TreeView1->EnsureVisible(found);
    FocusControl(*TreeView1);
    return true;
}

// The tree's "Show details in nodes": every node at once, and the nodes made
// from now on.
void TForm1::TreeView1ShowDetails(toolkit::Object*)
{
    FShowDetails = !FShowDetails;
    ActionScope action;
    toolkit::TreeView::UpdateLock drawOnce(*TreeView1);
    const int count = TreeView1->Count();
    for (int index = 0; index < count; ++index) {
        const TreeNode node = TreeView1->NodeAt(index);
        const HWND wnd = HandleOf(TreeView1->Data(node));
        TreeView1->SetNote(node, FShowDetails && wnd ? Details(wnd) : std::wstring());
    }
}

TreeNode TForm1::Detailed(TreeNode Node)
{
    if (FShowDetails && TreeView1->Data(Node))
        TreeView1->SetNote(Node, Details(HandleOf(TreeView1->Data(Node))));
    return Node;
}

// F5 and the tree's "Refresh": the tree filled again as it was last filled.
void TForm1::RefreshTree(toolkit::Object* Sender)
{
    if (FByProgram)
        FillByProgram(FOnlyProgram);
    else
        Button2Click(Sender);
}

// Ctrl+P and the tree's "By program": every program that has windows.
void TForm1::TreeView1ByProgram(toolkit::Object*)
{
    FillByProgram(std::nullopt);
}

// The tree's "Only this program": the node's program alone, until the tree
// is filled by "EnumMostTop" or "By program" again.
void TForm1::TreeView1OnlyThisProgram(toolkit::Object*, TreeNode Node)
{
    const DWORD processId = Node ? ProgramNodes::ProcessOf(*TreeView1, Node) : 0;
    if (!processId) {
        MessageBeep(MB_OK);
        return;
    }
    FillByProgram(processId);
}

void TForm1::FillByProgram(std::optional<DWORD> OnlyProgram)
{
    FByProgram = true;
    FOnlyProgram = OnlyProgram;
    ActionScope action;
    toolkit::TreeView::UpdateLock drawOnce(*TreeView1);
    // No rows of a window that is no longer selected.
    ListView1->Clear();
    ListView2->Clear();
    const int programs = ProgramNodes::Fill(*TreeView1, OnlyProgram, [&](TreeNode node) { Detailed(node); });
    Label3->SetCaption(std::to_string(programs));
}

bool TForm1::ShowInPrograms(HWND wnd)
{
    TreeNode listed = ProgramNodes::ListedNode(*TreeView1, wnd);
    if (!listed) {
        FillByProgram(std::nullopt);
        listed = ProgramNodes::ListedNode(*TreeView1, wnd);
    }
    return listed && SelectInSubtree(listed, wnd);
}

void TForm1::RestoreSettings()
{
    if (FSettings.Restore(Handle()).showDetails)
        TreeView1ShowDetails(nullptr);
}

void TForm1::StoreSettings()
{
    FSettings.Store(Handle(), FShowDetails);
}
