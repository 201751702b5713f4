#include "dump/CommandLine.h"

#include "base/Text.h"

#include <limits>

namespace Dump {

const char* const Usage =
    "usage: wintree-dump [--window HWND | --at X,Y] [--json] [--details] [--output FILE]\n"
    "       wintree-dump --help | --version\n"
    "\n"
    "Writes the tree of windows and their properties as the wintree window shows them.\n"
    "Without --window or --at: every visible top-level window without an owner, each\n"
    "with its whole subtree (as \"EnumMostTop\" and a selected root show them).\n"
    "\n"
    "  --window HWND  the tree of this window's topmost ancestor, with the window's\n"
    "                 9 class rows and 8 window rows; HWND in hexadecimal (0x2005A,\n"
    "                 $0002005A) or decimal\n"
    "  --at X,Y       the same for the window under the screen point X,Y\n"
    "  --json         JSON instead of text\n"
    "  --details      each window's facts too: rectangles, state, styles by name,\n"
    "                 relations, process, DPI, window properties, class\n"
    "  --output FILE  write to FILE, whole or not at all, instead of standard output\n"
    "  --help         this text\n"
    "  --version      the program's version\n"
    "\n"
    "Exit status: 0 done, 1 it could not be done, 2 a bad command line.\n";

namespace {

std::string Utf8(std::wstring_view text)
{
    return base::FromWide(text, CP_UTF8);
}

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

// A decimal number with an optional minus sign, within [-limit - 1, limit].
std::optional<long long> Signed(std::wstring_view text, unsigned long long limit)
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

} // namespace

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
    const auto value =
        Signed(text, static_cast<unsigned long long>(std::numeric_limits<std::intptr_t>::max()));
    if (!value)
        return std::nullopt;
    return static_cast<std::uintptr_t>(static_cast<std::intptr_t>(*value));
}

std::optional<POINT> ParsePoint(std::wstring_view text)
{
    const size_t comma = text.find(L',');
    if (comma == std::wstring_view::npos)
        return std::nullopt;
    constexpr auto limit = static_cast<unsigned long long>(std::numeric_limits<LONG>::max());
    const auto x = Signed(text.substr(0, comma), limit);
    const auto y = Signed(text.substr(comma + 1), limit);
    if (!x || !y)
        return std::nullopt;
    return POINT{static_cast<LONG>(*x), static_cast<LONG>(*y)};
}

std::variant<Options, UsageError> ParseCommandLine(const std::vector<std::wstring>& args)
{
    Options options;
    std::vector<std::wstring> seen;
    const auto once = [&](const std::wstring& name) -> std::optional<UsageError> {
        for (const std::wstring& earlier : seen)
            if (earlier == name)
                return UsageError{Utf8(name) + " is given more than once"};
        seen.push_back(name);
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        const bool takesValue = arg == L"--window" || arg == L"--at" || arg == L"--output";
        const bool flag =
            arg == L"--json" || arg == L"--details" || arg == L"--help" || arg == L"--version";
        if (!takesValue && !flag) {
            if (arg.size() > 1 && arg[0] == L'-')
                return UsageError{"unknown option " + Utf8(arg)};
            return UsageError{"unexpected argument " + Utf8(arg)};
        }
        if (auto repeated = once(arg))
            return *repeated;
        if (flag) {
            if (arg == L"--json")
                options.json = true;
            else if (arg == L"--details")
                options.details = true;
            else if (arg == L"--help")
                options.help = true;
            else
                options.version = true;
            continue;
        }
        if (i + 1 >= args.size())
            return UsageError{Utf8(arg) + " needs a value"};
        const std::wstring& value = args[++i];
        if (arg == L"--output") {
            if (value.empty())
                return UsageError{"--output needs a file name"};
            options.output = value;
            continue;
        }
        if (options.scope != Options::Scope::Desktop)
            return UsageError{"--window and --at cannot be used together (" + Utf8(arg) + ")"};
        if (arg == L"--window") {
            const auto handle = ParseHandle(value);
            if (!handle)
                return UsageError{"--window " + Utf8(value) + ": not a window handle"};
            options.scope = Options::Scope::Window;
            options.window = reinterpret_cast<HWND>(*handle);
        } else {
            const auto point = ParsePoint(value);
            if (!point)
                return UsageError{"--at " + Utf8(value) + ": not a screen point X,Y"};
            options.scope = Options::Scope::At;
            options.at = *point;
        }
    }
    return options;
}

} // namespace Dump
