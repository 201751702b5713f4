#include "toolkit/AnsweringWait.h"

namespace toolkit {

DWORD WaitAnswering(HANDLE handle, DWORD milliseconds)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        DWORD left = INFINITE;
        if (milliseconds != INFINITE) {
            const ULONGLONG spent = GetTickCount64() - start;
            left = spent >= milliseconds ? 0 : static_cast<DWORD>(milliseconds - spent);
        }
        const DWORD woken = MsgWaitForMultipleObjectsEx(1, &handle, left, QS_SENDMESSAGE | QS_PAINT, 0);
        if (woken != WAIT_OBJECT_0 + 1)
            return woken;
        // Peeking answers what was sent; paint messages are the only ones taken.
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE | PM_QS_PAINT))
            DispatchMessageW(&msg);
    }
}

} // namespace toolkit
