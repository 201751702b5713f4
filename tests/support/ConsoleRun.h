#pragma once
// Runs a console program of the tests' folder as its own process and keeps
// what it writes to standard output and standard error.

#include <windows.h>

#include <string>

namespace desktop {

struct ConsoleResult {
    DWORD exitCode = STILL_ACTIVE;
    std::string out;
    std::string errors;
};

// `arguments` as they stand on a command line. Handles this thread's
// messages while it waits, so that the program may ask about its windows.
ConsoleResult RunConsole(const std::wstring& exe, const std::wstring& arguments, DWORD timeoutMs = 60000);

} // namespace desktop
