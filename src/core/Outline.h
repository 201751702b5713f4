#pragma once
// A window tree written out as plain text, one line per node, as the clipboard
// and the command line give it: two spaces per level, the node's text, a TAB,
// the window's handle as the "HANDLE" row shows it.

#include <windows.h>

#include <string>
#include <string_view>

namespace Outline {

// Control characters escaped as in C (CR \r, LF \n, TAB \t, a backslash \\,
// other control characters \xHH), so that any text stays on one line and
// reads back unambiguously. Other bytes pass unchanged, and so does the
// second byte of a double-byte character of the code page (in code page 932
// it can be a backslash: "\x95\x5C" is one character).
std::string Escape(std::string_view bytes, UINT codePage = CP_ACP);

// The line of a node `depth` levels below the first one written, without a
// line end.
std::string NodeLine(int depth, std::string_view text, HWND wnd);

} // namespace Outline
