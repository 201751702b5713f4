#include "dump/ActCommand.h"

#include "base/Error.h"
#include "base/Json.h"
#include "base/Text.h"
#include "base/WholeFile.h"
#include "core/Outline.h"
#include "core/WindowActions.h"
#include "core/WindowFacts.h"
#include "core/WindowTree.h"
#include "dump/Report.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Dump {

namespace {

using base::Utf8;

// A text of the text form on its line: control characters escaped as the
// tree's text is.
std::string OnOneLine(std::wstring_view text)
{
    return Utf8(Outline::Escape(text));
}

std::string OnOneLine(const std::string& utf8)
{
    return OnOneLine(base::ToWide(base::Text(utf8, CP_UTF8)));
}

// One window and one action: "HANDLE<TAB>ACTION<TAB>fact: before -> after...
// <TAB>undo: ACTION" when done; "...<TAB>pending: why" or "...<TAB>failed:
// why", with what landed when something did.
std::string TextLine(HWND wnd, const std::string& asked, const WindowActions::Outcome& outcome)
{
    std::string line = WindowTree::HandleText(wnd) + "\t" + OnOneLine(asked);
    if (!outcome.Done())
        line += std::string("\t") + WindowActions::ResultWord(outcome.result) + ": " + outcome.error;
    for (const WindowActions::Change& change : outcome.changes)
        line += "\t" + change.fact + ": " + OnOneLine(change.before) + " -> " + OnOneLine(change.after);
    if (outcome.undo)
        line += "\tundo: " + OnOneLine(WindowActions::Asked(*outcome.undo));
    return line + "\n";
}

std::string JsonLine(HWND wnd, const std::string& asked, const WindowActions::Outcome& outcome)
{
    const bool landed = !outcome.changes.empty();
    std::string line;
    base::JsonWriter json(line);
    // What landed, by fact: before or after.
    const auto facts = [&](bool after) {
        if (!landed) {
            json.Null();
            return;
        }
        json.BeginObject();
        for (const WindowActions::Change& change : outcome.changes)
            json.Key(change.fact).String(after ? change.after : change.before);
        json.EndObject();
    };
    json.BeginObject();
    json.Key("window").Handle(wnd);
    json.Key("action").String(asked);
    json.Key("outcome").String(WindowActions::ResultWord(outcome.result));
    json.Key("ok").Bool(outcome.Done());
    json.Key("before");
    facts(false);
    json.Key("after");
    facts(true);
    json.Key("error");
    outcome.Done() ? json.Null() : json.String(outcome.error);
    json.Key("undo");
    outcome.undo ? json.String(WindowActions::Asked(*outcome.undo)) : json.Null();
    json.EndObject();
    return line + "\n";
}

} // namespace

std::string ActLine(HWND wnd, const WindowActions::Action& action, const WindowActions::Outcome& outcome, bool json)
{
    const std::string asked = WindowActions::Asked(action);
    return json ? JsonLine(wnd, asked, outcome) : TextLine(wnd, asked, outcome);
}

std::string NotDoneLine(HWND wnd, const WindowActions::Action& action, const WindowActions::Outcome& outcome)
{
    return "wintree-dump: " + WindowTree::HandleText(wnd) + " " + OnOneLine(WindowActions::Asked(action)) + ": " +
           WindowActions::ResultWord(outcome.result) + ": " + outcome.error;
}

Outcome RunActions(const Options& options)
{
    // Reading the facts before and after is one step: a program that does
    // not answer costs it one wait at most.
    WindowText::WaitScope scope;
    std::vector<HWND> windows;
    if (options.find) {
        auto found = FoundWindows(*options.find, options.all, "add --all to act on every one");
        if (auto* refused = std::get_if<Outcome>(&found))
            return std::move(*refused);
        windows = std::get<std::vector<HWND>>(std::move(found));
    } else {
        const HWND window = WindowFacts::WindowHandle(options.window);
        if (!window)
            return NotAWindow(options.window);
        windows.push_back(window);
    }

    // A report that could not be written would leave the changes unsaid:
    // where it goes is looked at before anything is done.
    std::optional<base::OutputTarget> output;
    if (auto refused = OpenOutput(options.output, output))
        return std::move(*refused);

    Outcome outcome;
    for (const HWND window : windows) {
        for (const WindowActions::Action& action : options.actions) {
            const WindowActions::Outcome done = WindowActions::Apply(window, action);
            outcome.out += ActLine(window, action, done, options.json);
            if (!done.Done()) {
                outcome.exitCode = 1;
                outcome.errors += NotDoneLine(window, action, done) + "\n";
            }
        }
    }
    if (!output)
        return outcome;
    try {
        output->Write(outcome.out);
    } catch (const base::Error& error) {
        return CannotWrite(*options.output, error);
    }
    outcome.out.clear();
    return outcome;
}

} // namespace Dump
