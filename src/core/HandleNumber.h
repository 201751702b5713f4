#pragma once
// Window handles and other numbers as the user types them: the forms the
// "HANDLE" row shows and the command line takes, read back.

#include <cstdint>
#include <optional>
#include <string_view>

namespace HandleNumber {

// A window handle: hexadecimal after "0x" or "$", else decimal (a minus sign
// allowed, as the "HANDLE" row shows negative handles). Empty when the text
// is no number or does not fit a handle.
std::optional<std::uintptr_t> ParseHandle(std::wstring_view text);

// A decimal number with an optional minus sign, within [-limit - 1, limit].
std::optional<long long> ParseDecimal(std::wstring_view text, unsigned long long limit);

} // namespace HandleNumber
