// Starts the program and saves a picture of its main window, either after
// "EnumMostTop" (a real click) with the program's own root opened, or after a
// finished pick at cursor over the fixture program's grandchild window.
// Usage: wintree_screenshot.exe OUTPUT.png [pick]   (under Wine, on X)

#include "support/Desktop.h"
#include "support/RemoteControls.h"

#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Saves the part of the screen that the window covers.
int Shoot(HWND form, const char* path)
{
    RECT r{};
    GetWindowRect(form, &r);
    const std::string geometry = std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" +
                                 std::to_string(r.left) + "+" + std::to_string(r.top);
    const std::string output = path;
    DeleteFileA(("Z:" + output).c_str());
    desktop::RunUnix("/usr/bin/import -window root -crop " + geometry + " " + output);
    if (GetFileAttributesA(("Z:" + output).c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "the screenshot could not be taken (%s)\n", geometry.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: wintree_screenshot OUTPUT.png [pick]\n");
        return 2;
    }
    const bool pick = argc == 3 && std::string(argv[2]) == "pick";
    try {
        std::unique_ptr<desktop::Program> fixture;
        if (pick)
            fixture = std::make_unique<desktop::Program>(L"wintree_fixture.exe", L"PickFixture");
        desktop::Program program;
        const remote::MainWindow controls(program.MainWindow());
        if (pick) {
            desktop::ClickCenter(controls.atCursor);
            desktop::WaitUntil([&] { return !IsWindowVisible(controls.form); });
            HWND child = FindWindowExW(fixture->MainWindow(), nullptr, nullptr, L"child");
            HWND grandchild = FindWindowExW(child, nullptr, nullptr, L"grandchild");
            const POINT center = desktop::CenterOf(grandchild);
            desktop::MoveMouse(center.x, center.y);
            desktop::PressKey("F11", VK_F11);
            desktop::WaitUntil([&] { return IsWindowVisible(controls.form) != FALSE; });
            Sleep(1000);
            return Shoot(controls.form, argv[1]);
        }
        desktop::ClickCenter(controls.enumMostTop);
        desktop::WaitUntil([&] { return remote::WindowText(controls.countLabel) != L"Label3"; });

        // Open the program's own root: its form and controls show below it.
        for (const remote::Node& node : remote::ReadTree(controls.tree)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(reinterpret_cast<HWND>(node.data), &pid);
            if (node.level == 0 && pid == program.Id()) {
                SendMessageW(controls.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node.item));
                break;
            }
        }
        SetForegroundWindow(controls.form);
        Sleep(1000);
        return Shoot(controls.form, argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
