#pragma once
// The toolkit's one error type. It carries the failed operation and, where
// the system gave one, the error code and the system's own text for it.

#include <windows.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace base {

class Error : public std::runtime_error {
public:
    // A failure that the system explained with an error code.
    Error(std::string_view operation, DWORD code);
    // A failure without a system error code (a control refused a request).
    explicit Error(std::string_view message);

    DWORD Code() const noexcept { return code_; }
    // What the error box shows.
    const std::wstring& Message() const noexcept { return message_; }

private:
    DWORD code_ = 0;
    std::wstring message_;
};

// The system's text for an error code, without the trailing line end;
// "System error N." for a code it has no text for.
std::wstring SystemErrorText(DWORD code);

// Raises Error for `operation` with GetLastError()'s code.
[[noreturn]] void RaiseLastError(std::string_view operation);

} // namespace base
