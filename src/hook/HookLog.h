#pragma once
// The hook's side of a log, inside the logged program. Everything here runs
// on the logged thread, inside its messages: it never allocates, locks,
// throws or waits, reads only what the message defines, and does nothing
// once its log is over.

#include <windows.h>

namespace HookLog {

// The three hook procedures' work; each ends in CallNextHookEx.
LRESULT CallWndProc(int code, WPARAM wParam, LPARAM lParam);
LRESULT CallWndRetProc(int code, WPARAM wParam, LPARAM lParam);
LRESULT GetMsgProc(int code, WPARAM wParam, LPARAM lParam);

// What each procedure records of one message, without passing it down the
// hook chain: a procedure is its record and CallNextHookEx. The benchmark
// calls these in its own process, to time the hook's own work apart from
// the system's hook dispatch. Sent also takes the log's start message.
void Sent(const CWPSTRUCT& sent);
void Returned(const CWPRETSTRUCT& done);
void Posted(const MSG& posted);

// The DLL leaves the process: every view and handle goes with it.
void ReleaseAll();

} // namespace HookLog
