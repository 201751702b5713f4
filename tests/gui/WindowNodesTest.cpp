// The tree's nodes as data: a node's marks come from what was found of its
// window, never from its label, and follow each action to every node of
// the window.

#include "gui/CopyText.h"
#include "gui/Main.h"
#include "support/FixtureWindows.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>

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

    std::wstring LabelOf(HWND wnd, size_t which = 0) const
    {
        std::vector<std::wstring> labels;
        for (const remote::Node& node : Tree())
            if (node.data == Data(wnd))
                labels.push_back(node.text);
        return which < labels.size() ? labels[which] : L"(no node)";
    }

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
    const std::wstring fixtureClass = base::ToWide(fixture::ClassName());
    const std::wstring markedClass = base::ToWide(kMarkedClass);
    struct Case {
        const char* what;
        HWND wnd;
        std::wstring before; // hidden when its tree was built
        std::wstring after;  // shown by the action
    };
    const Case cases[] = {
        {"a child whose class name begins with * and ends with $", marked, markedClass + L"$", markedClass},
        {"an owned window", owned, L"*" + fixtureClass + L"$", L"*" + fixtureClass},
    };
    TheMainForm->Tree->Clear();
    // Two trees of the same root: each window below it has two nodes.
    const toolkit::TreeNode first = TheMainForm->AddRoot(w);
    TheMainForm->Tree->Select(first);
    TheMainForm->Tree->Select(TheMainForm->AddRoot(w));
    for (const Case& c : cases) {
        ASSERT_EQ(TheMainForm->Nodes().NodesOf(c.wnd).size(), 2u) << c.what;
        for (size_t which = 0; which < 2; ++which)
            EXPECT_EQ(LabelOf(c.wnd, which), c.before) << c.what << ", node " << which;
    }
    for (const Case& c : cases) {
        Show(c.wnd);
        for (size_t which = 0; which < 2; ++which)
            EXPECT_EQ(LabelOf(c.wnd, which), c.after) << c.what << ", node " << which;
    }
    const std::wstring copy = CopyText::Subtree(TheMainForm->Nodes(), first);
    for (const Case& c : cases)
        EXPECT_NE(copy.find(L"\r\n  " + c.after + L"\t" + base::ToWide(fixture::HandleRow(c.wnd))), std::wstring::npos)
            << c.what << ": " << testing::PrintToString(copy);
}
