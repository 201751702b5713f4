#include "dump/Tools.h"

#include "base/Text.h"
#include "core/HandleNumber.h"
#include "core/MessageFilter.h"
#include "core/WindowFacts.h"
#include "core/WindowText.h"
#include "core/WindowActions.h"
#include "dump/ActCommand.h"
#include "dump/CaptureCommand.h"
#include "dump/CommandLine.h"
#include "dump/Dump.h"
#include "dump/MessageCommand.h"
#include "dump/Report.h"
#include "dump/TreeWriter.h"

#include <windows.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <variant>

namespace Dump::Tools {

namespace {

// The longest a tool may wait (messages, wait): the server answers in
// order, so every later request waits as long.
constexpr long long kMostSeconds = 300;

// A text content is the command line's lines without the last line end.
std::string WithoutLineEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// How the command line says that it could not: its line, without the line end.
Answer Failure(const Outcome& outcome)
{
    return {true, WithoutLineEnd(outcome.errors), {}};
}

Json Parsed(const std::string& document)
{
    return Json::parse(document);
}

// A window argument, already checked: a number, or a text as --window takes it.
HWND WindowOf(const Json& value)
{
    if (value.is_number_integer())
        return reinterpret_cast<HWND>(static_cast<std::intptr_t>(value.get<long long>()));
    const auto handle = HandleNumber::ParseHandle(base::ToWide(base::Text(value.get<std::string>(), CP_UTF8)));
    return reinterpret_cast<HWND>(*handle);
}

// The window a window argument names, as the window manager gives it; or
// the command line's words when it names none.
std::variant<HWND, Answer> NamedWindow(const Json& value)
{
    const HWND asked = WindowOf(value);
    if (const HWND window = WindowFacts::WindowHandle(asked))
        return window;
    return Failure(NotAWindow(asked));
}

std::wstring TextOf(const Json& value)
{
    return base::ToWide(base::Text(value.get<std::string>(), CP_UTF8));
}

unsigned long WholeOf(const Json& value)
{
    return static_cast<unsigned long>(value.get<long long>());
}

std::optional<unsigned long> OptionalWhole(const Json& arguments, const char* name)
{
    if (!arguments.contains(name))
        return std::nullopt;
    return WholeOf(arguments.at(name));
}

// A tree question, in both forms from one walk.
Answer TreeAnswer(const Options& options)
{
    auto answered = AnswerTree(options);
    if (auto* failed = std::get_if<Outcome>(&answered))
        return Failure(*failed);
    auto& forms = std::get<TreeForms>(answered);
    return {false, std::move(forms.text), Parsed(forms.json)};
}

Answer AnswerTreeTool(const Json& arguments, const Context&)
{
    Options options;
    if (arguments.contains("window")) {
        options.scope = Options::Scope::Window;
        options.window = WindowOf(arguments.at("window"));
    }
    options.depth = OptionalWhole(arguments, "depth");
    options.maxNodes = OptionalWhole(arguments, "maxNodes");
    return TreeAnswer(options);
}

Answer AnswerDetails(const Json& arguments, const Context&)
{
    const auto named = NamedWindow(arguments.at("window"));
    if (const auto* refused = std::get_if<Answer>(&named))
        return *refused;
    const HWND window = std::get<HWND>(named);
    // One step: a program that does not answer costs it one wait at most.
    WindowText::WaitScope scope;
    const WindowFacts::Facts facts = WindowFacts::Gather(window);
    if (!facts.exists)
        return Failure(NotAWindow(window));
    Json structured;
    structured["handle"] = static_cast<long long>(reinterpret_cast<std::intptr_t>(window));
    structured["details"] = Parsed(DetailsJson(facts));
    return {false, FactLines(facts, 0), std::move(structured)};
}

Answer AnswerFind(const Json& arguments, const Context&)
{
    Options options;
    options.find = TextOf(arguments.at("query"));
    options.max = OptionalWhole(arguments, "max");
    return TreeAnswer(options);
}

Answer AnswerAt(const Json& arguments, const Context&)
{
    Options options;
    options.scope = Options::Scope::At;
    options.at = {static_cast<LONG>(arguments.at("x").get<long long>()),
                  static_cast<LONG>(arguments.at("y").get<long long>())};
    return TreeAnswer(options);
}

Answer AnswerByProgram(const Json& arguments, const Context&)
{
    Options options;
    options.byProgram = true;
    if (arguments.contains("pid"))
        options.processId = static_cast<DWORD>(arguments.at("pid").get<long long>());
    return TreeAnswer(options);
}

// The log's window and scope, as --messages, --children, --thread,
// --program and --pid take them; or why they do not go together.
std::optional<Answer> MessageScope(const Json& arguments, Options& options)
{
    const bool pid = arguments.contains("pid");
    if (pid == arguments.contains("window"))
        return Failure(Failed(pid ? "give window or pid, not both: the window names its program"
                                  : "give the window whose messages to log, or pid for a whole program"));
    int scopes = 0;
    for (const auto& [name, scope] :
         {std::pair{"children", MessageRecord::kScopeChildren}, std::pair{"thread", MessageRecord::kScopeThread},
          std::pair{"program", MessageRecord::kScopeProgram}}) {
        if (!arguments.value(name, false))
            continue;
        ++scopes;
        options.messageScope = scope;
    }
    if (scopes > 1)
        return Failure(Failed("children, thread and program cannot be used together"));
    if (pid) {
        if (options.messageScope != MessageRecord::kScopeWindow && options.messageScope != MessageRecord::kScopeProgram)
            return Failure(Failed("pid logs the whole program: children and thread need a window"));
        options.messages = nullptr;
        options.processId = static_cast<DWORD>(arguments.at("pid").get<long long>());
        options.messageScope = MessageRecord::kScopeProgram;
    } else {
        options.messages = WindowOf(arguments.at("window"));
    }
    return std::nullopt;
}

// A log's default length: an answer holds the whole log.
constexpr long long kDefaultMessages = 1000;

Answer AnswerMessages(const Json& arguments, const Context& context)
{
    Options options;
    if (auto scope = MessageScope(arguments, options))
        return std::move(*scope);
    options.seconds = WholeOf(arguments.at("seconds"));
    options.max = OptionalWhole(arguments, "max").value_or(kDefaultMessages);
    // The groups and names kept and left out, as --only and --except.
    if (arguments.contains("only"))
        options.choice.only = MessageFilter::Words(arguments.at("only").get<std::string>());
    if (arguments.contains("except"))
        options.choice.except = MessageFilter::Words(arguments.at("except").get<std::string>());
    if (auto unknown = MessageFilter::Unknown(options.choice))
        return Failure(Failed(*unknown + " is neither a group of messages nor a message's name"));
    options.counts = arguments.value("counts", false);
    std::string text;
    Json records = Json::array();
    const LogSink sink{
        [&](const MessageRecord::Record& record, double ms, const std::string& name) {
            text += MessageLine(record, ms, name, false);
            records.push_back(Parsed(MessageLine(record, ms, name, true)));
        },
        [] { return true; },
    };
    auto logged = RunLog(options, sink, {context.interrupted, nullptr});
    if (auto* refused = std::get_if<Outcome>(&logged))
        return Failure(*refused);
    const LogEnd& end = std::get<LogEnd>(logged);
    text += EndLine(end, false);
    Json structured;
    structured["records"] = std::move(records);
    structured["count"] = end.count;
    structured["dropped"] = end.dropped;
    // As the end line of --json carries them.
    const Json endLine = Parsed(EndLine(end, true));
    for (const char* key : {"leftOut", "threadsNotLogged", "counts"})
        if (endLine.contains(key))
            structured[key] = endLine.at(key);
    return {false, std::move(text), std::move(structured)};
}

Answer AnswerWait(const Json& arguments, const Context& context)
{
    Options options;
    options.find = TextOf(arguments.at("query"));
    options.max = 1;
    const unsigned long seconds = WholeOf(arguments.at("seconds"));
    // Asked again every 100 ms: each look is one step of its own, as a
    // find on the command line is.
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        auto answered = AnswerTree(options);
        if (auto* forms = std::get_if<TreeForms>(&answered))
            return {false, std::move(forms->text), Parsed(forms->json)};
        if (GetTickCount64() - start >= seconds * 1000ull || (context.interrupted && context.interrupted()))
            return Failure(Failed("no window matches " + arguments.at("query").get<std::string>() + " within " +
                                  std::to_string(seconds) + (seconds == 1 ? " second" : " seconds")));
        Sleep(100);
    }
}

// The server's session: the changes made through it, each undone at most
// once, newest first, as the window program's are.
WindowActions::History& Session()
{
    static WindowActions::History history;
    return history;
}

// An action's answer: its line and its JSON line, as --act writes them; a
// tool error, in --act's words on standard error, when it was not done
// (its JSON line still the structured content's, with what landed).
Answer ActAnswer(HWND window, const WindowActions::Action& action, const WindowActions::Outcome& outcome)
{
    const bool done = outcome.Done();
    return {!done,
            WithoutLineEnd(done ? ActLine(window, action, outcome, false) : NotDoneLine(window, action, outcome)),
            Parsed(ActLine(window, action, outcome, true))};
}

Answer AnswerAct(const Json& arguments, const Context&)
{
    const std::string value = arguments.at("action").get<std::string>();
    auto parsed = WindowActions::Parse(base::ToWide(base::Text(value, CP_UTF8)));
    if (auto* why = std::get_if<std::string>(&parsed))
        return Failure(Failed("--act " + value + ": " + *why));
    const auto named = NamedWindow(arguments.at("window"));
    if (const auto* refused = std::get_if<Answer>(&named))
        return *refused;
    const HWND window = std::get<HWND>(named);
    const WindowActions::Action& action = std::get<WindowActions::Action>(parsed);
    // Reading the facts before and after is one step, as on the command line.
    WindowText::WaitScope scope;
    const WindowActions::Outcome outcome = WindowActions::Apply(window, action);
    Session().Add(window, action, outcome);
    return ActAnswer(window, action, outcome);
}

Answer AnswerUndo(const Json&, const Context&)
{
    const WindowActions::History::Entry* last = Session().Last();
    if (!last)
        return Failure(Failed("nothing to undo"));
    const HWND window = last->window;
    const WindowActions::Action undo = last->undo;
    WindowText::WaitScope scope;
    const WindowActions::Outcome outcome = Session().UndoLast();
    if (outcome.error == WindowActions::kWindowGone)
        return Failure(
            Failed(WindowTree::HandleText(window) + " " + WindowActions::Asked(undo) + ": " + outcome.error));
    return ActAnswer(window, undo, outcome);
}

Answer AnswerChanges(const Json&, const Context&)
{
    std::string text;
    Json changes = Json::array();
    for (const WindowActions::History::Entry& entry : Session().Recent(10)) {
        const std::string undo = WindowActions::Asked(entry.undo);
        text += WindowTree::HandleText(entry.window) + "\t" + entry.asked + "\tundo: " + undo + "\n";
        Json change;
        change["window"] = static_cast<long long>(reinterpret_cast<std::intptr_t>(entry.window));
        change["action"] = entry.asked;
        change["undo"] = undo;
        changes.push_back(std::move(change));
    }
    Json structured;
    structured["changes"] = std::move(changes);
    return {false, WithoutLineEnd(std::move(text)), std::move(structured)};
}

Answer AnswerCapture(const Json& arguments, const Context&)
{
    const auto named = NamedWindow(arguments.at("window"));
    if (const auto* refused = std::get_if<Answer>(&named))
        return *refused;
    const HWND window = std::get<HWND>(named);
    WindowText::WaitScope scope;
    auto captured = Capture(window, arguments.value("client", false));
    if (auto* refused = std::get_if<Outcome>(&captured))
        return Failure(*refused);
    Captured& picture = std::get<Captured>(captured);
    return {false, WithoutLineEnd(picture.jsonLine), Parsed(picture.jsonLine), std::move(picture.png)};
}

constexpr const char* kWindowWords =
    "The window: its handle as a number (as the JSON's \"handle\"), or as a text in the forms "
    "wintree-dump --window takes (\"0x2005A\", \"$0002005A\", \"131162\").";
// The log's window, which pid may stand for.
constexpr const char* kLoggedWindowWords =
    "The window to log (or pid instead): its handle as a number (as the JSON's \"handle\"), or as a text in the "
    "forms wintree-dump --window takes (\"0x2005A\", \"$0002005A\", \"131162\").";

const Argument kTreeArguments[] = {
    {.name = "window",
     .type = Type::Window,
     .description = "A window whose root's tree is wanted, the window marked as the target and its rows after "
                    "the tree (as wintree-dump --window). Without it: every root that \"EnumMostTop\" lists, "
                    "each with its whole subtree."},
    {.name = "depth",
     .type = Type::Whole,
     .description = "The nodes down to this depth alone (a root is at 0).",
     .least = 0,
     .most = 1 << 16},
    {.name = "maxNodes",
     .type = Type::Whole,
     .description = "This many nodes at most; \"leftOut\" counts the others.",
     .least = 1,
     .most = 1 << 24},
};

const Argument kDetailsArguments[] = {
    {.name = "window", .type = Type::Window, .description = kWindowWords, .required = true},
};

const Argument kFindArguments[] = {
    {.name = "query",
     .type = Type::Text,
     .description = "Part of a class name, a window's text or its program's file name (any case), a handle, "
                    "or #ID for a control ID.",
     .required = true},
    {.name = "max",
     .type = Type::Whole,
     .description = "The first this many matches alone.",
     .least = 1,
     .most = 1 << 24},
};

const Argument kAtArguments[] = {
    {.name = "x",
     .type = Type::Whole,
     .description = "The screen point's x, in physical pixels.",
     .required = true,
     .least = std::numeric_limits<LONG>::min(),
     .most = std::numeric_limits<LONG>::max()},
    {.name = "y",
     .type = Type::Whole,
     .description = "The screen point's y, in physical pixels.",
     .required = true,
     .least = std::numeric_limits<LONG>::min(),
     .most = std::numeric_limits<LONG>::max()},
};

const Argument kByProgramArguments[] = {
    {.name = "pid",
     .type = Type::Whole,
     .description = "The process whose windows alone are wanted.",
     .least = 0,
     .most = std::numeric_limits<DWORD>::max()},
};

const Argument kMessagesArguments[] = {
    {.name = "window", .type = Type::Window, .description = kLoggedWindowWords},
    {.name = "seconds",
     .type = Type::Whole,
     .description = "How long to log (the answer comes at its end).",
     .required = true,
     .least = 1,
     .most = kMostSeconds},
    {.name = "children",
     .type = Type::YesNo,
     .description = "The window's descendants' messages too (those of its thread)."},
    {.name = "thread", .type = Type::YesNo, .description = "The messages of every window of the window's thread."},
    {.name = "program",
     .type = Type::YesNo,
     .description = "The messages of every window of the window's program: each of its threads that has "
                    "windows, and each that makes its first window while the log runs."},
    {.name = "pid",
     .type = Type::Whole,
     .description = "Instead of window: the messages of every window of the program of this process.",
     .least = 1,
     .most = std::numeric_limits<DWORD>::max()},
    {.name = "max",
     .type = Type::Whole,
     .description = "End after this many messages (1000 when not given).",
     .least = 1,
     .most = 100000},
    {.name = "only",
     .type = Type::Text,
     .description = "Groups and message names to keep alone, apart by commas, as wintree-dump --only takes them "
                    "(mouse, keyboard, nonclient, paint, focus, size, creation, menu, scroll, timer, clipboard, dde, "
                    "ime, dialog, edit, button, static, listbox, combobox, scrollbar, listview, treeview, header, tab, "
                    "toolbar, statusbar, progress, trackbar, updown, user, app, registered, other; WM_TIMER...)."},
    {.name = "except",
     .type = Type::Text,
     .description = "Groups and message names to leave out, apart by commas, as wintree-dump --except takes them; "
                    "\"leftOut\" counts them."},
    {.name = "counts",
     .type = Type::YesNo,
     .description = "A count per message name, logged and left out (\"counts\"), as wintree-dump --counts."},
};

const Argument kWaitArguments[] = {
    {.name = "query", .type = Type::Text, .description = "What to wait for, as find takes it.", .required = true},
    {.name = "seconds",
     .type = Type::Whole,
     .description = "How long to wait at most.",
     .required = true,
     .least = 1,
     .most = kMostSeconds},
};

const Argument kActArguments[] = {
    {.name = "window", .type = Type::Window, .description = kWindowWords, .required = true},
    {.name = "action",
     .type = Type::Text,
     .description = "One action as wintree-dump --act takes it: front, show, hide, minimize, maximize, restore, "
                    "enable, disable, topmost, notopmost, close, text=TEXT, move=X,Y[,W,H], style=..., "
                    "exstyle=..., behind=HWND.",
     .required = true},
};

const Argument kCaptureArguments[] = {
    {.name = "window", .type = Type::Window, .description = kWindowWords, .required = true},
    {.name = "client", .type = Type::YesNo, .description = "The client area alone, without the frame."},
};

// The tools that change windows (act, undo) have `changes` set, so that
// --read-only leaves them out.
const Tool kTools[] = {
    {.name = "tree",
     .title = "Window tree",
     .description = "The window tree as wintree shows it: every root that \"EnumMostTop\" lists with its subtree, "
                    "or the tree of a window's root with the window's class and window rows. structuredContent is "
                    "what wintree-dump --json writes for the same question.",
     .arguments = kTreeArguments,
     .answer = AnswerTreeTool},
    {.name = "details",
     .title = "Window details",
     .description = "Every fact of a window, as the properties window shows them: rectangles, state, styles by "
                    "name, relations, process, DPI, window properties, class. structuredContent's \"details\" is "
                    "the window's \"details\" in wintree-dump --window HWND --details --json.",
     .arguments = kDetailsArguments,
     .answer = AnswerDetails},
    {.name = "find",
     .title = "Find windows",
     .description = "The windows that a text finds, each under its ancestors from its root, as wintree-dump --find; "
                    "a tool error when none matches.",
     .arguments = kFindArguments,
     .answer = AnswerFind},
    {.name = "at",
     .title = "Window at a point",
     .description = "The tree of the window under a screen point, the window marked as the target, as "
                    "wintree-dump --at X,Y.",
     .arguments = kAtArguments,
     .answer = AnswerAt},
    {.name = "by_program",
     .title = "Windows by program",
     .description = "Every top-level window under its program and thread, message-only windows too, each with its "
                    "subtree, as wintree-dump --by-program [--pid N].",
     .arguments = kByProgramArguments,
     .answer = AnswerByProgram},
    {.name = "messages",
     .title = "Log messages",
     .description = "The messages a window is sent and posted during the given seconds, as wintree-dump --messages "
                    "--json writes them, with how many were taken and dropped. The server answers nothing else "
                    "meanwhile.",
     .arguments = kMessagesArguments,
     .answer = AnswerMessages},
    {.name = "wait",
     .title = "Wait for a window",
     .description = "The first window that the query finds, as soon as one exists (as find with max 1), or a tool "
                    "error when none came within the seconds.",
     .arguments = kWaitArguments,
     .answer = AnswerWait},
    {.name = "act",
     .title = "Act on a window",
     .description = "One action on a window, as wintree-dump --window HWND --act ACTION: structuredContent is its "
                    "--json line (\"outcome\" done, pending or failed; what changed, before and after; the "
                    "action that undoes it). Kept for undo in this server's session. A tool error when it was not "
                    "done.",
     .arguments = kActArguments,
     .changes = true,
     .destructive = true, // close
     .answer = AnswerAct},
    {.name = "undo",
     .title = "Undo the newest change",
     .description = "Undoes the newest change this server's session made, on the window it changed only; "
                    "structuredContent is the undo's line as act gives it.",
     .changes = true,
     .answer = AnswerUndo},
    {.name = "changes",
     .title = "Changes of the session",
     .description = "The last ten changes this server's session made whose windows are still there, newest "
                    "first, each with the action that undoes it.",
     .answer = AnswerChanges},
    {.name = "capture",
     .title = "A window's picture",
     .description = "The window's picture as PNG (an image content), whole or its client area, as wintree-dump "
                    "--capture takes it; structuredContent is the line --capture --json writes (rectangle, size, "
                    "source \"window\" or \"screen\").",
     .arguments = kCaptureArguments,
     .answer = AnswerCapture},
};

const char* TypeName(Type type)
{
    switch (type) {
    case Type::Whole:
        return "integer";
    case Type::Text:
        return "string";
    case Type::YesNo:
        return "boolean";
    case Type::Window:
        break;
    }
    return "string";
}

// Why `value` does not fit `argument`; empty when it does.
std::optional<std::string> Misfits(const Argument& argument, const Json& value)
{
    switch (argument.type) {
    case Type::Window:
        if (value.is_number_integer()) {
            // A handle is a number of the program's pointer width, as the JSON's "handle" writes it.
            constexpr auto most = std::numeric_limits<std::intptr_t>::max();
            constexpr auto least = std::numeric_limits<std::intptr_t>::min();
            const bool fits = value.is_number_unsigned()
                                  ? value.get<unsigned long long>() <= static_cast<unsigned long long>(most)
                                  : value.get<long long>() >= least && value.get<long long>() <= most;
            if (!fits)
                return "not a window handle: " + value.dump();
            return std::nullopt;
        }
        if (value.is_string() && HandleNumber::ParseHandle(base::ToWide(base::Text(value.get<std::string>(), CP_UTF8))))
            return std::nullopt;
        return value.is_string() ? "not a window handle: " + value.get<std::string>()
                                 : std::string("not a window handle (a number, or a text as --window takes it)");
    case Type::Whole: {
        if (!value.is_number_integer())
            return "not a whole number";
        const bool above = value.is_number_unsigned()
                               ? value.get<unsigned long long>() > static_cast<unsigned long long>(argument.most)
                               : value.get<long long>() > argument.most;
        if (above || (!value.is_number_unsigned() && value.get<long long>() < argument.least))
            return "not a whole number from " + std::to_string(argument.least) + " to " + std::to_string(argument.most);
        return std::nullopt;
    }
    case Type::Text:
        if (!value.is_string())
            return "not a text";
        if (value.get<std::string>().empty())
            return "an empty text";
        return std::nullopt;
    case Type::YesNo:
        if (!value.is_boolean())
            return "not true or false";
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::span<const Tool> Table()
{
    return kTools;
}

Json Listing(const Tool& tool)
{
    Json properties = Json::object();
    Json required = Json::array();
    for (const Argument& argument : tool.arguments) {
        Json property;
        if (argument.type == Type::Window)
            property["type"] = Json::array({"integer", "string"});
        else
            property["type"] = TypeName(argument.type);
        property["description"] = argument.description;
        if (argument.type == Type::Whole) {
            property["minimum"] = argument.least;
            property["maximum"] = argument.most;
        }
        properties[argument.name] = std::move(property);
        if (argument.required)
            required.push_back(argument.name);
    }
    Json schema;
    schema["type"] = "object";
    schema["properties"] = std::move(properties);
    if (!required.empty())
        schema["required"] = std::move(required);
    schema["additionalProperties"] = false;
    Json annotations;
    annotations["title"] = tool.title;
    annotations["readOnlyHint"] = !tool.changes;
    if (tool.changes)
        annotations["destructiveHint"] = tool.destructive;
    annotations["openWorldHint"] = false;
    Json entry;
    entry["name"] = tool.name;
    entry["title"] = tool.title;
    entry["description"] = tool.description;
    entry["inputSchema"] = std::move(schema);
    entry["annotations"] = std::move(annotations);
    return entry;
}

std::optional<Misfit> Check(const Tool& tool, const Json& arguments)
{
    for (const auto& [name, value] : arguments.items()) {
        bool known = false;
        for (const Argument& argument : tool.arguments)
            known = known || name == argument.name;
        if (!known)
            return Misfit{name, name + ": not an argument of " + tool.name};
    }
    for (const Argument& argument : tool.arguments) {
        if (!arguments.contains(argument.name)) {
            if (argument.required)
                return Misfit{argument.name, std::string(argument.name) + ": missing"};
            continue;
        }
        if (auto why = Misfits(argument, arguments.at(argument.name)))
            return Misfit{argument.name, std::string(argument.name) + ": " + *why};
    }
    return std::nullopt;
}

} // namespace Dump::Tools
