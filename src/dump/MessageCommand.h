#pragma once
// wintree-dump --messages: the messages a window is sent and posted, written
// as they come, as text lines or JSON Lines, until the time is up, standard
// input ends, Ctrl+C is pressed or the window is gone.

#include "core/MessageRecord.h"
#include "dump/CommandLine.h"
#include "dump/Dump.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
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

// What a log hands on: each message as it is taken from the ring, with its
// time from the log's start and its name; then, after each batch, `flush`
// (false: the output could not be written, and the log ends).
struct LogSink {
    std::function<void(const MessageRecord::Record& record, double ms, const std::string& name)> message;
    std::function<bool()> flush;
};

// How many of one message name a log handed on and left out.
struct NameCount {
    std::uint64_t logged = 0;
    std::uint64_t leftOut = 0;
};

// How a log ended.
struct LogEnd {
    std::uint64_t count = 0;   // messages handed on
    std::uint64_t dropped = 0; // records the hook had to drop (the ring was full)
    bool written = true;       // false: a flush failed
    // With --only or --except: the messages the hook left out (never in
    // the ring, never dropped for the others).
    bool filtered = false;
    std::uint64_t leftOut = 0;
    // With --counts: each name's counts, by name.
    bool counted = false;
    std::map<std::string, NameCount> counts{};
    // A program's log: the threads with windows that did not take the log.
    std::vector<DWORD> threadsNotLogged{};
};

// The log of `options` (--messages, --children, --seconds, --ring, --max,
// --only, --except, --counts)
// until its time is up, it has its --max messages, `stops` end it or the
// window is gone; or why it could not start.
std::variant<LogEnd, Outcome> RunLog(const Options& options, const LogSink& sink, const Stops& stops);

// One message as a line of the log, text or JSON Lines (with its line end).
std::string MessageLine(const MessageRecord::Record& record, double ms, const std::string& name, bool json);
// The log's last line: how many messages it holds and how many were
// dropped; when filtered, how many were left out; the threads of a
// program that did not take the log; with --counts, each name's
// counts.
std::string EndLine(const LogEnd& end, bool json);

} // namespace Dump
