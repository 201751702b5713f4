/*
 * Starts, drives and closes other programs from a test process. Mouse and key calls take one of
 * two routes: if xdotool is found they become a shell command for RunUnix, otherwise they go to
 * SetCursorPos and SendInput. Program starts its process directly or, when Unix variables are
 * given, through RunUnix; both ways then meet in one wait for the captioned window, and the
 * destructor closes what was started. BoxWatcher repeats FindBox on its own thread until a box
 * shows, closes it, and hands over the record after a join.
 */
#include "support/Desktop.h"

#include "base/Text.h"
#include "support/RemoteControls.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace desktop {

namespace {

bool HaveXdotool()
{
    // Wine shows the Unix file system as drive Z:.
    static const bool have = GetFileAttributesW(L"Z:\\usr\\bin\\xdotool") != INVALID_FILE_ATTRIBUTES;
    // The static is set on the first call, so the disk is asked once and one process keeps to a
    // single input route.
    return have;
}

void Xdotool(const std::string& arguments)
{
    RunUnix("/usr/bin/xdotool " + arguments);
}

} // namespace

// Keeps the last separator, so callers append a file name directly: "C:\t\run.exe" gives "C:\t\".
// Without a separator, npos + 1 wraps to 0 and the result is empty.
std::wstring TestFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

RECT PlaceOf(HWND wnd)
{
    RECT r{};
    GetWindowRect(wnd, &r);
    return r;
}

POINT CenterOf(HWND wnd)
{
    const RECT r = PlaceOf(wnd);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

SIZE_T CommittedBytes()
{
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    // The cast is allowed because the extended structure begins with the fields of the plain one;
    // the size passed tells the system that PrivateUsage is there to fill.
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    return memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
}

void RunUnix(const std::string& command)
{
    // Wine does not wait for the end of a program of the Unix side: the
    // program leaves a mark when it is done, and the mark is waited for.
    static int serial = 0;
    const std::string mark =
        "/tmp/wintree-run-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
    const std::string markPath = "Z:" + mark;
    // A mark left by an earlier process with the same id would end the wait below before the
    // command had run.
    DeleteFileA(markPath.c_str());
    // The command stands inside double quotes, so it must hold none itself; callers quote with
    // single ones. After ";" the touch runs even when the command fails, so the mark tells that it
    // ended, not that it succeeded.
    std::string line = "/bin/sh -c \"" + command + "; touch " + mark + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        throw std::runtime_error(command + ": could not be started");
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    const DWORD start = GetTickCount();
    while (GetFileAttributesA(markPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // The unsigned difference stays right when the tick count wraps to 0 during the wait.
        if (GetTickCount() - start > 30000)
            throw std::runtime_error(command + ": did not finish");
        Sleep(10);
    }
    DeleteFileA(markPath.c_str());
}

void MoveMouse(int x, int y)
{
    if (HaveXdotool()) {
        Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
        return;
    }
    SetCursorPos(x, y);
}

void Click(int x, int y)
{
    if (HaveXdotool()) {
        // Move and click share one xdotool run, which saves a second shell start and its wait for
        // a mark.
        Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        return;
    }
    MoveMouse(x, y);
    // These events carry no position: the button goes down and up wherever the pointer is, hence
    // the move before them.
    INPUT input[2]{};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}

void ClickCenter(HWND control)
{
    const POINT center = CenterOf(control);
    Click(center.x, center.y);
}

// Both parameters must name the same key, such as "F11" and VK_F11, because only one of them is
// used, depending on the route.
void PressKey(const char* xName, WORD virtualKey)
{
    if (HaveXdotool()) {
        Xdotool(std::string("key ") + xName);
        return;
    }
    INPUT input[2]{};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = virtualKey;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

namespace {

// Starts a program of the tests through Wine's loader from the Unix side,
// with the given variables, and waits for its window; the program's
// process, opened.
PROCESS_INFORMATION StartFromUnix(const std::wstring& exe, const std::wstring& caption, const std::wstring& arguments,
                                  const std::vector<std::string>& variables)
{
    // The tests' folder as Wine shows the Unix root: drive Z:.
    std::string folder = base::FromWide(TestFolder(), CP_UTF8);
    if (folder.rfind("Z:", 0) != 0 && folder.rfind("z:", 0) != 0)
        throw std::runtime_error("the tests' folder is not on drive Z:");
    // Turns the Wine path into a Unix one: "Z:\home\t\" loses its drive and becomes "/home/t/"
    // once the separators are replaced.
    folder = folder.substr(2);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    // The subshell puts the program in the background with "&", so the shell reaches RunUnix's
    // touch while the program still runs. In the foreground, RunUnix would give up after 30
    // seconds. Names and variables stand in single quotes and so must not contain one.
    std::string command = "(env";
    for (const std::string& variable : variables)
        command += " '" + variable + "'";
    command += " /usr/lib/wine/wine64 '" + folder + base::FromWide(exe, CP_UTF8) + "' " +
               base::FromWide(arguments, CP_UTF8) + " </dev/null >/dev/null 2>&1 &)";
    RunUnix(command);

    PROCESS_INFORMATION info{};
    HWND wnd = nullptr;
    const DWORD start = GetTickCount();
    // The shell gives back no process id, so the process is found through its window. The caption
    // must therefore be one that no other top-level window has at that time.
    while (!(wnd = FindWindowW(nullptr, caption.c_str()))) {
        if (GetTickCount() - start > 20000)
            throw std::runtime_error("the program's window did not appear");
        Sleep(50);
    }
    GetWindowThreadProcessId(wnd, &info.dwProcessId);
    // The rights match what Program does with the handle: wait for it, read its exit code and
    // terminate it. hThread stays null on this route, which the destructor allows for.
    info.hProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, info.dwProcessId);
    if (!info.hProcess)
        throw std::runtime_error("the program's process could not be opened");
    return info;
}

} // namespace

Program::Program(const std::wstring& exe, const std::wstring& caption, const std::wstring& arguments,
                 const std::vector<std::string>& unixEnvironment)
{
    std::wstring command = L"\"" + TestFolder() + exe + L"\"";
    if (!arguments.empty())
        command += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!unixEnvironment.empty()) {
        info_ = StartFromUnix(exe, caption, arguments, unixEnvironment);
    } else {
        // Under Wine a start now and then fails at once, in a long run of
        // tests on a loaded machine: tried again twice, and said (with the
        // system's error) on standard error, so that a run shows it.
        for (int attempt = 1;; ++attempt) {
            if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_))
                break;
            // Read before fprintf, which may itself change the last error.
            const DWORD error = GetLastError();
            std::fprintf(stderr, "starting %ls failed (error %lu), attempt %d\n", exe.c_str(),
                         static_cast<unsigned long>(error), attempt);
            if (attempt == 3)
                throw std::runtime_error("a program of the tests could not be started (error " + std::to_string(error) +
                                         ")");
            Sleep(200);
        }
    }
    // The result is not looked at: whether the program is ready is decided by the wait for its
    // window that follows.
    WaitForInputIdle(info_.hProcess, 10000);
    form_ = remote::WaitForWindow(info_.dwProcessId, caption, 20000);
    if (!form_)
        throw std::runtime_error("the program's window did not appear");
}

// A process that has already ended only has its handles closed. One still running is asked to
// close through its window and is terminated if it has not ended after 5 seconds.
Program::~Program()
{
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        PostMessageW(form_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(info_.hProcess, 5000) == WAIT_TIMEOUT)
            TerminateProcess(info_.hProcess, 1);
    }
    if (info_.hThread)
        CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

void Program::Kill()
{
    TerminateProcess(info_.hProcess, 1);
    // TerminateProcess only begins the end of the process, so the wait keeps callers from going on
    // while it is still there.
    WaitForSingleObject(info_.hProcess, 10000);
}

// A timeout is not an error here: the exit code then reads STILL_ACTIVE (259), which a program
// returning 259 itself would also give.
DWORD Program::WaitForExit(DWORD timeoutMs)
{
    WaitForSingleObject(info_.hProcess, timeoutMs);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

Box FindBox(DWORD processId)
{
    Box box;
    for (HWND wnd : remote::TopWindowsOf(processId)) {
        // "#32770" is the system's class for dialogs, so another visible dialog of the process
        // would be taken as well.
        if (IsWindowVisible(wnd) && remote::ClassOf(wnd) == L"#32770") {
            box.wnd = wnd;
            break;
        }
    }
    if (!box.wnd)
        return box;
    box.caption = remote::WindowText(box.wnd);
    for (HWND child = GetWindow(box.wnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring cls = remote::ClassOf(child);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        // The type is only part of the style bits, so it is masked out before the comparison.
        // Texts of several labels are joined without a separator, and hidden buttons are not
        // counted.
        if (cls == L"Static" && (style & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child))
            box.hasIcon = true;
        else if (cls == L"Static" && !remote::WindowText(child).empty())
            box.text += remote::WindowText(child);
        else if (cls == L"Button" && IsWindowVisible(child))
            ++box.buttons;
    }
    return box;
}

void CloseBox(const Box& box)
{
    // Posted, not sent: the call returns at once, and the box may still be on the screen for a
    // moment.
    PostMessageW(box.wnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// The thread starts within the initializer list, so thread_ must stay declared after stop_ and
// seen_, which the thread uses at once. It ends after the first box; later ones stay open.
BoxWatcher::BoxWatcher(DWORD processId)
    : thread_([this, processId] {
          while (!stop_) {
              Box box = FindBox(processId);
              if (box.wnd) {
                  seen_ = box;
                  CloseBox(box);
                  return;
              }
              Sleep(20);
          }
      })
{
}

BoxWatcher::~BoxWatcher()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

// Ends the watching, so call it once the box should have come. The join also makes reading seen_
// possible without a lock, since the thread has finished writing it.
Box BoxWatcher::Seen()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    return seen_;
}

} // namespace desktop
