#pragma once
// The server's tools: one row each, with its name, what it is for, its
// arguments (from which its input schema is written and by which a call's
// arguments are checked), whether it changes windows, and the function that
// answers it. Every answer comes from the code that answers the same
// question on the command line.

#include <nlohmann/json.hpp>

#include <functional>
#include <span>
#include <string>

namespace Dump::Tools {

using Json = nlohmann::ordered_json;

enum class Type {
    Window, // a handle as --window takes it: a number, or a text "0x2005A", "$0002005A", "131162"
    Whole,  // a whole number from `least` to `most`
    Text,   // a text that is not empty
    YesNo,  // true or false
};

struct Argument {
    const char* name;
    Type type;
    const char* description;
    bool required = false;
    long long least = 0;
    long long most = 0;
};

// What a tool gives: the document as --json writes it and the command
// line's text; or, when the tool could not do it, the line the command line
// writes on standard error (its line end left out).
struct Answer {
    bool failed = false;
    std::string text;
    Json structured;
    std::string png = {}; // a picture's bytes, given as an image content too
};

// What a tool may ask of the server while it waits: whether it is to stop.
struct Context {
    std::function<bool()> interrupted;
};

struct Tool {
    const char* name;
    const char* title;
    const char* description;
    std::span<const Argument> arguments = {};
    bool changes = false;     // changes windows: not offered by --read-only
    bool destructive = false; // a change that may lose a user's work
    Answer (*answer)(const Json& arguments, const Context& context);
};

// Every tool, in the order tools/list gives them.
std::span<const Tool> Table();

// The tool's entry of tools/list: name, title, description, input schema,
// annotations.
Json Listing(const Tool& tool);

// Checks a call's arguments against the tool's rows. Empty when they fit;
// otherwise the argument that does not fit, and why.
struct Misfit {
    std::string field;
    std::string message;
};
std::optional<Misfit> Check(const Tool& tool, const Json& arguments);

} // namespace Dump::Tools
