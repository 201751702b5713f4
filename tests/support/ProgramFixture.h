#pragma once
// The fixture program's "programs" mode, two threads with top-level windows
// of every kind, and the tree by program that shows it, as the dump's text
// and the program's tree view both give it.

#include "support/Desktop.h"

#include <windows.h>

#include <string>
#include <vector>

namespace programs {

// One line of a tree by program: its depth, its text and its window's
// handle as the "HANDLE" row shows it (empty for a program, a thread or a
// group).
struct Line {
    int depth = 0;
    std::string text;
    std::string handle;
};

// The fixture program's caption and mode.
inline constexpr const wchar_t* kCaption = L"ProgramFixture";
inline constexpr const wchar_t* kMode = L"programs";

// The windows of the fixture program in its "programs" mode. Made, it
// brings "second" to the top of the Z order (not activated), so that the
// threads' windows interleave: the second thread comes first by its first
// window, though the first thread made its windows last (on top of the
// second's), and the second thread's other window lies below the first's.
struct Fixture {
    explicit Fixture(const desktop::Program& started);

    const desktop::Program& program;
    HWND root = program.MainWindow();
    HWND child = FindWindowExW(root, nullptr, nullptr, L"child");
    HWND owned = nullptr;
    HWND hiddenTop = nullptr;
    HWND worker = nullptr;
    HWND second = nullptr;
    HWND secondHidden = nullptr;
    HWND secondWorker = nullptr;
    DWORD firstThread = 0;
    DWORD secondThread = 0;

    // Every window above found, of the fixture's process, in the Z order
    // that the constructor set.
    bool Complete() const;
    // The lines that the tree of the fixture's program shows, in the order
    // it shows them: its threads in the order of their first window and each
    // thread's windows, from the top of the Z order down as the window
    // manager holds it now, then its message-only group.
    std::vector<Line> Expected() const;
    // The lines of the fixture's program: its threads and groups and the
    // windows above, the rest left out (the system may give a program
    // windows of its own: input method windows under Wine).
    std::vector<Line> OfFixture(const std::vector<Line>& lines) const;
};

// The lines as one text, in their order, one line each: two blanks per
// depth, the text, a TAB and the handle (a failed comparison shows the
// lines that differ).
std::string Text(const std::vector<Line>& lines);

// The lines of the dump's text: two blanks per depth, the text, a TAB and
// the handle for a window.
std::vector<Line> ParseText(const std::string& out);

} // namespace programs
