#pragma once
// wintree-dump --act: actions on a window (--window) or on the windows found
// (--find, --all), one line per window and action with what changed, as
// text or JSON Lines.

#include "dump/CommandLine.h"
#include "dump/Dump.h"

namespace Dump {

Outcome RunActions(const Options& options);

} // namespace Dump
