// The tree's nodes as data: a node's marks come from what was found of its
// window, never from its label, and follow each action to every node of
// the window.

#include "gui/CopyText.h"
#include "gui/Main.h"
#include "support/FixtureWindows.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using fixture::Data;

// A class whose name begins with the owned mark and ends with the hidden one.
constexpr char kMarkedClass[] = "*Marked$";

class TreeNodes : public fixture::MainForm {
protected:
    void SetUp() override
    {
        fixture::MainForm::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kMarkedClass;
        RegisterClassA(&wc);
        // On a thread of their own, as another program's windows are: the
        // actions are posted to them and land there.
        other.Run([&] {
            w = fixture::TopLevel(true, nullptr, "W").Release();
            marked = fixture::Make(WS_CHILD, w, "", kMarkedClass).Release();
            owned = fixture::TopLevel(false, w, "O").Release();
        });
    }

    // The labels of the window's nodes, in order of their texts.
    std::vector<std::wstring> Labels(HWND wnd) const
    {
        std::vector<std::wstring> labels;
        for (const remote::Node& node : Tree())
            if (node.data == Data(wnd))
                labels.push_back(node.text);
        std::sort(labels.begin(), labels.end());
        return labels;
    }

    struct Case {
        const char* what;
        HWND wnd;
        std::vector<std::wstring> before; // hidden when its nodes were made
        std::vector<std::wstring> after;  // shown by the action
    };
    // Each case's labels, then after "Show" on each case's window.
    void CheckShown(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
            EXPECT_EQ(Labels(c.wnd), c.before) << c.what;
        for (const Case& c : cases) {
            Show(c.wnd);
            EXPECT_EQ(Labels(c.wnd), c.after) << c.what;
        }
    }

    const std::wstring fixtureClass = base::ToWide(fixture::ClassName());
    const std::wstring markedClass = base::ToWide(kMarkedClass);

    // The "Window" submenu's "Show" on the window's first node.
    void Show(HWND wnd)
    {
        const std::vector<toolkit::TreeNode> nodes = TheMainForm->Nodes().NodesOf(wnd);
        ASSERT_FALSE(nodes.empty());
        TheMainForm->WindowCommand<1>(nullptr, nodes.front());
        ASSERT_TRUE(IsWindowVisible(wnd));
    }

    fixture::WindowThread other;
    HWND w = nullptr;
    HWND marked = nullptr;
    HWND owned = nullptr;
};

} // namespace

// Each node's label after its tree is built and after an action on its
// window: a child whose class name reads like the marks stays a child, an
// owned window stays owned, and "$" goes once the window shows; the window's
// nodes in both trees of its root follow, and so does a copy.
TEST_F(TreeNodes, MarksComeFromTheNodesDataAndFollowEachOfTheWindowsNodesOnWine)
{
    TheMainForm->Tree->Clear();
    // Two trees of the same root: each window below it has two nodes.
    const toolkit::TreeNode first = TheMainForm->AddRoot(w);
    TheMainForm->Tree->Select(first);
    TheMainForm->Tree->Select(TheMainForm->AddRoot(w));
    // Found as owned, the window stays so in the tree when it has no owner
    // any more: it stands below the window that owned it.
    other.Run([&] { SetWindowLongPtrW(owned, GWLP_HWNDPARENT, 0); });
    const std::vector<Case> cases{
        {"a child whose class name begins with * and ends with $",
         marked,
         {markedClass + L"$", markedClass + L"$"},
         {markedClass, markedClass}},
        {"a window found as owned, no longer owned",
         owned,
         {L"*" + fixtureClass + L"$", L"*" + fixtureClass + L"$"},
         {L"*" + fixtureClass, L"*" + fixtureClass}},
    };
    CheckShown(cases);
    const std::wstring copy = CopyText::Subtree(TheMainForm->Nodes(), first);
    for (const Case& c : cases)
        EXPECT_NE(copy.find(L"\r\n  " + c.after.front() + L"\t" + base::ToWide(fixture::HandleRow(c.wnd))),
                  std::wstring::npos)
            << c.what << ": " << testing::PrintToString(copy);
}

// The same for the tree by program: a window listed there whose class name
// reads like the marks is not taken for an owned one, and an owned window's
// two nodes (listed under its thread, and in its owner's tree) both follow.
TEST_F(TreeNodes, ListedWindowsMarksComeFromTheNodesDataOnWine)
{
    HWND loner = nullptr;
    other.Run([&] { loner = fixture::Make(WS_OVERLAPPEDWINDOW, nullptr, "L", kMarkedClass).Release(); });
    TheMainForm->Tree->Clear();
    TheMainForm->ShowOnlyThisProgram(nullptr, TheMainForm->AddRoot(w));
    const std::vector<toolkit::TreeNode> listed = TheMainForm->Nodes().NodesOf(w);
    ASSERT_EQ(listed.size(), 1u);
    TheMainForm->Tree->Select(listed.front()); // W's tree built below it
    const std::wstring separator = L" ...... ";
    CheckShown({
        {"a window listed by program whose class name begins with * and ends with $",
         loner,
         {markedClass + L"$" + separator + L"L"},
         {markedClass + separator + L"L"}},
        {"an owned window, listed and in its owner's tree",
         owned,
         {L"*" + fixtureClass + L"$", L"*" + fixtureClass + L"$" + separator + L"O"},
         {L"*" + fixtureClass, L"*" + fixtureClass + separator + L"O"}},
    });
}
