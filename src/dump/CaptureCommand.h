#pragma once
// wintree-dump --capture: the picture of one window (--window, --find, --at),
// whole or its client area (--client), as PNG to a file written whole or not
// at all, or to standard output (--output -); with --json, one line that
// says what was captured.

#include "dump/CommandLine.h"
#include "dump/Dump.h"

#include <string>
#include <variant>

#include <windows.h>

namespace Dump {

Outcome RunCapture(const Options& options);

// A window's picture as --capture takes it: the PNG's bytes and the line
// --json writes (with its line end); or why there is none, as --capture
// says it.
struct Captured {
    std::string png;
    std::string jsonLine;
};
std::variant<Captured, Outcome> Capture(HWND window, bool client);

} // namespace Dump
