#include "support/FormFixture.h"

#include <commctrl.h>

namespace fixture {

TreeInsertHook::TreeInsertHook(HWND tree, std::function<bool(int)> before) : tree_(tree), before_(std::move(before))
{
    SetWindowSubclass(tree_, Proc, 1, reinterpret_cast<DWORD_PTR>(this));
}

TreeInsertHook::~TreeInsertHook()
{
    RemoveWindowSubclass(tree_, Proc, 1);
}

LRESULT CALLBACK TreeInsertHook::Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    auto* me = reinterpret_cast<TreeInsertHook*>(self);
    if (msg == TVM_INSERTITEMW && !me->before_(me->count_++))
        return 0;
    return DefSubclassProc(wnd, msg, wParam, lParam);
}

void MainForm::SetUp()
{
    app.Initialize();
    app.CreateForm(TheMainForm);
    controls = remote::MainWindow(TheMainForm->Handle());
}

void MainForm::TearDown()
{
    app.DestroyForms();
    TheMainForm = nullptr;
}

void MainForm::ClickEnumMostTop()
{
    SendMessageW(controls.enumMostTop, BM_CLICK, 0, 0);
}

void MainForm::SelectNode(const remote::Node& node)
{
    TheMainForm->Tree->Select(toolkit::TreeNode(node.item));
}

namespace {

BOOL CALLBACK CollectProc(HWND wnd, LPARAM param)
{
    if (!GetWindow(wnd, GW_OWNER) && IsWindowVisible(wnd))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(wnd);
    return TRUE;
}

} // namespace

std::vector<HWND> VisibleUnownedTopWindows()
{
    std::vector<HWND> windows;
    EnumWindows(CollectProc, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

RECT ClientPlace(HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace fixture
