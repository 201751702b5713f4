#pragma once
// wintree-dump: the window tree and the property rows that the wintree window
// shows, written out as text or JSON. Everything but the process's own
// input and output, so that it can be run in process.

#include "dump/CommandLine.h"

#include <windows.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Dump {

struct Outcome {
    int exitCode = 0;    // 0 done, 1 could not be done, 2 a bad command line
    std::string out;     // for standard output, UTF-8
    std::string errors;  // for standard error, UTF-8
    bool binary = false; // `out` is bytes (a picture), not text: never written to a console
};

// Runs the program for its arguments (the program's own name left out).
Outcome Run(const std::vector<std::wstring>& args);

class TreeWriter;

// What a tree's question is about: the window picked (--window, --at) and
// its root, or neither (the desktop, --find, --by-program).
struct TreeQuestion {
    HWND target = nullptr;
    HWND root = nullptr;
};

// The window that `options` name, or why there is none.
std::variant<TreeQuestion, Outcome> AimTree(const Options& options);
// Hands `writer` the nodes that the question finds, in the tree's order;
// why there are none, when none were found.
std::optional<Outcome> WalkTree(const Options& options, const TreeQuestion& question, TreeWriter& writer);

// A tree's document in both forms, from one walk.
struct TreeForms {
    std::string text;
    std::string json;
};
// The question of `options` (a tree, --find, --by-program), answered as
// --json and without it answer it, as one step; or why it could not be.
std::variant<TreeForms, Outcome> AnswerTree(const Options& options);

} // namespace Dump
