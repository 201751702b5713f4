#pragma once
// wintree-dump --messages: the messages a window is sent and posted, written
// as they come, as text lines or JSON Lines, until the time is up, standard
// input ends, Ctrl+C is pressed or the window is gone.

#include "dump/Dump.h"

#include <functional>
#include <string>
#include <vector>

namespace Dump {

// Whether the command line asks for a message log.
bool IsMessagesCommand(const std::vector<std::wstring>& args);

// Runs the message log. `write` takes the output as it comes (false: it
// could not be written, and the log ends with exit code 1); `stopped` says
// when the user has asked the log to end. The outcome carries the errors and
// the exit code (its `out` stays empty: everything went through `write`).
Outcome RunMessages(const std::vector<std::wstring>& args, const std::function<bool(const std::string&)>& write,
                    const std::function<bool()>& stopped);

} // namespace Dump
