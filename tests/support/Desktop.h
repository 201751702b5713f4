#pragma once
// Driving the desktop as a user does, for the end-to-end tests: the program
// as a process of its own, real mouse and key input, and watching the
// message boxes that a process shows.

#include "support/FixtureWindows.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace desktop {

// Runs a program of the X side (under Wine) through the shell and waits
// until it has finished.
void RunUnix(const std::string& command);

// The folder of the running test program, where the programs of the tests are.
std::wstring TestFolder();

// A window's rectangle on the screen, frame included, and its middle.
RECT PlaceOf(HWND wnd);
POINT CenterOf(HWND wnd);

// The memory that this process has committed for itself: its private bytes,
// or where the system does not count those (Wine), its committed pages.
SIZE_T CommittedBytes();

// Real input. Under Wine it goes through the X server (xdotool), as a user's
// does; elsewhere through SendInput.
void MoveMouse(int x, int y);
void Click(int x, int y);
void ClickCenter(HWND control);
void PressKey(const char* xName, WORD virtualKey);

// A program from the folder of the tests, started as its own process; by
// default the inspector itself. Ready once its window with `caption` shows.
// With `unixEnvironment` ("NAME=value" each), it is started from the Unix
// side under Wine with those variables set: Wine takes a process's locale
// and code pages from the Unix environment it starts with, and a process
// that a Wine process starts keeps its parent's whatever its environment.
class Program {
public:
    explicit Program(const std::wstring& exe = L"wintree.exe", const std::wstring& caption = L"Form1",
                     const std::wstring& arguments = L"", const std::vector<std::string>& unixEnvironment = {});
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    DWORD Id() const noexcept { return info_.dwProcessId; }
    HWND MainWindow() const noexcept { return form_; }
    // Waits for the process to end; its exit code, or STILL_ACTIVE.
    DWORD WaitForExit(DWORD timeoutMs);
    // Ends the process at once (for one that no longer answers).
    void Kill();

private:
    PROCESS_INFORMATION info_{};
    HWND form_ = nullptr;
};

// The fixture program in its plain mode, and the windows the tests name:
// its root "PickFixture", the root's "child" and the child's "grandchild".
struct PickTree {
    Program program{L"wintree_fixture.exe", L"PickFixture", L""};
    HWND root = program.MainWindow();
    HWND child = FindWindowExW(root, nullptr, nullptr, L"child");
    HWND grandchild = FindWindowExW(child, nullptr, nullptr, L"grandchild");
};

// Polls until `done` is true or the time is up.
template <class F>
bool WaitUntil(F done, DWORD timeoutMs = 10000)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        fixture::PumpMessages();
        Sleep(20);
    }
    return true;
}

// A message box of a process, as found on the screen.
struct Box {
    HWND wnd = nullptr;
    std::wstring caption;
    std::wstring text;
    bool hasIcon = false;
    int buttons = 0;
};

// Finds the first message box of a process on the screen.
Box FindBox(DWORD processId);
// Presses the box's "OK".
void CloseBox(const Box& box);

// Watches, from a thread of its own, for a message box of a process, records
// it and closes it.
class BoxWatcher {
public:
    explicit BoxWatcher(DWORD processId);
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;
    ~BoxWatcher();
    // The box seen (wnd is null when none came).
    Box Seen();

private:
    std::atomic<bool> stop_{false};
    Box seen_;
    std::thread thread_;
};

} // namespace desktop
