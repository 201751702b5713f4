#include "dump/CommandLine.h"

#include "base/Text.h"
#include "core/HandleNumber.h"

#include <limits>

namespace Dump {

const char* const Usage =
    "usage: wintree-dump [--window HWND | --at X,Y | --find TEXT] [--json] [--output FILE]\n"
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
    "  --find TEXT    only the windows that TEXT finds, each under its ancestors from\n"
    "                 its root: TEXT in the class name, the window text or the program's\n"
    "                 file name (any case), the handle (as --window takes it), or #ID\n"
    "                 for a control ID; exit status 1 when none matches\n"
    "  --json         JSON instead of text\n"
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

} // namespace

std::optional<POINT> ParsePoint(std::wstring_view text)
{
    const size_t comma = text.find(L',');
    if (comma == std::wstring_view::npos)
        return std::nullopt;
    constexpr auto limit = static_cast<unsigned long long>(std::numeric_limits<LONG>::max());
    const auto x = WindowTree::ParseDecimal(text.substr(0, comma), limit);
    const auto y = WindowTree::ParseDecimal(text.substr(comma + 1), limit);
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
        const bool takesValue = arg == L"--window" || arg == L"--at" || arg == L"--output" || arg == L"--find";
        const bool flag = arg == L"--json" || arg == L"--help" || arg == L"--version";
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
        if (arg == L"--find") {
            if (value.empty())
                return UsageError{"--find needs a text"};
            if (options.scope != Options::Scope::Desktop)
                return UsageError{"--find cannot be used with --window or --at"};
            options.find = value;
            continue;
        }
        if (options.find)
            return UsageError{"--find cannot be used with --window or --at"};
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
