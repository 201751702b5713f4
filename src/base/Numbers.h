#pragma once
// Numbers as the program writes them, each form in one place: every
// presenter (the windows, the dump, the log) writes a kind of number the
// same way.

#include <cstdint>
#include <string>

namespace base {

// "0x1F": a message's number and parameters.
std::string HexNumber(std::uint64_t value);
// "0x0000001F": a style's bits that no name covers, a style value asked
// for; always eight digits.
std::string StyleBits(std::uint32_t value);
// "$0000001F": handles and the values of the property rows, eight digits at
// least.
std::string DollarHex(std::uint64_t value);
// "12.041": milliseconds of a log, to the microsecond.
std::string Milliseconds(double milliseconds);

} // namespace base
