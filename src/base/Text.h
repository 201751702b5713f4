#pragma once
// Texts cross into the wide-character API here and nowhere else.
//
// Other windows' class names and texts are read with the wide calls and stay
// UTF-16 inside the program; they leave it as UTF-8 (the command line's
// output). The program's own texts are stored as code page 932 bytes and must
// read correctly whatever the system's code page is. A Text names what it
// holds (UTF-16, or bytes together with their code page), so each control
// converts it exactly once, at the toolkit's edge.

#include <windows.h>

#include <string>
#include <string_view>

namespace base {

// The code page in which the program's own texts are stored.
inline constexpr UINT kOwnCodePage = 932;

struct Text {
    Text(const char* ansi) : bytes(ansi) { }
    Text(std::string_view ansi) : bytes(ansi) { }
    Text(const std::string& ansi) : bytes(ansi) { }
    Text(std::string_view text, UINT codePage) : bytes(text), codePage(codePage) { }
    Text(const wchar_t* wide) : wide(wide), isWide(true) { }
    Text(std::wstring_view wide) : wide(wide), isWide(true) { }
    Text(const std::wstring& wide) : wide(wide), isWide(true) { }

    std::string_view bytes;
    UINT codePage = CP_ACP;
    std::wstring_view wide;
    bool isWide = false;
};

// One of the program's own texts (code page 932 bytes).
inline Text OwnText(std::string_view bytes)
{
    return Text(bytes, kOwnCodePage);
}

std::wstring ToWide(const Text& text);
// With CP_UTF8, always valid UTF-8: a lone surrogate becomes U+FFFD.
std::string FromWide(std::wstring_view text, UINT codePage = CP_ACP);
// For text that leaves the program as UTF-8 (the command line's output):
// always valid UTF-8, each byte sequence that is no character of the text's
// code page, and each lone surrogate of a wide text, turned into U+FFFD.
std::string ToUtf8(const Text& text);

// A wide text as UTF-8 (FromWide with CP_UTF8): the one conversion for what
// leaves the program.
inline std::string Utf8(std::wstring_view text)
{
    return FromWide(text, CP_UTF8);
}
// The program's own ASCII texts (numbers, handles, names of styles and
// messages) as UTF-16.
inline std::wstring WidenAscii(std::string_view ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

} // namespace base
