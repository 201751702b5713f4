#include "dump/CommandLine.h"

#include "base/Text.h"
#include "core/HandleNumber.h"
#include "core/WindowActions.h"

#include <limits>
#include <utility>

namespace Dump {

namespace {

// Words laid out on lines of at most kUsageWidth characters, the first
// after `first`, the others after the option column's blanks.
constexpr size_t kUsageWidth = 85;

std::string Wrapped(const std::string& first, const std::string& words)
{
    const std::string indent(17, ' ');
    std::string text;
    std::string line = first;
    size_t at = 0;
    while (at < words.size()) {
        size_t end = words.find(' ', at);
        if (end == std::string::npos)
            end = words.size();
        const std::string word = words.substr(at, end - at);
        if (line.size() > indent.size() && line.size() + 1 + word.size() > kUsageWidth) {
            text += line + "\n";
            line = indent;
        } else if (line.size() > indent.size() || line.size() > first.size()) {
            line += ' ';
        }
        line += word;
        at = end + 1;
    }
    return text + line + "\n";
}

// --act's lines: the actions from their own table.
std::string ActUsage()
{
    std::string forms;
    const std::vector<std::string> all = WindowActions::ActionForms();
    for (size_t i = 0; i < all.size(); ++i)
        forms += (i ? ", " : "") + all[i];
    return Wrapped("  --act ACTION   ",
                   "act on the window (--window) or the windows found (--find, with --all when more than one "
                   "matches): " +
                       forms +
                       "; a style VALUE as $50200004, 0x50200004 or decimal, and +0xBITS and -0xBITS set and "
                       "clear bits; given several times, applied in order; one line per window and action: "
                       "done (what changed, before -> after, and the --act value that undoes it), pending "
                       "(sent, not taken yet: it may still land) or failed (why)");
}

constexpr const char* kUsageBefore =
    "usage: wintree-dump [--window HWND | --at X,Y | --find TEXT [--max N]] [--depth N] [--max-nodes N]\n"
    "                    [--json] [--details] [--output FILE]\n"
    "       wintree-dump --by-program [--pid N] [--find TEXT [--max N]] [--json] [--details] [--output FILE]\n"
    "       wintree-dump --messages HWND [--children | --thread | --program] [--seconds N] [--max N]\n"
    "                    [--only GROUP|NAME,...] [--except GROUP|NAME,...] [--counts] [--json] [--output FILE]\n"
    "       wintree-dump --messages --pid N [--seconds N] [--max N] [--only ...] [--except ...] [--counts]\n"
    "                    [--json] [--output FILE]\n"
    "       wintree-dump --serve [--read-only]\n"
    "       wintree-dump --act ACTION[=VALUE] ... (--window HWND | --find TEXT [--all]) [--json] [--output FILE]\n"
    "       wintree-dump --capture (--window HWND | --find TEXT | --at X,Y) [--client] [--json] --output FILE.png\n"
    "       wintree-dump --help | -h | /? | --version\n"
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
    "                 for a control ID; searched: every window of the tree, then the\n"
    "                 hidden top-level windows without an owner and their subtrees\n"
    "                 (hidden roots marked $); exit status 1 when none matches\n"
    "  --by-program   every top-level window, visible or not, owned or not, under its\n"
    "                 program and thread, the message-only windows in a group of their\n"
    "                 own, each window with its whole subtree (as \"By program\" shows it)\n"
    "  --pid N        with --by-program: the program of process N alone; with --messages:\n"
    "                 every window of that program's, as --program logs them\n"
    "  --max N        with --find: the first N matches alone; with --messages: end\n"
    "                 after N messages\n"
    "  --depth N      the nodes down to depth N alone (a root is at depth 0)\n"
    "  --max-nodes N  N nodes at most; the JSON's \"leftOut\" counts the others\n"
    "  --json         JSON instead of text\n"
    "  --details      each window's facts too: rectangles, state, styles by name,\n"
    "                 relations, process, DPI, window properties, class\n"
    "  --output FILE  write to FILE, whole or not at all, instead of standard output\n"
    "  --messages HWND  log the messages the window is sent and posted, one line\n"
    "                 each as they come, until N seconds have passed (--seconds N),\n"
    "                 standard input ends, Ctrl+C is pressed or the window is gone\n"
    "  --children     with --messages: the window's descendants' messages too\n"
    "  --thread       with --messages: the messages of every window of the window's thread\n"
    "  --program      with --messages: the messages of every window of the window's\n"
    "                 program: each thread that has windows, and each thread that makes\n"
    "                 its first window while the log runs (within a second)\n"
    "  --ring N       with --messages: a ring of N records (for tests; default 65536)\n"
    "  --only GROUP|NAME,...  with --messages: those groups and messages alone\n"
    "  --except GROUP|NAME,...  with --messages: not those groups and messages; the\n"
    "                 end line counts what was left out (\"leftOut\"). The groups:\n"
    "                 mouse keyboard nonclient paint focus size creation menu scroll\n"
    "                 timer clipboard dde ime dialog edit button static listbox\n"
    "                 combobox scrollbar listview treeview header tab toolbar\n"
    "                 statusbar progress trackbar updown user app registered other\n"
    "  --counts       with --messages: no line per message; the end line counts\n"
    "                 each message by name, logged and left out\n";

constexpr const char* kUsageAfter =
    "  --all          with --act and --find: every window found\n"
    "  --serve        answer questions as a server of the Model Context Protocol:\n"
    "                 JSON-RPC 2.0 on standard input and output, one message a line,\n"
    "                 until standard input ends\n"
    "  --read-only    with --serve: no tool that changes a window\n"
    "  --capture      the window's picture (--window, --find matching one window, or\n"
    "                 --at) as PNG to --output FILE.png, or to standard output with\n"
    "                 --output -; drawn by the window itself, or taken from the screen\n"
    "                 when its program does not answer within 200 ms; with --json, a\n"
    "                 line that says what was captured: window, rectangle, size, source\n"
    "  --client       with --capture: the client area alone, without the frame\n"
    "  --help         this text\n"
    "  --version      the program's version\n"
    "\n"
    "A value may also follow an equals sign: --output=FILE. A value that begins\n"
    "with \"--\" is taken for the next option.\n"
    "\n"
    "Exit status: 0 done, 1 it could not be done, 2 a bad command line.\n";

} // namespace

const std::string& Usage()
{
    static const std::string usage = std::string(kUsageBefore) + ActUsage() + kUsageAfter;
    return usage;
}

const char* const UsageHint = "Try 'wintree-dump --help'.\n";

using base::Utf8;

std::optional<POINT> ParsePoint(std::wstring_view text)
{
    const size_t comma = text.find(L',');
    if (comma == std::wstring_view::npos)
        return std::nullopt;
    constexpr auto limit = static_cast<unsigned long long>(std::numeric_limits<LONG>::max());
    const auto x = HandleNumber::ParseDecimal(text.substr(0, comma), limit);
    const auto y = HandleNumber::ParseDecimal(text.substr(comma + 1), limit);
    if (!x || !y)
        return std::nullopt;
    return POINT{static_cast<LONG>(*x), static_cast<LONG>(*y)};
}

namespace {

// Which commands an option goes with: the tree's dump (and help), the
// message log, acting on windows, the server, a window's picture.
enum For : unsigned { Tree = 1, Messages = 2, Act = 4, Serve = 8, Capture = 16, All = 31 };

// The option that starts a command other than the tree's dump.
const char* CommandName(unsigned command)
{
    return command & Messages ? "--messages" : command & Act ? "--act" : command & Serve ? "--serve" : "--capture";
}

// One option of the command line: its name, whether a value follows it (as
// the next argument or after "="), the commands it goes with, and what it
// sets. A new option is one more row of Rules below.
// What an option's rule gives back: nothing, or why the command line is
// not one this program takes.
using Parsed = std::optional<UsageError>;

struct Rule {
    std::wstring_view name;
    bool takesValue;
    unsigned commands;
    Parsed (*apply)(Options& options, const std::wstring& value);
    bool repeats = false; // may be given more than once
    // The value may be left out (then the option is given an empty one).
    bool valueMayLack = false;
};

// The one of --children, --thread and --program that the log is given.
std::optional<UsageError> OneMessageScope(Options& options, MessageRecord::Scope scope)
{
    if (options.messageScope != MessageRecord::kScopeWindow)
        return UsageError{"--children, --thread and --program cannot be used together"};
    options.messageScope = scope;
    return std::nullopt;
}

// A whole number from 1 to `limit`.
std::optional<unsigned long> Count(std::wstring_view text, unsigned long limit)
{
    const auto value = HandleNumber::ParseDecimal(text, limit);
    if (!value || *value < 1)
        return std::nullopt;
    return static_cast<unsigned long>(*value);
}

std::optional<UsageError> OneScope(const Options& options, std::wstring_view name)
{
    if (options.find)
        return UsageError{"--find cannot be used with --window or --at"};
    if (options.scope != Options::Scope::Desktop)
        return UsageError{"--window and --at cannot be used together (" + Utf8(name) + ")"};
    if (options.byProgram)
        return UsageError{"--by-program cannot be used with " + Utf8(name)};
    return std::nullopt;
}

// The words of --only or --except, each a group or a message's name.
std::optional<UsageError> Choose(std::vector<std::string>& words, std::wstring_view name, const std::wstring& value)
{
    const std::vector<std::string> given = MessageFilter::Words(Utf8(value));
    if (given.empty())
        return UsageError{Utf8(name) + " needs groups or message names, apart by commas"};
    MessageFilter::Choice asked;
    asked.only = given;
    if (auto unknown = MessageFilter::Unknown(asked))
        return UsageError{Utf8(name) + " " + Utf8(value) + ": " + *unknown +
                          " is neither a group nor a message's name"};
    words.insert(words.end(), given.begin(), given.end());
    return std::nullopt;
}

const Rule Rules[] = {
    {L"--window", true, Tree | Act | Capture,
     [](Options& options, const std::wstring& value) -> Parsed {
         if (auto both = OneScope(options, L"--window"))
             return both;
         const auto handle = ParseHandle(value);
         if (!handle)
             return UsageError{"--window " + Utf8(value) + ": not a window handle"};
         options.scope = Options::Scope::Window;
         options.window = reinterpret_cast<HWND>(*handle);
         return std::nullopt;
     }},
    {L"--at", true, Tree | Capture,
     [](Options& options, const std::wstring& value) -> Parsed {
         if (auto both = OneScope(options, L"--at"))
             return both;
         const auto point = ParsePoint(value);
         if (!point)
             return UsageError{"--at " + Utf8(value) + ": not a screen point X,Y"};
         options.scope = Options::Scope::At;
         options.at = *point;
         return std::nullopt;
     }},
    {L"--find", true, Tree | Act | Capture,
     [](Options& options, const std::wstring& value) -> Parsed {
         if (value.empty())
             return UsageError{"--find needs a text"};
         if (options.scope != Options::Scope::Desktop)
             return UsageError{"--find cannot be used with --window or --at"};
         options.find = value;
         return std::nullopt;
     }},
    {L"--by-program", false, Tree,
     [](Options& options, const std::wstring&) -> Parsed {
         if (options.scope != Options::Scope::Desktop)
             return UsageError{"--by-program cannot be used with --window or --at"};
         options.byProgram = true;
         return std::nullopt;
     }},
    {L"--pid", true, Tree | Messages,
     [](Options& options, const std::wstring& value) -> Parsed {
         const auto id = HandleNumber::ParseDecimal(value, std::numeric_limits<DWORD>::max());
         if (!id || *id <= 0)
             return UsageError{"--pid " + Utf8(value) + ": not a process id"};
         options.processId = static_cast<DWORD>(*id);
         return std::nullopt;
     }},
    {L"--max", true, Tree | Messages,
     [](Options& options, const std::wstring& value) -> Parsed {
         options.max = Count(value, 1ul << 24);
         if (!options.max)
             return UsageError{"--max " + Utf8(value) + ": not a number from 1 to 16777216"};
         return std::nullopt;
     }},
    {L"--depth", true, Tree,
     [](Options& options, const std::wstring& value) -> Parsed {
         const auto depth = HandleNumber::ParseDecimal(value, 1ul << 16);
         if (!depth || *depth < 0)
             return UsageError{"--depth " + Utf8(value) + ": not a depth from 0 to 65536"};
         options.depth = static_cast<unsigned long>(*depth);
         return std::nullopt;
     }},
    {L"--max-nodes", true, Tree,
     [](Options& options, const std::wstring& value) -> Parsed {
         options.maxNodes = Count(value, 1ul << 24);
         if (!options.maxNodes)
             return UsageError{"--max-nodes " + Utf8(value) + ": not a number from 1 to 16777216"};
         return std::nullopt;
     }},
    {L"--json", false, Tree | Messages | Act | Capture,
     [](Options& options, const std::wstring&) -> Parsed {
         options.json = true;
         return std::nullopt;
     }},
    {L"--details", false, Tree,
     [](Options& options, const std::wstring&) -> Parsed {
         options.details = true;
         return std::nullopt;
     }},
    {L"--output", true, Tree | Messages | Act | Capture,
     [](Options& options, const std::wstring& value) -> Parsed {
         if (value.empty())
             return UsageError{"--output needs a file name"};
         options.output = value;
         return std::nullopt;
     }},
    {L"--help", false, Tree,
     [](Options& options, const std::wstring&) -> Parsed {
         options.help = true;
         return std::nullopt;
     }},
    {L"--version", false, Tree,
     [](Options& options, const std::wstring&) -> Parsed {
         options.version = true;
         return std::nullopt;
     }},
    {L"--messages", true, Messages,
     [](Options& options, const std::wstring& value) -> Parsed {
         // Without a handle: the program of --pid.
         if (value.empty()) {
             options.messages = nullptr;
             return std::nullopt;
         }
         const auto handle = ParseHandle(value);
         if (!handle)
             return UsageError{"--messages " + Utf8(value) + ": not a window handle"};
         options.messages = reinterpret_cast<HWND>(*handle);
         return std::nullopt;
     },
     false, true},
    {L"--children", false, Messages,
     [](Options& options, const std::wstring&) -> Parsed {
         return OneMessageScope(options, MessageRecord::kScopeChildren);
     }},
    {L"--thread", false, Messages,
     [](Options& options, const std::wstring&) -> Parsed {
         return OneMessageScope(options, MessageRecord::kScopeThread);
     }},
    {L"--program", false, Messages,
     [](Options& options, const std::wstring&) -> Parsed {
         return OneMessageScope(options, MessageRecord::kScopeProgram);
     }},
    {L"--seconds", true, Messages,
     [](Options& options, const std::wstring& value) -> Parsed {
         options.seconds = Count(value, 86400ul * 366);
         if (!options.seconds)
             return UsageError{"--seconds " + Utf8(value) + ": not a number of seconds from 1 on"};
         return std::nullopt;
     }},
    {L"--ring", true, Messages,
     [](Options& options, const std::wstring& value) -> Parsed {
         const auto records = Count(value, 1ul << 24);
         if (!records || *records < 2)
             return UsageError{"--ring " + Utf8(value) + ": not a number of records from 2 to 16777216"};
         options.ring = static_cast<std::uint32_t>(*records);
         return std::nullopt;
     }},
    {L"--only", true, Messages,
     [](Options& options, const std::wstring& value) -> Parsed {
         return Choose(options.choice.only, L"--only", value);
     }},
    {L"--except", true, Messages,
     [](Options& options, const std::wstring& value) -> Parsed {
         return Choose(options.choice.except, L"--except", value);
     }},
    {L"--counts", false, Messages,
     [](Options& options, const std::wstring&) -> Parsed {
         options.counts = true;
         return std::nullopt;
     }},
    {L"--act", true, Act,
     [](Options& options, const std::wstring& value) -> Parsed {
         auto action = WindowActions::Parse(value);
         if (auto* why = std::get_if<std::string>(&action))
             return UsageError{"--act " + Utf8(value) + ": " + *why};
         options.actions.push_back(std::get<WindowActions::Action>(std::move(action)));
         return std::nullopt;
     },
     true},
    {L"--all", false, Act,
     [](Options& options, const std::wstring&) -> Parsed {
         options.all = true;
         return std::nullopt;
     }},
    {L"--serve", false, Serve,
     [](Options& options, const std::wstring&) -> Parsed {
         options.serve = true;
         return std::nullopt;
     }},
    {L"--read-only", false, Serve,
     [](Options& options, const std::wstring&) -> Parsed {
         options.readOnly = true;
         return std::nullopt;
     }},
    {L"--capture", false, Capture,
     [](Options& options, const std::wstring&) -> Parsed {
         options.capture = true;
         return std::nullopt;
     }},
    {L"--client", false, Capture,
     [](Options& options, const std::wstring&) -> Parsed {
         options.client = true;
         return std::nullopt;
     }},
};

// The short forms that Windows users type for help.
const std::pair<std::wstring_view, std::wstring_view> Aliases[] = {{L"-h", L"--help"}, {L"/?", L"--help"}};

} // namespace

std::variant<Options, UsageError> ParseCommandLine(const std::vector<std::wstring>& args)
{
    Options options;
    std::vector<const Rule*> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        std::wstring_view name = args[i];
        for (const auto& [alias, full] : Aliases)
            if (name == alias)
                name = full;
        // "--name=value": the value is the rest of the argument, even empty.
        std::optional<std::wstring> value;
        if (const size_t equals = name.find(L'='); name.starts_with(L"--") && equals != std::wstring_view::npos) {
            value = std::wstring(name.substr(equals + 1));
            name = name.substr(0, equals);
        }
        const Rule* rule = nullptr;
        for (const Rule& candidate : Rules)
            if (candidate.name == name)
                rule = &candidate;
        if (!rule) {
            if (name.size() > 1 && (name[0] == L'-' || name[0] == L'/'))
                return UsageError{"unknown option " + Utf8(name)};
            return UsageError{"unexpected argument " + Utf8(name)};
        }
        for (const Rule* earlier : seen)
            if (earlier == rule && !rule->repeats)
                return UsageError{Utf8(rule->name) + " is given more than once"};
        seen.push_back(rule);
        if (!rule->takesValue && value)
            return UsageError{Utf8(rule->name) + " takes no value"};
        // A value that begins with "--" is the next option: the value is missing.
        if (rule->takesValue && !value) {
            if (i + 1 < args.size() && !args[i + 1].starts_with(L"--"))
                value = args[++i];
            else if (!rule->valueMayLack)
                return UsageError{Utf8(rule->name) + " needs a value"};
        }
        if (auto error = rule->apply(options, value ? *value : std::wstring()))
            return *error;
    }
    // The message log, acting on windows, a window's picture, the server and
    // the tree's dump are five commands: an option of one does not go with
    // another.
    if (options.messages && !options.actions.empty())
        return UsageError{"--act cannot be used with --messages"};
    if (options.serve && (options.messages || !options.actions.empty() || options.capture))
        return UsageError{std::string(options.messages  ? "--messages"
                                      : options.capture ? "--capture"
                                                        : "--act") +
                          " cannot be used with --serve"};
    if (options.capture && (options.messages || !options.actions.empty()))
        return UsageError{std::string("--capture cannot be used with ") + (options.messages ? "--messages" : "--act")};
    const unsigned command = options.serve              ? Serve
                             : options.messages         ? Messages
                             : !options.actions.empty() ? Act
                             : options.capture          ? Capture
                                                        : Tree;
    for (const Rule* rule : seen) {
        if (rule->commands & command)
            continue;
        if (command != Tree)
            return UsageError{Utf8(rule->name) + " cannot be used with " + CommandName(command)};
        return UsageError{Utf8(rule->name) + " goes only with " + CommandName(rule->commands)};
    }
    if (command == Capture) {
        if (options.scope == Options::Scope::Desktop && !options.find)
            return UsageError{"--capture needs --window HWND, --find TEXT or --at X,Y"};
        if (!options.output)
            return UsageError{"--capture needs --output FILE.png (or --output - for standard output)"};
        if (options.json && *options.output == kStandardOutput)
            return UsageError{"--json cannot be used with --output -: the picture goes to standard output"};
    }
    if (options.max && command == Tree && !options.find)
        return UsageError{"--max goes only with --find or --messages"};
    if (command == Act && options.scope != Options::Scope::Window && !options.find)
        return UsageError{"--act needs --window HWND or --find TEXT"};
    if (options.all && !options.find)
        return UsageError{"--all goes only with --act and --find"};
    if (command == Messages) {
        if (options.processId) {
            if (*options.messages)
                return UsageError{"--pid cannot be used with --messages HWND: the window names its program"};
            if (options.messageScope == MessageRecord::kScopeChildren ||
                options.messageScope == MessageRecord::kScopeThread)
                return UsageError{
                    std::string(options.messageScope == MessageRecord::kScopeThread ? "--thread" : "--children") +
                    " needs --messages HWND: --pid logs the whole program"};
            options.messageScope = MessageRecord::kScopeProgram;
        } else if (!*options.messages) {
            return UsageError{"--messages needs a window handle, or --pid N"};
        }
    } else if (options.processId && !options.byProgram) {
        return UsageError{"--pid goes only with --by-program or --messages"};
    }
    return options;
}

} // namespace Dump
