#pragma once
// The command line of wintree-dump, parsed from its arguments (as
// CommandLineToArgvW splits them, the program's own name left out).

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Dump {

struct Options {
    enum class Scope { Desktop, Window, At };
    Scope scope = Scope::Desktop;
    HWND window = nullptr; // Scope::Window
    POINT at{};            // Scope::At
    bool json = false;
    bool details = false; // each node's facts after its rows
    std::optional<std::wstring> output;
    bool help = false;
    bool version = false;
};

// A bad command line: the line that names the bad argument (UTF-8, no line end).
struct UsageError {
    std::string message;
};

std::variant<Options, UsageError> ParseCommandLine(const std::vector<std::wstring>& args);

// A window handle: hexadecimal after "0x" or "$", else decimal (a minus sign
// allowed, as the "HANDLE" row shows negative handles). Empty when the text
// is no number or does not fit a handle.
std::optional<std::uintptr_t> ParseHandle(std::wstring_view text);
// "X,Y": two decimal screen coordinates.
std::optional<POINT> ParsePoint(std::wstring_view text);

// What --help prints and what follows a usage error.
extern const char* const Usage;

} // namespace Dump
