#pragma once
// The program's main window made in the test's own process, and the list of
// windows that "EnumMostTop" must show, worked out independently.

#include "Main.h"
#include "support/RemoteControls.h"

#include <gtest/gtest.h>

#include <vector>

namespace fixture {

class MainForm : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void ClickEnumMostTop();
    void SelectNode(const remote::Node& node);
    std::vector<remote::Node> Tree() const { return remote::ReadTree(controls.tree); }

    toolkit::Application& app = toolkit::Application::Instance();
    remote::MainWindow controls;
};

// Makes a tree view refuse every node after the first `accepted` ones.
class RefusingTree {
public:
    RefusingTree(HWND tree, int accepted);
    RefusingTree(const RefusingTree&) = delete;
    RefusingTree& operator=(const RefusingTree&) = delete;
    ~RefusingTree();

private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR self);
    HWND tree_;
    int left_;
};

// The visible top-level windows without owner, in enumeration order.
std::vector<HWND> VisibleUnownedTopWindows();

} // namespace fixture
