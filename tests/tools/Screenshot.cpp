// Starts the program, fills its tree with "EnumMostTop" by a real click,
// opens the program's own root, and saves a picture of the main window.
// Usage: wintree_screenshot.exe OUTPUT.png   (under Wine, on an X display)

#include "support/Desktop.h"
#include "support/RemoteControls.h"

#include <commctrl.h>

#include <cstdio>
#include <string>


int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wintree_screenshot OUTPUT.png\n");
        return 2;
    }
    try {
        desktop::Program program;
        const remote::MainWindow controls(program.MainWindow());
        desktop::ClickCenter(controls.enumMostTop);
        desktop::WaitUntil([&] { return remote::WindowText(controls.countLabel) != L"Label3"; });

        // Open the program's own root: its form and controls show below it.
        const std::vector<remote::Node> roots = remote::ReadTree(controls.tree);
        HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(controls.tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        for (const remote::Node& node : roots) {
            DWORD pid = 0;
            GetWindowThreadProcessId(reinterpret_cast<HWND>(node.data), &pid);
            if (pid == program.Id()) {
                SendMessageW(controls.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
                break;
            }
            item = reinterpret_cast<HTREEITEM>(
                SendMessageW(controls.tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
        }
        SetForegroundWindow(controls.form);
        SetFocus(controls.tree);
        Sleep(1000);

        RECT r{};
        GetWindowRect(controls.form, &r);
        const std::string geometry = std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) +
                                     "+" + std::to_string(r.left) + "+" + std::to_string(r.top);
        const std::string output = argv[1];
        DeleteFileA(("Z:" + output).c_str());
        desktop::RunUnix("/usr/bin/import -window root -crop " + geometry + " " + output);
        if (GetFileAttributesA(("Z:" + output).c_str()) == INVALID_FILE_ATTRIBUTES) {
            std::fprintf(stderr, "the screenshot could not be taken (%s)\n", geometry.c_str());
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
