#pragma once
// A window tree written out as plain text, one line per node, as the clipboard
// and the command line give it: two spaces per level, the node's text, a TAB,
// the window's handle as the "HANDLE" row shows it.

#include <windows.h>

#include <string>
#include <string_view>

namespace Outline {

// Control characters escaped as in C, so that any text stays on one line and
// reads back the same: CR \r, LF \n, TAB \t, a backslash \\, the other
// control characters (U+0000 to U+001F, U+007F) \xHH with two upper-case
// digits. C takes every hex digit after \x into the escape, so a hex digit
// (0-9, A-F, a-f) right after a \xHH escape is written as \xHH too: "\x01"
// then "F" is \x01\x46, never \x01F. Every other character passes unchanged.
std::wstring Escape(std::wstring_view text);
// The control characters alone escaped as Escape escapes them; every other
// character, a backslash too, as it is: a text shown to a person on one
// line (a node's label, a question), where a path keeps its backslashes.
std::wstring EscapeControls(std::wstring_view text);

// The line of a node `depth` levels below the first one written, without a
// line end.
std::wstring NodeLine(int depth, std::wstring_view text, HWND wnd);

} // namespace Outline
