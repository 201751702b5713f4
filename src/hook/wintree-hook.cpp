// The hook DLL (wintree-hook64.dll, wintree-hook32.dll): loaded by the
// system into the logged program when the logger sets its hooks there.

#include "hook/HookLog.h"

#include <windows.h>

extern "C" {

// How many times the system has called the hook procedures in this
// process. Nothing here reads it: it is for a look from outside (the tests
// read it to see that hooks once removed are called no more).
__declspec(dllexport) volatile LONG WintreeHookCalls = 0;

__declspec(dllexport) LRESULT CALLBACK WintreeCallWndProc(int code, WPARAM wParam, LPARAM lParam)
{
    WintreeHookCalls = WintreeHookCalls + 1;
    return HookLog::CallWndProc(code, wParam, lParam);
}

__declspec(dllexport) LRESULT CALLBACK WintreeCallWndRetProc(int code, WPARAM wParam, LPARAM lParam)
{
    WintreeHookCalls = WintreeHookCalls + 1;
    return HookLog::CallWndRetProc(code, wParam, lParam);
}

__declspec(dllexport) LRESULT CALLBACK WintreeGetMsgProc(int code, WPARAM wParam, LPARAM lParam)
{
    WintreeHookCalls = WintreeHookCalls + 1;
    return HookLog::GetMsgProc(code, wParam, lParam);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        // Here the loader's lock is this thread's already: asking the loader
        // waits on nobody.
        HookLog::Load(HookLog::ThisSystem());
    }
    // At process exit (reserved set) the system takes everything back itself.
    if (reason == DLL_PROCESS_DETACH && !reserved)
        HookLog::ReleaseAll();
    return TRUE;
}

} // extern "C"
