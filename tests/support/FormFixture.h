#pragma once
// The program's main window made in the test's own process, and the list of
// windows that "EnumMostTop" must show, worked out independently.

#include "gui/Main.h"
#include "support/RemoteControls.h"

#include <gtest/gtest.h>

#include <functional>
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

// A control's place in its parent's client area.
RECT ClientPlace(HWND control);

// Runs `before(n)` before the tree view adds its n-th node (counting from 0
// while the hook lives); the node is refused when it returns false.
class TreeInsertHook {
public:
    TreeInsertHook(HWND tree, std::function<bool(int)> before);
    TreeInsertHook(const TreeInsertHook&) = delete;
    TreeInsertHook& operator=(const TreeInsertHook&) = delete;
    ~TreeInsertHook();

private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    HWND tree_;
    std::function<bool(int)> before_;
    int count_ = 0;
};

// Makes a tree view refuse every node after the first `accepted` ones.
inline auto AcceptOnly(int accepted)
{
    return [accepted](int n) { return n < accepted; };
}

// The visible top-level windows without owner, in enumeration order.
std::vector<HWND> VisibleUnownedTopWindows();

} // namespace fixture
