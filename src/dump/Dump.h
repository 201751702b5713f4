#pragma once
// wintree-dump: the window tree and the property rows that the wintree window
// shows, written out as text or JSON. Everything but the process's own
// input and output, so that it can be run in process.

#include <string>
#include <vector>

namespace Dump {

struct Outcome {
    int exitCode = 0;   // 0 done, 1 could not be done, 2 a bad command line
    std::string out;    // for standard output, UTF-8
    std::string errors; // for standard error, UTF-8
    bool binary = false; // `out` is bytes (a picture), not text: never written to a console
};

// Runs the program for its arguments (the program's own name left out).
Outcome Run(const std::vector<std::wstring>& args);

} // namespace Dump
