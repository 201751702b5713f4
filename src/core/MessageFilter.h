#pragma once
// Which messages a log keeps: groups and names to keep alone or to leave
// out, worked out into the bits that the hook reads in the filter block
// after the ring (core/MessageRecord.h), and what the hook left out, read
// back by name.

#include "core/MessageRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MessageFilter {

// Each word is a group's ("mouse", MessageNames::GroupWord) or a message's
// name as the log names it ("WM_MOUSEMOVE", "LVM_GETITEMW", "WM_USER+5", a
// registered message's name), or a WM_NOTIFY code's ("LVN_ITEMCHANGED").
struct Choice {
    std::vector<std::string> only;   // kept alone; empty: every message
    std::vector<std::string> except; // left out, even when `only` names them
    bool Empty() const { return only.empty() && except.empty(); }
};

// The words of a list, apart by commas ("mouse,WM_TIMER"); empty words are
// left out.
std::vector<std::string> Words(std::string_view list);

// The first word of `choice` that names no group and no message.
std::optional<std::string> Unknown(const Choice& choice);

// Fills the block for `choice`: the classes' names and what each class
// keeps. The hook reads the block while it is written: a message or two
// may be kept or left out by the choice before while it changes. Returns
// the first word that names nothing (then nothing is changed).
std::optional<std::string> Write(const Choice& choice, MessageRecord::Filter& filter);

// How many of a message the hook left out.
struct LeftOut {
    std::string name;
    std::uint64_t count = 0;
};

// What the hook has left out so far, by name (one row a name, in no
// order), and how many it could not count by name (`uncounted`). The block
// is writable by the logged program: its classes and counts are bounded by
// this side's tables.
std::vector<LeftOut> LeftOutOf(const MessageRecord::Filter& filter, std::uint64_t& uncounted);

} // namespace MessageFilter
