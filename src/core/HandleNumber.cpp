#include "core/HandleNumber.h"

#include <limits>

namespace HandleNumber {

namespace {

std::optional<unsigned long long> Digits(std::wstring_view text, unsigned base, unsigned long long limit)
{
    if (text.empty())
        return std::nullopt;
    unsigned long long value = 0;
    for (const wchar_t c : text) {
        unsigned digit = 0;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<unsigned>(c - L'0');
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = static_cast<unsigned>(c - L'a' + 10);
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = static_cast<unsigned>(c - L'A' + 10);
        else
            return std::nullopt;
        if (value > (limit - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

} // namespace

std::optional<long long> ParseDecimal(std::wstring_view text, unsigned long long limit)
{
    const bool negative = !text.empty() && text.front() == L'-';
    if (negative)
        text.remove_prefix(1);
    const auto magnitude = Digits(text, 10, negative ? limit + 1 : limit);
    if (!magnitude)
        return std::nullopt;
    // -(limit + 1) is computed without overflowing.
    return negative ? -static_cast<long long>(*magnitude - 1) - 1 : static_cast<long long>(*magnitude);
}

std::optional<std::uintptr_t> ParseHandle(std::wstring_view text)
{
    constexpr auto largest = static_cast<unsigned long long>(std::numeric_limits<std::uintptr_t>::max());
    std::wstring_view hex;
    if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X'))
        hex = text.substr(2);
    else if (text.size() > 1 && text[0] == L'$')
        hex = text.substr(1);
    if (!hex.empty()) {
        const auto value = Digits(hex, 16, largest);
        if (!value)
            return std::nullopt;
        return static_cast<std::uintptr_t>(*value);
    }
    const auto value = ParseDecimal(text, static_cast<unsigned long long>(std::numeric_limits<std::intptr_t>::max()));
    if (!value)
        return std::nullopt;
    return static_cast<std::uintptr_t>(static_cast<std::intptr_t>(*value));
}

} // namespace HandleNumber
