#pragma once
// How wintree-dump says that something could not be done: one form for
// every command (the tree, the log, the actions).

#include "base/Error.h"
#include "base/WholeFile.h"
#include "dump/Dump.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Dump {

// "wintree-dump: CAUSE" on standard error, nothing on standard output.
Outcome Failed(std::string cause, int exitCode = 1);

// A handle given on the command line that names no window.
Outcome NotAWindow(HWND asked);

// --output refused or failed: the path and the reason in the system's words
// (a read-only file said so plainly).
Outcome CannotWrite(const std::wstring& path, const base::Error& error);

// Opens --output's target, when there is one, before the work that fills
// it: a place that cannot be written is refused at once. Gives the refusal,
// or nothing when `target` is ready (or not asked for).
std::optional<Outcome> OpenOutput(const std::optional<std::wstring>& path, std::optional<base::OutputTarget>& target);

// The windows that --find TEXT finds, in the order the search meets them,
// when they are as many as the command takes (several only with `several`);
// else why not: none (exit status 1), or more than one, with how many and
// the first of them by handle and class, that the user may give one with
// --window (a usage error, exit status 2). `remedy` says what else would do
// ("add --all to act on every one").
std::variant<std::vector<HWND>, Outcome> FoundWindows(const std::wstring& find, bool several, std::string_view remedy);

} // namespace Dump
