#pragma once
// wintree-dump --serve: a server of the Model Context Protocol. JSON-RPC 2.0
// messages come on standard input, one a line, and each request's answer
// goes to standard output as one line, in the order the requests came;
// nothing else is written there. The lifecycle (initialize, the
// initialized notification, ping) and the tools (tools/list, tools/call)
// are served; every tool is a row of dump/Tools.h.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Dump {

struct ServeOptions {
    bool readOnly = false; // --read-only: the tools that change windows are neither listed nor called
};

// Whether the command line asks for the server, and how (a bad command
// line is told by the tree's dump, which says what is wrong).
bool IsServeCommand(const std::vector<std::wstring>& args, ServeOptions& options);

// The answer (one line, without its line end) to one line of input, or
// nothing for a notification. `interrupted` is asked while a tool waits.
std::optional<std::string> AnswerLine(const std::string& line, bool tooLong, const ServeOptions& options,
                                      const std::function<bool()>& interrupted);

// Serves the lines of `input` until it ends (exit code 0) or `interrupted`
// says so (0 too); `write` takes each answer with its line end (false: it
// could not be written, and the server ends with exit code 1).
int Serve(HANDLE input, const ServeOptions& options, const std::function<bool(const std::string&)>& write,
          const std::function<bool()>& interrupted);

} // namespace Dump
