// wintree-hook32.exe: lets a 64-bit wintree log a 32-bit program. A 64-bit
// process cannot set a hook of a 32-bit DLL, so the logger starts this
// helper with the log's section, an unnamed one whose handle it inherits
// (and no other handle); the helper sets the hooks of
// wintree-hook32.dll (beside it) for the logged window's thread, hands the
// section to the hook as the logger does itself, and keeps the hooks until
// the log is over or the logger is gone. For a program's log it does the
// same for each further thread that the logger names in the header's join.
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
    Hooks() = default;
    Hooks(const Hooks&) = delete;
    Hooks& operator=(const Hooks&) = delete;
    ~Hooks() { Remove(); }

    // Sets the three hooks of `module` for `thread`: 0, or the system's
    // error (then none is set).
    DWORD Set(HMODULE module, DWORD thread)
    {
        const char* names[3] = {"WintreeCallWndProc", "WintreeCallWndRetProc", "WintreeGetMsgProc"};
        const int kinds[3] = {WH_CALLWNDPROC, WH_CALLWNDPROCRET, WH_GETMESSAGE};
        for (int i = 0; i < 3; ++i) {
            auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module, names[i])));
            hooks[i] = proc ? SetWindowsHookExW(kinds[i], proc, module, thread) : nullptr;
            if (!hooks[i]) {
                const DWORD error = GetLastError();
                Remove();
                return error ? error : ERROR_GEN_FAILURE;
            }
        }
        return 0;
    }

    void Remove()
    {
        for (HHOOK& hook : hooks) {
            if (hook)
                UnhookWindowsHookEx(hook);
            hook = nullptr;
        }
    }
};

// The further threads of a program's log: as many as the hook's table of
// logs in one program holds.
constexpr int kJoinedThreads = 16;
struct Joined {
    DWORD thread = 0;
    HWND window = nullptr;
    Hooks hooks;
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

// Hands the section to the hook of `window`'s thread, whose hooks are set,
// and waits for its answer. Whether it took the log, by `handshake` (the
// header's state or its join's); when not, the handle given to the program
// is closed there: it is still this side's. Taken, it is the hook's, which
// closed it at once, even when the log has ended since: closing that
// number again here would close whatever the program has opened under it
// meanwhile.
bool HandOver(RingHeader* header, volatile LONG* handshake, HANDLE section, HANDLE target, HWND window, UINT timeoutMs)
{
    HANDLE inTarget = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), section, target, &inTarget, FILE_MAP_READ | FILE_MAP_WRITE, FALSE, 0))
        return false;
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, RegisterWindowMessageW(kStartMessageName), reinterpret_cast<WPARAM>(inTarget),
                        static_cast<LPARAM>(header->startKey), SMTO_ABORTIFHUNG, timeoutMs, &answer);
    if (Taken(handshake))
        return true;
    // Taken back here and closed: a close-source duplicate with no target
    // process is refused by Wine, and leaves the handle open there.
    HANDLE back = nullptr;
    if (DuplicateHandle(target, inTarget, GetCurrentProcess(), &back, 0, FALSE,
                        DUPLICATE_CLOSE_SOURCE | DUPLICATE_SAME_ACCESS))
        CloseHandle(back);
    return false;
}

// The join the logger asks for, if any: the thread it names, by a window of
// the logged program, gets the hooks and the log, and `joinThread` is
// cleared once that is done (the logger waits for it before it names
// another).
void TakeJoin(RingHeader* header, DWORD process, HMODULE module, HANDLE section, HANDLE target,
              Joined (&joined)[kJoinedThreads])
{
    const DWORD thread = header->joinThread;
    if (thread == 0)
        return;
    const HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(header->joinWindow));
    DWORD owner = 0;
    const bool ofTheProgram = GetWindowThreadProcessId(window, &owner) == thread && owner == process;
    Joined* slot = nullptr;
    for (Joined& candidate : joined)
        if (!slot && candidate.thread == 0)
            slot = &candidate;
    if (header->joinState == kWaiting && slot && ofTheProgram) {
        if (const DWORD error = slot->hooks.Set(module, thread)) {
            header->error = static_cast<LONG>(error);
            InterlockedCompareExchange(&header->joinState, kHookFailed, kWaiting);
        } else if (HandOver(header, &header->joinState, section, target, window, 1000)) {
            slot->thread = thread;
            slot->window = window;
        } else {
            slot->hooks.Remove();
        }
    }
    // Whatever came of it, the join is over: not taken, when not yet.
    Taken(&header->joinState);
    InterlockedExchange(reinterpret_cast<volatile LONG*>(&header->joinThread), 0);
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
    Hooks hooks;
    if (const DWORD error = hooks.Set(module, thread))
        return Fail(header, error);

    HANDLE target = OpenProcess(PROCESS_DUP_HANDLE, FALSE, process);
    if (!target)
        return Fail(header, GetLastError());
    if (!HandOver(header, &header->state, section, target, window, 5000)) {
        const DWORD error = GetLastError();
        CloseHandle(target);
        // Still waiting: the section could not be handed to the program.
        return header->state == kWaiting ? Fail(header, error) : 1;
    }
    // A program's log: the section stays at hand for its further threads.
    const bool joins = header->scope == kScopeProgram;
    if (!joins) {
        CloseHandle(target);
        CloseHandle(section); // the view keeps the section
    }

    // The joined threads' hooks go before the first thread's.
    Joined joined[kJoinedThreads];
    HANDLE logger = OpenProcess(SYNCHRONIZE, FALSE, header->loggerProcess);
    while (header->state == kAttached && logger && WaitForSingleObject(logger, joins ? 20 : 100) == WAIT_TIMEOUT) {
        if (joins)
            TakeJoin(header, process, module, section, target, joined);
    }
    if (logger)
        CloseHandle(logger);
    if (joins) {
        CloseHandle(target);
        CloseHandle(section);
    }
    // A logger gone ends the log as its Stop does. The hook sees the end at
    // its next call, and a thread whose hooks are gone is not called again:
    // one message while they are still set, so that it lets go of the ring
    // and of its handle to the logger now.
    InterlockedCompareExchange(&header->state, kOver, kAttached);
    DWORD_PTR answer = 0;
    HWND told = IsWindow(window) ? window : nullptr;
    if (!told)
        EnumThreadWindows(thread, FirstWindow, reinterpret_cast<LPARAM>(&told));
    if (told)
        SendMessageTimeoutW(told, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer);
    for (const Joined& further : joined) {
        HWND other = further.thread && IsWindow(further.window) ? further.window : nullptr;
        if (further.thread && !other)
            EnumThreadWindows(further.thread, FirstWindow, reinterpret_cast<LPARAM>(&other));
        if (other)
            SendMessageTimeoutW(other, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer);
    }
    return 0; // the hooks go with `hooks` and `joined`
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int)
{
    return Run(commandLine);
}
