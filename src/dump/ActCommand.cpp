#include "dump/ActCommand.h"

#include "base/Error.h"
#include "base/Text.h"
#include "base/WholeFile.h"
#include "core/WindowActions.h"
#include "core/WindowFacts.h"
#include "core/WindowSearch.h"
#include "core/WindowTree.h"
#include "dump/Report.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Dump {

namespace {

using base::Utf8;

// One window and one action: "HANDLE<TAB>ACTION<TAB>fact: before -> after..."
// or "...<TAB>failed: why".
std::string TextLine(HWND wnd, const std::string& asked, const WindowActions::Outcome& outcome)
{
    std::string line = WindowTree::HandleText(wnd) + "\t" + asked;
    if (!outcome.ok)
        return line + "\tfailed: " + outcome.error + "\n";
    for (const WindowActions::Change& change : outcome.changes)
        line += "\t" + change.fact + ": " + Utf8(change.before) + " -> " + Utf8(change.after);
    return line + "\n";
}

std::string JsonLine(HWND wnd, const std::string& asked, const WindowActions::Outcome& outcome)
{
    const auto facts = [&](bool after) {
        std::string object = "{";
        for (const WindowActions::Change& change : outcome.changes) {
            if (object.size() > 1)
                object += ", ";
            object += JsonString(change.fact) + ": " + JsonString(Utf8(after ? change.after : change.before));
        }
        return object + "}";
    };
    std::string line = "{\"window\": " + std::to_string(static_cast<long long>(reinterpret_cast<INT_PTR>(wnd)));
    line += ", \"action\": " + JsonString(asked);
    line += std::string(", \"ok\": ") + (outcome.ok ? "true" : "false");
    line += ", \"before\": " + (outcome.ok ? facts(false) : "null");
    line += ", \"after\": " + (outcome.ok ? facts(true) : "null");
    line += ", \"error\": " + (outcome.ok ? "null" : JsonString(outcome.error));
    return line + "}\n";
}

} // namespace

Outcome RunActions(const Options& options)
{
    // Reading the facts before and after is one step: a program that does
    // not answer costs it one wait at most.
    WindowTree::WaitScope scope;
    std::vector<HWND> windows;
    if (options.find) {
        WindowTree::WindowQuery query(*options.find);
        WindowTree::SearchDesktop(query, {}, [&](const WindowTree::WalkNode& found, bool match) {
            if (match)
                windows.push_back(found.window);
        });
        if (windows.empty())
            return Failed("no window matches " + Utf8(*options.find));
        if (windows.size() > 1 && !options.all)
            return Failed("--find " + Utf8(*options.find) + " matches " + std::to_string(windows.size()) +
                              " windows: add --all to act on every one",
                          2);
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
            const std::string asked = WindowActions::Asked(action);
            outcome.out += options.json ? JsonLine(window, asked, done) : TextLine(window, asked, done);
            if (!done.ok) {
                outcome.exitCode = 1;
                outcome.errors += "wintree-dump: " + WindowTree::HandleText(window) + " " + asked + ": " + done.error + "\n";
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
