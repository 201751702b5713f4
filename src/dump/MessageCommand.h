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

// What may end the log from outside, asked between reads of the ring.
struct Stops {
    std::function<bool()> interrupted; // Ctrl+C, the console's end
    std::function<bool()> inputEnded;  // standard input has ended (not with --seconds)
};

// Runs the message log. `write` takes the output as it comes (false: it
// could not be written, and the log ends with exit code 1). The outcome
// carries the errors and the exit code (its `out` stays empty: everything
// went through `write`).
Outcome RunMessages(const std::vector<std::wstring>& args, const std::function<bool(const std::string&)>& write,
                    const Stops& stops);

} // namespace Dump
