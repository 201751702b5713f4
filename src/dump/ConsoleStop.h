#pragma once
// What ends the message log and the server from outside: Ctrl+C or Ctrl+Break, the end of
// standard input, and the console's own end (its window closed, the user
// logging off, the system shutting down). On those last three the system
// ends the process as soon as the handler returns; the handler holds it
// until the program has written its output, within the few seconds the
// system grants.

#include <windows.h>

namespace Dump::ConsoleStop {

// Sets the handler and starts watching standard input (when there is one).
void Install();
// Sets the handler alone, for a command that reads standard input itself.
void InstallHandler();

// Ctrl+C, Ctrl+Break or the console's end.
bool Interrupted();
// Standard input has ended.
bool InputEnded();

// The output is written: the console's end may now end the process.
void Finished();

// The console control handler (the tests call it as the system does).
BOOL WINAPI OnControl(DWORD event);

// How long the handler holds the console's end for the output, at most.
inline constexpr DWORD kHoldMs = 4500;

} // namespace Dump::ConsoleStop
