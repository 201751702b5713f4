#include "dump/ActCommand.h"

#include "base/Error.h"
#include "base/Text.h"
#include "base/WholeFile.h"
#include "core/WindowActions.h"
#include "core/WindowFacts.h"
#include "core/WindowSearch.h"
#include "core/WindowTree.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace Dump {

namespace {

using base::Utf8;

Outcome Failed(int exitCode, std::string cause)
{
    return {exitCode, {}, "wintree-dump: " + cause + "\n"};
}

std::string JsonString(const std::string& utf8)
{
    return nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The action as it was asked: its word, and its value where it has one.
std::string Asked(const WindowActions::Action& action)
{
    std::string asked = WindowActions::VerbWord(action.verb);
    const auto add = [&](std::string_view part) { asked.append(part); };
    switch (action.verb) {
    case WindowActions::Verb::Text:
        add("=");
        add(Utf8(action.text));
        break;
    case WindowActions::Verb::Move:
        add("=");
        add(std::to_string(action.place.x));
        add(",");
        add(std::to_string(action.place.y));
        if (action.size) {
            add(",");
            add(std::to_string(action.size->cx));
            add(",");
            add(std::to_string(action.size->cy));
        }
        break;
    case WindowActions::Verb::Style:
    case WindowActions::Verb::ExStyle: {
        add("=");
        if (action.style.value) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(*action.style.value));
            add(hex);
            break;
        }
        bool first = true;
        for (const auto* names : {&action.style.add, &action.style.remove}) {
            for (const std::string& name : *names) {
                add(first ? "" : ",");
                add(names == &action.style.add ? "+" : "-");
                add(name);
                first = false;
            }
        }
        break;
    }
    default:
        break;
    }
    return asked;
}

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
    // Reading the facts before and after is one action: a program that does
    // not answer costs it one wait at most.
    WindowTree::ActionScope scope;
    std::vector<HWND> windows;
    if (options.find) {
        WindowTree::WindowQuery query(*options.find);
        WindowTree::SearchDesktop(query, {}, [&](const WindowTree::WalkNode& found, bool match) {
            if (match)
                windows.push_back(found.window);
        });
        if (windows.empty())
            return Failed(1, "no window matches " + Utf8(*options.find));
        if (windows.size() > 1 && !options.all)
            return Failed(2, "--find " + Utf8(*options.find) + " matches " + std::to_string(windows.size()) +
                                 " windows: add --all to act on every one");
    } else {
        const HWND window = WindowFacts::WindowHandle(options.window);
        if (!window)
            return Failed(1, WindowTree::HandleText(options.window) + " is not a window (" +
                                 Utf8(base::SystemErrorText(ERROR_INVALID_WINDOW_HANDLE)) + ")");
        windows.push_back(window);
    }

    Outcome outcome;
    for (const HWND window : windows) {
        for (const WindowActions::Action& action : options.actions) {
            const WindowActions::Outcome done = WindowActions::Apply(window, action);
            const std::string asked = Asked(action);
            outcome.out += options.json ? JsonLine(window, asked, done) : TextLine(window, asked, done);
            if (!done.ok) {
                outcome.exitCode = 1;
                outcome.errors += "wintree-dump: " + WindowTree::HandleText(window) + " " + asked + ": " + done.error + "\n";
            }
        }
    }
    if (!options.output)
        return outcome;
    try {
        base::WriteWholeFile(*options.output, outcome.out);
    } catch (const base::Error& error) {
        return Failed(1, "cannot write " + Utf8(*options.output) + ": " + Utf8(base::SystemErrorText(error.Code())));
    }
    outcome.out.clear();
    return outcome;
}

} // namespace Dump
