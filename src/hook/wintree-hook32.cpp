// wintree-hook32.exe: lets a 64-bit wintree log a 32-bit program. A 64-bit
// process cannot set a hook of a 32-bit DLL, so the logger starts this
// helper with the log's section, an unnamed one whose handle it inherits
// (and no other handle); the helper sets the hooks of
// wintree-hook32.dll (beside it) for the logged window's thread, hands the
// section to the hook as the logger does itself, and keeps the hooks until
// the log is over or the logger is gone.
//
//   wintree-hook32.exe SECTION-HANDLE   (the inherited handle, in decimal)
// Exit status: 0 the log ran and is over, 1 the hooks could not be set
// (the reason is the system error code in the section's header).

#include "core/MessageRecord.h"

#include <windows.h>

namespace {

using namespace MessageRecord;

struct Hooks {
    HHOOK hooks[3]{};
    ~Hooks()
    {
        for (HHOOK hook : hooks)
            if (hook)
                UnhookWindowsHookEx(hook);
    }
};

int Fail(RingHeader* header, DWORD error)
{
    header->error = static_cast<LONG>(error ? error : ERROR_GEN_FAILURE);
    InterlockedExchange(&header->state, kHookFailed);
    return 1;
}

// The folder of this program, ending in a backslash.
bool Beside(const wchar_t* name, wchar_t* path, DWORD size)
{
    const DWORD length = GetModuleFileNameW(nullptr, path, size);
    if (length == 0 || length >= size)
        return false;
    DWORD slash = length;
    while (slash > 0 && path[slash - 1] != L'\\')
        --slash;
    DWORD at = slash;
    for (const wchar_t* c = name; *c; ++c) {
        if (at + 1 >= size)
            return false;
        path[at++] = *c;
    }
    path[at] = 0;
    return true;
}

BOOL CALLBACK FirstWindow(HWND wnd, LPARAM found)
{
    *reinterpret_cast<HWND*>(found) = wnd;
    return FALSE;
}

// The handle number on the command line.
HANDLE ParseHandle(const wchar_t* text)
{
    UINT_PTR value = 0;
    for (; *text == L' '; ++text) { }
    if (*text < L'0' || *text > L'9')
        return nullptr;
    for (; *text >= L'0' && *text <= L'9'; ++text)
        value = value * 10 + static_cast<UINT_PTR>(*text - L'0');
    return reinterpret_cast<HANDLE>(value);
}

int Run(const wchar_t* commandLine)
{
    HANDLE section = ParseHandle(commandLine);
    if (!section)
        return 1;
    auto* header = static_cast<RingHeader*>(MapViewOfFile(section, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    if (!header || header->magic != kMagic || header->version != kVersion)
        return 1;
    const HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(header->window));
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    if (!thread)
        return Fail(header, ERROR_INVALID_WINDOW_HANDLE);

    wchar_t dll[MAX_PATH];
    if (!Beside(L"wintree-hook32.dll", dll, MAX_PATH))
        return Fail(header, ERROR_FILENAME_EXCED_RANGE);
    HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        return Fail(header, GetLastError());
    const char* names[3] = {"WintreeCallWndProc", "WintreeCallWndRetProc", "WintreeGetMsgProc"};
    const int kinds[3] = {WH_CALLWNDPROC, WH_CALLWNDPROCRET, WH_GETMESSAGE};
    Hooks hooks;
    for (int i = 0; i < 3; ++i) {
        auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module, names[i])));
        hooks.hooks[i] = proc ? SetWindowsHookExW(kinds[i], proc, module, thread) : nullptr;
        if (!hooks.hooks[i])
            return Fail(header, GetLastError());
    }

    HANDLE target = OpenProcess(PROCESS_DUP_HANDLE, FALSE, process);
    HANDLE inTarget = nullptr;
    if (!target ||
        !DuplicateHandle(GetCurrentProcess(), section, target, &inTarget, FILE_MAP_READ | FILE_MAP_WRITE, FALSE, 0))
        return Fail(header, GetLastError());
    CloseHandle(section); // the view keeps the section
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, RegisterWindowMessageW(kStartMessageName), reinterpret_cast<WPARAM>(inTarget),
                        static_cast<LPARAM>(header->startKey), SMTO_ABORTIFHUNG, 5000, &answer);
    // Not taken, and then never to be (the hook refused it, or never
    // answered, or the logger gave up waiting): the handle given to the
    // target is still this side's, and is closed there. Taken, it is the
    // hook's, which closed it at once, even when the log has ended since:
    // closing that number again here would close whatever the program has
    // opened under it meanwhile.
    if (!Taken(&header->state)) {
        // Taken back here and closed: a close-source duplicate with no
        // target process is refused by Wine, and leaves the handle open there.
        HANDLE back = nullptr;
        if (DuplicateHandle(target, inTarget, GetCurrentProcess(), &back, 0, FALSE,
                            DUPLICATE_CLOSE_SOURCE | DUPLICATE_SAME_ACCESS))
            CloseHandle(back);
        CloseHandle(target);
        return 1;
    }
    CloseHandle(target);

    HANDLE logger = OpenProcess(SYNCHRONIZE, FALSE, header->loggerProcess);
    while (header->state == kAttached && logger && WaitForSingleObject(logger, 100) == WAIT_TIMEOUT) { }
    if (logger)
        CloseHandle(logger);
    // A logger gone ends the log as its Stop does. The hook sees the end at
    // its next call, and a thread whose hooks are gone is not called again:
    // one message while they are still set, so that it lets go of the ring
    // and of its handle to the logger now.
    InterlockedCompareExchange(&header->state, kOver, kAttached);
    HWND told = IsWindow(window) ? window : nullptr;
    if (!told)
        EnumThreadWindows(thread, FirstWindow, reinterpret_cast<LPARAM>(&told));
    if (told)
        SendMessageTimeoutW(told, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer);
    return 0; // the hooks go with `hooks`
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int)
{
    return Run(commandLine);
}
