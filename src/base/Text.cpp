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

} // namespace

std::wstring ToWide(const Text& text)
{
    return Convert(text.bytes, text.codePage, 0);
}

std::string ToUtf8(const Text& text)
{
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
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(codePage, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

} // namespace base
