#pragma once
// wintree-dump --act: actions on a window (--window) or on the windows found
// (--find, --all), one line per window and action with what changed, as
// text or JSON Lines.

#include "dump/CommandLine.h"
#include "dump/Dump.h"

#include "core/WindowActions.h"

#include <windows.h>

#include <string>

namespace Dump {

Outcome RunActions(const Options& options);

// One window's action as --act writes it: its line of text, or with `json`
// its JSON line (each with its line end).
std::string ActLine(HWND wnd, const WindowActions::Action& action, const WindowActions::Outcome& outcome, bool json);
// What --act writes on standard error for an action not done (no line end).
std::string NotDoneLine(HWND wnd, const WindowActions::Action& action, const WindowActions::Outcome& outcome);

} // namespace Dump
