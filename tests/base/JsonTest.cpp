// The one JSON writer: its strings as the JSON library wrote them before
// (the dump's output stays byte for byte), its numbers and handles at the
// edges of their types, and its layout of items on one line or on lines of
// their own.

#include "base/Json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

// What the JSON library writes for `bytes`, with the options the program
// used before it had a writer of its own.
std::string LibraryString(const std::string& bytes)
{
    return nlohmann::json(bytes).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct StringCase {
    const char* shows;
    std::string bytes;
    std::string written;
};

TEST(JsonString, EscapesAndReplacesAsTheTableSays)
{
    const std::string r = kReplacement;
    const StringCase cases[] = {
        {"nothing", "", "\"\""},
        {"plain text as it stands", "a b/c", "\"a b/c\""},
        {"a quote and a backslash", "\"\\", "\"\\\"\\\\\""},
        {"five controls by their letters", "\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {"other controls as \\u00XX, in small letters", "\x01\x1f\x0b", "\"\\u0001\\u001f\\u000b\""},
        {"a zero byte inside the text", std::string("a\0b", 3), "\"a\\u0000b\""},
        {"DEL stands as it is", "\x7f", "\"\x7f\""},
        {"UTF-8 of two and three bytes", "\xC3\xA9\xE3\x82\xBD\xE8\xA1\xA8", "\"\xC3\xA9\xE3\x82\xBD\xE8\xA1\xA8\""},
        {"a character beyond U+FFFF (a surrogate pair)", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        {"the largest character", "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},
        {"a surrogate's own UTF-8 form: each byte replaced", "\xED\xA0\x80", "\"" + r + r + r + "\""},
        {"a sequence cut by the end: replaced once", "ab\xE2\x82", "\"ab" + r + "\""},
        {"a sequence cut by a byte that starts anew", "a\xC3(b", "\"a" + r + "(b\""},
        {"a sequence cut by another sequence", "\xE2\x82\xC3\xA9", "\"" + r + "\xC3\xA9\""},
        {"an overlong form", "\xC0\xAF", "\"" + r + r + "\""},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\"" + r + r + r + r + "\""},
        {"stray continuation bytes and a byte never in UTF-8", "\x80\xBF\xFF", "\"" + r + r + r + "\""},
        {"a control right after a replaced byte", "\xFF\n", "\"" + r + "\\n\""},
    };
    for (const StringCase& c : cases) {
        EXPECT_EQ(base::JsonString(c.bytes), c.written) << c.shows;
        EXPECT_EQ(base::JsonString(c.bytes), LibraryString(c.bytes)) << c.shows;
    }
}

// Every text of up to two bytes, and many longer ones of bytes where UTF-8
// is hardest (controls, quotes, lead and continuation bytes), come out as
// the JSON library wrote them.
TEST(JsonString, IsWhatTheJsonLibraryWroteForAnyBytes)
{
    for (int first = -1; first < 256; ++first)
        for (int second = -1; second < 256; ++second) {
            std::string bytes;
            if (first >= 0)
                bytes += static_cast<char>(first);
            if (second >= 0)
                bytes += static_cast<char>(second);
            ASSERT_EQ(base::JsonString(bytes), LibraryString(bytes)) << testing::PrintToString(bytes);
        }
    std::mt19937 random(36);
    const unsigned char pool[] = {'a',  '"',  '\\', '\n', 0x01, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf,
                                  0xc0, 0xc2, 0xdf, 0xe0, 0xe1, 0xed, 0xef, 0xf0, 0xf3, 0xf4, 0xf5, 0xff};
    for (int i = 0; i < 50000; ++i) {
        std::string bytes(random() % 10, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(pool[random() % sizeof pool]);
        ASSERT_EQ(base::JsonString(bytes), LibraryString(bytes)) << testing::PrintToString(bytes);
    }
}

struct WideCase {
    const char* shows;
    std::wstring text;
    std::string written;
};

TEST(JsonWriter, WritesTheProgramsTextsAsUtf8WithLoneSurrogatesReplacedOnWine)
{
    const WideCase cases[] = {
        {"a surrogate pair is one character", L"\xD83D\xDE00", "\"\xF0\x9F\x98\x80\""},
        {"a lone high surrogate", L"a\xD800z", "\"a" + kReplacement + "z\""},
        {"a lone low surrogate", L"\xDC00", "\"" + kReplacement + "\""},
        {"a high surrogate at the end", L"ab\xDBFF", "\"ab" + kReplacement + "\""},
        {"controls and quotes of a window's text", L"line one\r\n\t\"x\"", "\"line one\\r\\n\\t\\\"x\\\"\""},
    };
    for (const WideCase& c : cases) {
        std::string out;
        base::JsonWriter(out).String(c.text);
        EXPECT_EQ(out, c.written) << c.shows;
    }
}

TEST(JsonWriter, WritesNumbersAndHandlesAtTheEdgesOfTheirTypes)
{
    std::string out;
    base::JsonWriter json(out);
    json.BeginArray();
    json.Number(0).Number(-1).Number(std::numeric_limits<std::int64_t>::min());
    json.Number(std::numeric_limits<std::int64_t>::max()).Number(std::numeric_limits<std::uint64_t>::max());
    json.Number(static_cast<std::uint64_t>(0xFFFFFFFF00000000ull)).Number(static_cast<unsigned char>(255));
    json.Number(static_cast<short>(-32768)).Number(static_cast<std::uint32_t>(0xFFFFFFFFu));
    json.Handle(nullptr).Handle(reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x1007E)));
    // A handle whose top bit is set is negative, as the "HANDLE" row and
    // the command line take it, at either pointer width.
    json.Handle(reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2)));
    json.Handle(reinterpret_cast<HWND>(std::numeric_limits<std::uintptr_t>::max()));
    json.Bool(true).Bool(false).Null().Raw("12.041");
    json.EndArray();
    EXPECT_EQ(out, "[0, -1, -9223372036854775808, 9223372036854775807, 18446744073709551615, "
                   "18446744069414584320, 255, -32768, 4294967295, null, 65662, -2, -1, true, false, null, 12.041]");
}

TEST(JsonWriter, PutsItemsOnOneLineOrOnLinesOfTheirOwn)
{
    std::string out;
    base::JsonWriter json(out);
    json.BeginObject();
    json.NextOnLine(2).Key("format").String("wintree-dump");
    json.NextOnLine(2).Key("list").BeginArray();
    json.NextOnLine(4).BeginObject().Key("a").Null().Key("b").BeginArray().Number(1).Number(2).EndArray();
    json.Key("c").BeginObject().EndObject().Key("d").BeginArray().EndArray().EndObject();
    json.NextOnLine(4).BeginArray().BeginArray().String("x").String("y").EndArray().EndArray();
    json.EndOnLine(2).EndArray();
    json.NextOnLine(2).Key("empty").BeginArray().EndOnLine(2).EndArray();
    json.EndOnLine(0).EndObject();
    EXPECT_EQ(out, "{\n"
                   "  \"format\": \"wintree-dump\",\n"
                   "  \"list\": [\n"
                   "    {\"a\": null, \"b\": [1, 2], \"c\": {}, \"d\": []},\n"
                   "    [[\"x\", \"y\"]]\n"
                   "  ],\n"
                   "  \"empty\": []\n"
                   "}");
    const auto parsed = nlohmann::json::parse(out);
    EXPECT_EQ(parsed.at("list").at(0).at("b").at(1), 2);
    EXPECT_EQ(parsed.at("list").at(1).at(0).at(1), "y");
}

} // namespace
