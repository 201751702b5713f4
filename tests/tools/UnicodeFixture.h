#pragma once
// The texts of the fixture program's "unicode" mode, shared with the tests
// that read them back: characters outside code page 932 and code page 1252
// (Hangul, "é€", an emoji made of a surrogate pair) and a lone surrogate.

#include <cstddef>

namespace unicode_fixture {

// "Wintree한국어é€😀", a lone high surrogate, "!"
inline constexpr wchar_t kClassName[] = L"Wintree\uD55C\uAD6D\uC5B4\u00E9\u20AC\U0001F600\xD800!";
// "한국어✓é€😀 - 日本語", a lone low surrogate, "."
inline constexpr wchar_t kText[] = L"\uD55C\uAD6D\uC5B4\u2713\u00E9\u20AC\U0001F600 - \u65E5\u672C\u8A9E\xDC00.";
// The Edit's text when it is made, and what it shows once the program has
// put its text in.
inline constexpr wchar_t kEditCreated[] = L"created";
inline constexpr wchar_t kEditShown[] = L"typed \uD55C\uAD6D\uC5B4 \u00E9\u20AC";

// The huge text's "x"s, before its "end".
inline constexpr size_t kHugeLength = size_t{1} << 20;

} // namespace unicode_fixture
