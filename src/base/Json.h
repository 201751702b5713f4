#pragma once
// The one writer of every JSON the program writes: the dump's tree, its
// details, the log's records, the actions' and the picture's lines. It
// appends to a string as it goes, building no tree, so that writing a big
// dump costs little beside asking for its windows; and it holds the forms
// in one place: strings and their escaping, numbers, handles and nulls.
//
// Items of an array and members of an object are apart by ", ", a key by
// ": ", all on one line; a caller that wants an item on a line of its own
// (the dump's nodes) says so before it with NextOnLine.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace base {

// `utf8` as a JSON string, quotes included: '"', '\\' and the control
// characters escaped (\b \t \n \f \r by their letters, the others as
// \u00XX), everything else as it stands; each byte sequence that is not
// UTF-8 (a stray byte, an unfinished sequence, a surrogate's or an
// overlong form) becomes U+FFFD, as the JSON library's "replace" does.
std::string JsonString(std::string_view utf8);
void AppendJsonString(std::string& out, std::string_view utf8);

class JsonWriter {
public:
    explicit JsonWriter(std::string& out) noexcept : out_(out) { }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    // A member's key; its value is what is written next.
    JsonWriter& Key(std::string_view key);

    JsonWriter& String(std::string_view utf8);
    // A text of the program (UTF-16) as UTF-8; a lone surrogate is U+FFFD.
    JsonWriter& String(std::wstring_view text);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    // An integer in decimal, whatever its type and width.
    template <class Integer>
    JsonWriter& Number(Integer value)
    {
        static_assert(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>, "Number takes integers");
        if constexpr (std::is_signed_v<Integer>)
            return Signed(static_cast<long long>(value));
        else
            return Unsigned(static_cast<unsigned long long>(value));
    }
    // A window handle as a number, its bits read as a signed integer of the
    // pointer's width (as the command line reads a decimal handle back);
    // no window is null.
    JsonWriter& Handle(HWND wnd);
    // A value that is JSON already, as it stands (a number in a form of
    // base/Numbers.h, a part written by another writer).
    JsonWriter& Raw(std::string_view json);

    // The next item or member of the innermost array or object starts a
    // line of its own, `indent` spaces in (its comma, when one is needed,
    // ends the line before).
    JsonWriter& NextOnLine(size_t indent);
    // The innermost array or object ends on a line of its own, `indent`
    // spaces in, when something stands in it; an empty one ends at once.
    JsonWriter& EndOnLine(size_t indent);

private:
    void BeforeValue();
    void BeforeItem();
    JsonWriter& Signed(long long value);
    JsonWriter& Unsigned(unsigned long long value);

    std::string& out_;
    // For each open array or object, whether something stands in it yet.
    std::vector<char> filled_;
    bool afterKey_ = false;
    bool lineStarted_ = false; // NextOnLine wrote the separator
};

} // namespace base
