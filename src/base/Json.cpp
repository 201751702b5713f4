#include "base/Json.h"

#include "base/Text.h"

#include <charconv>
#include <cstddef>

namespace base {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// How long the UTF-8 sequence that `lead` starts is, and the range its
// second byte must lie in (the later ones lie in 0x80..0xBF): the ranges
// leave out overlong forms, surrogates and what lies beyond U+10FFFF.
// 0 for a byte that starts none.
struct Sequence {
    size_t length;
    unsigned char low;
    unsigned char high;
};

Sequence SequenceOf(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3, 0x80, 0xBF};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4, 0x80, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// The escape of an ASCII byte, or empty for one that stands as it is.
std::string_view EscapeOf(unsigned char c, char (&buffer)[6])
{
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    default:
        break;
    }
    if (c >= 0x20)
        return {};
    constexpr char kDigits[] = "0123456789abcdef";
    buffer[0] = '\\';
    buffer[1] = 'u';
    buffer[2] = '0';
    buffer[3] = '0';
    buffer[4] = kDigits[c >> 4];
    buffer[5] = kDigits[c & 0xF];
    return {buffer, 6};
}

} // namespace

void AppendJsonString(std::string& out, std::string_view utf8)
{
    out += '"';
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    size_t plain = 0; // the start of the bytes not yet written, which stand as they are
    size_t i = 0;
    const auto flush = [&](size_t end) { out.append(utf8.data() + plain, end - plain); };
    while (i < size) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            char buffer[6];
            const std::string_view escape = EscapeOf(c, buffer);
            if (!escape.empty()) {
                flush(i);
                out += escape;
                plain = i + 1;
            }
            ++i;
            continue;
        }
        const Sequence sequence = SequenceOf(c);
        size_t end = i + 1; // past the bytes that fit the sequence so far
        if (sequence.length) {
            while (end < i + sequence.length && end < size) {
                const unsigned char next = bytes[end];
                const bool fits =
                    end == i + 1 ? next >= sequence.low && next <= sequence.high : next >= 0x80 && next <= 0xBF;
                if (!fits)
                    break;
                ++end;
            }
            if (end == i + sequence.length) {
                i = end;
                continue;
            }
        }
        // No character: a byte that starts none is replaced alone; a sequence
        // cut short is replaced whole, and the byte that cut it starts anew
        // (the string's end cuts it for good).
        flush(i);
        out += kReplacement;
        i = sequence.length ? end : i + 1;
        plain = i;
    }
    flush(size);
    out += '"';
}

std::string JsonString(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + 2);
    AppendJsonString(out, utf8);
    return out;
}

void JsonWriter::BeforeItem()
{
    if (filled_.empty())
        return;
    if (filled_.back() && !lineStarted_)
        out_ += ", ";
    filled_.back() = true;
    lineStarted_ = false;
}

void JsonWriter::BeforeValue()
{
    if (afterKey_)
        afterKey_ = false;
    else
        BeforeItem();
}

JsonWriter& JsonWriter::BeginObject()
{
    BeforeValue();
    out_ += '{';
    filled_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndObject()
{
    filled_.pop_back();
    out_ += '}';
    return *this;
}

JsonWriter& JsonWriter::BeginArray()
{
    BeforeValue();
    out_ += '[';
    filled_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndArray()
{
    filled_.pop_back();
    out_ += ']';
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key)
{
    BeforeItem();
    AppendJsonString(out_, key);
    out_ += ": ";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8)
{
    BeforeValue();
    AppendJsonString(out_, utf8);
    return *this;
}

JsonWriter& JsonWriter::String(std::wstring_view text)
{
    return String(std::string_view(Utf8(text)));
}

JsonWriter& JsonWriter::Bool(bool value)
{
    return Raw(value ? "true" : "false");
}

JsonWriter& JsonWriter::Null()
{
    return Raw("null");
}

JsonWriter& JsonWriter::Signed(long long value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return Raw(std::string_view(digits, static_cast<size_t>(end - digits)));
}

JsonWriter& JsonWriter::Unsigned(unsigned long long value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return Raw(std::string_view(digits, static_cast<size_t>(end - digits)));
}

JsonWriter& JsonWriter::Handle(HWND wnd)
{
    if (!wnd)
        return Null();
    return Number(reinterpret_cast<std::intptr_t>(wnd));
}

JsonWriter& JsonWriter::Raw(std::string_view json)
{
    BeforeValue();
    out_ += json;
    return *this;
}

JsonWriter& JsonWriter::NextOnLine(size_t indent)
{
    if (!filled_.empty() && filled_.back())
        out_ += ',';
    out_ += '\n';
    out_.append(indent, ' ');
    lineStarted_ = true;
    return *this;
}

JsonWriter& JsonWriter::EndOnLine(size_t indent)
{
    if (!filled_.empty() && filled_.back()) {
        out_ += '\n';
        out_.append(indent, ' ');
    }
    return *this;
}

} // namespace base
