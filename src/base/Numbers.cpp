#include "base/Numbers.h"

#include <cstdio>

namespace base {

std::string HexNumber(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

std::string StyleBits(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return text;
}

std::string DollarHex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "$%.8llX", static_cast<unsigned long long>(value));
    return text;
}

std::string Milliseconds(double milliseconds)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.3f", milliseconds);
    return text;
}

} // namespace base
