#include "base/Text.h"

#include <climits>

namespace base {

namespace {

// The longest byte sequence of one character in any code page (UTF-8's).
constexpr int kLongestCharacter = 4;

// The whole text at once; empty when it is empty, too long, or (with
// MB_ERR_INVALID_CHARS) holds a byte sequence that is no character.
std::wstring Convert(std::string_view bytes, UINT codePage, DWORD flags)
{
    if (bytes.empty() || bytes.size() > INT_MAX)
        return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), length);
    return wide;
}

// Character by character: the shortest sequence that converts is one
// character; a byte that starts none is replaced.
std::wstring ToWideReplacing(std::string_view bytes, UINT codePage)
{
    std::wstring wide;
    wide.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        wchar_t converted[kLongestCharacter];
        int length = 0;
        int taken = 1;
        for (; taken <= kLongestCharacter && at + static_cast<size_t>(taken) <= bytes.size(); ++taken) {
            length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data() + at, taken, converted,
                                         kLongestCharacter);
            if (length > 0)
                break;
        }
        if (length > 0) {
            wide.append(converted, static_cast<size_t>(length));
            at += static_cast<size_t>(taken);
        } else {
            wide += L'\xFFFD';
            ++at;
        }
    }
    return wide;
}

bool IsHighSurrogate(wchar_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The text with each surrogate that is not half of a pair replaced by
// U+FFFD, which UTF-8 can carry; windows may hold such halves.
std::wstring PairedSurrogates(std::wstring_view text)
{
    std::wstring paired(text);
    for (size_t at = 0; at < paired.size(); ++at) {
        if (IsHighSurrogate(paired[at]) && at + 1 < paired.size() && IsLowSurrogate(paired[at + 1]))
            ++at;
        else if (IsHighSurrogate(paired[at]) || IsLowSurrogate(paired[at]))
            paired[at] = L'\xFFFD';
    }
    return paired;
}

} // namespace

std::wstring ToWide(const Text& text)
{
    if (text.isWide)
        return std::wstring(text.wide);
    return Convert(text.bytes, text.codePage, 0);
}

std::string ToUtf8(const Text& text)
{
    if (text.isWide)
        return FromWide(text.wide, CP_UTF8);
    if (text.bytes.empty() || text.bytes.size() > INT_MAX)
        return {};
    std::wstring wide = Convert(text.bytes, text.codePage, MB_ERR_INVALID_CHARS);
    if (wide.empty())
        wide = ToWideReplacing(text.bytes, text.codePage);
    return FromWide(wide, CP_UTF8);
}

std::string FromWide(std::wstring_view text, UINT codePage)
{
    if (text.empty() || text.size() > INT_MAX)
        return {};
    std::wstring paired;
    if (codePage == CP_UTF8) {
        paired = PairedSurrogates(text);
        text = paired;
    }
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(codePage, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

} // namespace base
