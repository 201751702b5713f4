#pragma once
// wintree-dump --capture: the picture of one window (--window, --find, --at),
// whole or its client area (--client), as PNG to a file written whole or not
// at all, or to standard output (--output -); with --json, one line that
// says what was captured.

#include "dump/CommandLine.h"
#include "dump/Dump.h"

namespace Dump {

Outcome RunCapture(const Options& options);

} // namespace Dump
