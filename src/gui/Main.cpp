#include "gui/Main.h"

#include "core/SubTreeWalk.h"
#include "core/Texts.h"
#include "core/WindowFacts.h"
#include "core/WindowTree.h"
#include "gui/CopyText.h"
#include "gui/PropertiesForm.h"
#include "gui/PropertyList.h"
#include "toolkit/Clipboard.h"
#include "toolkit/Mouse.h"

#include <string>
#include <vector>

using namespace WindowTree;
using base::OwnText;
using toolkit::TreeNode;

TForm1* Form1 = nullptr;

namespace {

HWND HandleOf(std::uintptr_t data)
{
    return reinterpret_cast<HWND>(data);
}

} // namespace

const toolkit::FormLayout<TForm1>& TForm1::Layout()
{
    using Control = toolkit::LayoutControl<TForm1>;
    using Command = toolkit::LayoutCommand<TForm1>;
    using toolkit::AltKey;
    using toolkit::CtrlKey;
    using toolkit::Key;
    constexpr toolkit::KeyScope InForm = toolkit::KeyScope::Form;
    // Keys without a scope work while their control has the focus.
    static const std::vector<Command> ListCommands{{texts::CopyCommand, CtrlKey('C'), &TForm1::ListViewCopy}};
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
            //       control             left  top width height  caption                 tab font event
            Control{&TForm1::Label1, {356, 8, 55, 12}, texts::ClassInfoLabel, -1, 0},
            Control{&TForm1::Label2, {356, 188, 72, 12}, texts::WindowInfoLabel, -1, 0},
            Control{&TForm1::Label3, {556, 360, 33, 12}, texts::Label3Caption, -1, 0},
            Control{&TForm1::ListView1, {348, 24, 250, 149}, {}, 0, 1, {}, 0, ListCommands},
            Control{&TForm1::Button1, {360, 356, 75, 25}, texts::AtCursor, 1, 0, &TForm1::Button1Click},
            Control{&TForm1::ListView2, {348, 204, 250, 137}, {}, 2, 1, {}, 0, ListCommands},
            Control{&TForm1::TreeView1, {4, 4, 337, 377}, {}, 3, 0, &TForm1::TreeView1Change, 19,
                    {
                        //      menu entry               key           handler                        key works
                        Command{texts::HighlightCommand, CtrlKey('H'), &TForm1::TreeView1Highlight, InForm},
                        Command{texts::CopyCommand, CtrlKey('C'), &TForm1::TreeView1Copy},
                        Command{texts::RefreshCommand, Key(VK_F5), &TForm1::Button2Click, InForm},
                        Command{texts::PropertiesCommand, AltKey(VK_RETURN), &TForm1::TreeView1Properties, InForm},
                    },
                    &TForm1::TreeView1Hint, &TForm1::TreeView1Properties},
            Control{&TForm1::Button2, {460, 356, 83, 25}, texts::EnumMostTop, 4, 0, &TForm1::Button2Click},
        },
        {{WM_HOTKEY, &TForm1::WMHotKey}},
    };
    return layout;
}

void TForm1::FormCreate(toolkit::Object*)
{
    ListView1->SetReportView();
    ListView1->SetFullRowSelect();
    ListView2->SetReportView();
    ListView2->SetFullRowSelect();
    AddColumn(*ListView1, OwnText(texts::ItemHeader), 90);
    AddColumn(*ListView1, OwnText(texts::ContentHeader), 140);
    AddColumn(*ListView2, OwnText(texts::ItemHeader), 90);
    AddColumn(*ListView2, OwnText(texts::ContentHeader), 140);
    FHotKeyId = GlobalAddAtomA(texts::HotKeyAtomName);
}

void TForm1::FormDestroy(toolkit::Object*)
{
    GlobalDeleteAtom(FHotKeyId);
    UnregisterHotKey(Handle(), FHotKeyId);
}

// "EnumMostTop"
void TForm1::Button2Click(toolkit::Object*)
{
    toolkit::TreeView::UpdateLock drawOnce(*TreeView1);
    TreeView1->Clear();
    TWindowList list;
    const int n = EnumTopWindows(list);
    Label3->SetCaption(std::to_string(n));
    for (int i = 1; i <= n; ++i)
        TreeView1->AddRoot(RootText(WindowAt(list, i)), list[static_cast<size_t>(i)]);
}

void TForm1::TreeView1Change(toolkit::Object*, TreeNode Node)
{
    // A change that names no node (the tree is being emptied): nothing to show.
    if (!Node)
        return;
    if (TreeView1->Level(Node) == 0 && TreeView1->ChildCount(Node) == 0) {
        toolkit::TreeView::UpdateLock drawOnce(*TreeView1);
        BuildSubTree(Node);
        if (TreeView1->ChildCount(Node) > 0)
            TreeView1->ExpandAll(Node);
    }
    const HWND W = HandleOf(TreeView1->Data(Node));
    ListView1->Clear();
    ShowClassInfo(*ListView1, W);
    ListView2->Clear();
    ShowWindowInfo(*ListView2, W);
}

void TForm1::BuildSubTree(TreeNode Node)
{
    if (TreeView1->ChildCount(Node) > 0)
        return;
    // The node of each depth on the way down to the window in hand.
    std::vector<TreeNode> branch{Node};
    WalkSubTree(HandleOf(TreeView1->Data(Node)), [&](const WalkNode& found) {
        branch.resize(static_cast<size_t>(found.depth));
        branch.push_back(
            TreeView1->AddChild(branch.back(), found.Text(), reinterpret_cast<std::uintptr_t>(found.window)));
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
    toolkit::Application& application = toolkit::Application::Instance();
    const POINT cursor = toolkit::Mouse::CursorPos();
    const HWND target = WindowFromPoint(cursor);
    const HWND root = GetRootWindow(target);
    if (!root) {
        application.ShowMessage(OwnText(texts::NotFound));
        return;
    }
    TreeView1->Clear();
    const TreeNode node = TreeView1->AddRoot(RootText(root), reinterpret_cast<std::uintptr_t>(root));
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
    application.Restore();
    UnregisterHotKey(Handle(), FHotKeyId);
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
    return WindowFacts::Tip(HandleOf(TreeView1->Data(Node)));
}

// Alt+Enter, a double click on a node and the tree's "Properties": the
// node's window in a window of its own, one per inspected window.
void TForm1::TreeView1Properties(toolkit::Object*, TreeNode Node)
{
    if (!Node) {
        MessageBeep(MB_OK);
        return;
    }
    const HWND W = HandleOf(TreeView1->Data(Node));
    TPropertiesForm*& form = FProperties[W];
    if (!form) {
        toolkit::Application::Instance().CreateForm(form);
        form->Inspect(W);
    } else if (!IsWindowVisible(form->Handle())) {
        // Closed since: shown again with the facts of now.
        form->Refresh();
    }
    ShowWindow(form->Handle(), IsIconic(form->Handle()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(form->Handle());
}

// Ctrl+C in either list and its "Copy": the selected rows, or all of them.
void TForm1::ListViewCopy(toolkit::Object* Sender)
{
    if (const auto* list = dynamic_cast<toolkit::ListView*>(Sender))
        toolkit::CopyToClipboard(Handle(), CopyText::ListRows(*list));
}
