#pragma once
// Waiting on the window thread without leaving other programs and threads
// waiting for it: while the handle is not signalled, the messages that
// others send to this thread's windows are answered and the windows are
// repainted. Nothing else is taken from the queue: no input, no timer, no
// command can run its handler in the middle of the caller's work.

#include <windows.h>

namespace toolkit {

// As WaitForSingleObject: WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
DWORD WaitAnswering(HANDLE handle, DWORD milliseconds);

} // namespace toolkit
