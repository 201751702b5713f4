// The escaping of texts written on one line, and the UTF-8 that texts leave
// the program as.

#include "base/Text.h"
#include "core/Outline.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

namespace {

// Reads an escaped text back as a C compiler reads a wide string literal:
// \x takes every hex digit that follows it.
std::wstring ReadAsC(const std::wstring& escaped)
{
    std::wstring text;
    for (size_t at = 0; at < escaped.size(); ++at) {
        if (escaped[at] != L'\\' || at + 1 == escaped.size()) {
            text += escaped[at];
            continue;
        }
        const wchar_t kind = escaped[++at];
        switch (kind) {
        case L'r':
            text += L'\r';
            break;
        case L'n':
            text += L'\n';
            break;
        case L't':
            text += L'\t';
            break;
        case L'x': {
            unsigned long value = 0;
            while (at + 1 < escaped.size() && std::iswxdigit(escaped[at + 1]))
                value = value * 16 + std::stoul(std::wstring(1, escaped[++at]), nullptr, 16);
            text += static_cast<wchar_t>(value);
            break;
        }
        default:
            text += kind;
            break;
        }
    }
    return text;
}

} // namespace

TEST(OutlineEscape, ReadsBackTheSameInCWhateverFollowsAnEscape)
{
    const struct {
        const char* what;
        std::wstring text;
        std::wstring escaped;
    } cases[] = {
        {"line ends and a TAB", L"a\r\nb\tc", L"a\\r\\nb\\tc"},
        {"a backslash", L"a\\b", L"a\\\\b"},
        {"control characters", L"\x01\x1f\x7f", L"\\x01\\x1F\\x7F"},
        {"a NUL", std::wstring(L"a\0g", 3), L"a\\x00g"},
        {"a hex digit after \\xHH is escaped too",
         L"\x01"
         L"F",
         L"\\x01\\x46"},
        {"every hex digit of a run",
         L"\x01"
         L"0aF9g",
         L"\\x01\\x30\\x61\\x46\\x39g"},
        {"a hex digit after \\n is not", L"\nF", L"\\nF"},
        {"a hex digit after a backslash is not", L"\\F", L"\\\\F"},
        {"a letter that is no hex digit", L"\x02G", L"\\x02G"},
        {"characters outside any code page pass", L"\uD55C\u00E9\u20AC\U0001F600", L"\uD55C\u00E9\u20AC\U0001F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring escaped = Outline::Escape(c.text);
        EXPECT_EQ(escaped, c.escaped);
        EXPECT_EQ(ReadAsC(escaped), c.text);
        EXPECT_EQ(escaped.find_first_of(L"\r\n"), std::wstring::npos);
    }
}

TEST(TextUtf8, LoneSurrogatesBecomeTheReplacementCharacterOnWine)
{
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::wstring text;
        std::string utf8;
    } cases[] = {
        {"a pair is one character", L"a\U0001F600b",
         "a\xF0\x9F\x98\x80"
         "b"},
        {"a lone high surrogate",
         L"a\xD800"
         L"b",
         "a" + replacement + "b"},
        {"a lone low surrogate",
         L"a\xDC00"
         L"b",
         "a" + replacement + "b"},
        {"a high surrogate at the end", L"a\xD83D", "a" + replacement},
        {"two high surrogates, then a low one", L"\xD83D\xD83D\xDE00", replacement + "\xF0\x9F\x98\x80"},
        {"low before high", L"\xDE00\xD83D", replacement + replacement},
        {"Hangul and the euro", L"\uD55C\u20AC", "\xED\x95\x9C\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base::ToUtf8(base::Text(c.text)), c.utf8);
        EXPECT_EQ(base::FromWide(c.text, CP_UTF8), c.utf8);
    }
}
