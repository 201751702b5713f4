#pragma once
// The hook's side of a log, inside the logged program. Everything here runs
// on the logged thread, inside its messages: it never allocates, locks,
// throws or waits, reads only what the message defines and what is
// readable, and does nothing once its log is over.

#include <windows.h>

namespace HookLog {

// What the hook needs to know of the system it runs on.
struct System {
    // The hooks are handed a message sent from another thread with the
    // sender's own pointer, not the copy the window procedure is given, and
    // texts in the form they were sent in (Wine).
    bool handsSendersPointers;
};

// The system this process runs on, as the loader tells it.
System ThisSystem();

// The DLL comes into the process (or a test or the benchmark takes the
// hook's code into its own): what the hook needs of the system is known
// from here on. Asked of the loader here, once, and never inside a message:
// there the loader's lock may be held by a thread that waits for the logged
// one.
void Load(const System& system);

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
