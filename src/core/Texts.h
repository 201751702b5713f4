#pragma once
// The program's own texts that what it knows about windows uses (the facts'
// words, the tips, the roots' separator, the pick's "not found"), as the
// code page 932 (Shift-JIS) bytes that the program defines. The user
// interface converts them from that code page, so they read the same
// whatever the system's ANSI code page is. The windows' captions, labels,
// commands and fonts are the window program's (gui/Captions.h).

#include <string_view>

namespace texts {

inline constexpr std::string_view NotFound = "Sorry, not Found!";
// Between a root's class name and its window text.
inline constexpr std::string_view RootSeparator = " ...... ";
// The nodes of "By program" above the windows: "notepad.exe (1234)" ("?" for
// a program whose path cannot be read), "thread 5678", and the group of a
// thread's message-only windows.
inline constexpr std::string_view UnknownProgram = "?";
inline constexpr std::string_view ThreadPrefix = "thread ";
inline constexpr std::string_view MessageOnlyGroup = "message-only";
// In a node's tip: "×" between width and height, "…" after a cut text.
inline constexpr std::string_view TipTimes = "\x81\x7E";
inline constexpr std::string_view TipEllipsis = "\x81\x63";
inline constexpr std::string_view TipWindowGone = "This window no longer exists.";
// A window's facts that cannot be read.
inline constexpr std::string_view NotReadable = "(cannot be read)";
inline constexpr std::string_view NotKnownHere = "(not known on this system)";
inline constexpr std::string_view InAnotherProcess = "(in another process)";
inline constexpr std::string_view Yes = "yes";
inline constexpr std::string_view No = "no";
inline constexpr std::string_view NoWindow = "(none)";

} // namespace texts
