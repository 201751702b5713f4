#include "gui/LogLines.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "core/WindowTree.h"
#include "gui/CopyText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

std::wstring Wide(const std::string& utf8)
{
    return base::ToWide(base::Text(utf8, CP_UTF8));
}

std::wstring Hex(std::uint64_t value)
{
    return base::WidenAscii(base::HexNumber(value));
}

} // namespace

void TLogLines::Add(const Record& record, double milliseconds)
{
    Line line{milliseconds, record.window, record.wParam, record.lParam, record.result, record.message, 0, 0, 0};
    line.kind = record.kind & 3u;
    line.resultNotKnown = MessageText::ResultNotKnown(record) ? 1u : 0u;
    if (record.decoded != MessageRecord::kNothing)
        KeepDecoded(record, line);
    lines_.push_back(line);
    // A window's number is its low 32 bits in either architecture.
    ++counts_[(record.window << 32) | record.message];
    if (Passes(line))
        shown_.push_back(static_cast<std::uint32_t>(lines_.size() - 1));
}

namespace {

// The values each kind of decoded part uses (the rest are 0).
std::uint8_t ValueCount(std::uint8_t decoded)
{
    switch (decoded) {
    case MessageRecord::kText:
        return 0;
    case MessageRecord::kNotRead:
        return 1;
    case MessageRecord::kNotify:
        return 3;
    case MessageRecord::kRect:
        return 4;
    case MessageRecord::kWindowPos:
        return 6;
    case MessageRecord::kCreate:
        return 7;
    default:
        return 8;
    }
}

constexpr std::size_t kPartHead = 5;

} // namespace

void TLogLines::KeepDecoded(const Record& record, Line& line)
{
    const std::uint8_t values = ValueCount(record.decoded);
    const std::uint8_t textUnits = std::min<std::uint8_t>(record.textUnits, MessageRecord::kTextUnits);
    const std::uint8_t classUnits = std::min<std::uint8_t>(record.classUnits, MessageRecord::kClassUnits);
    const std::size_t at = decoded_.size();
    // Beyond what a line can point at, the part is not kept: the line shows
    // without it.
    if (at >= (1u << 29) - 1)
        return;
    decoded_.resize(at + kPartHead + values * sizeof(std::int64_t) + (textUnits + classUnits) * sizeof(char16_t));
    std::uint8_t* part = decoded_.data() + at;
    part[0] = record.decoded;
    part[1] = record.flags;
    part[2] = textUnits;
    part[3] = classUnits;
    part[4] = values;
    std::uint8_t* next = part + kPartHead;
    std::memcpy(next, record.values, values * sizeof(std::int64_t));
    next += values * sizeof(std::int64_t);
    std::memcpy(next, record.text, textUnits * sizeof(char16_t));
    next += textUnits * sizeof(char16_t);
    std::memcpy(next, record.className, classUnits * sizeof(char16_t));
    line.decoded = static_cast<std::uint32_t>(at + 1) & ((1u << 29) - 1);
}

TLogLines::Record TLogLines::DecodedRecord(const Line& line) const
{
    Record record{};
    record.window = line.window;
    record.message = line.message;
    record.kind = line.kind;
    record.wParam = line.wParam;
    record.lParam = line.lParam;
    record.result = line.result;
    record.flags = line.resultNotKnown ? MessageRecord::kResultNotKnown : 0;
    // Without a part, the message's own numbers are all there is to decode.
    if (!line.decoded)
        return record;
    const std::uint8_t* part = decoded_.data() + (line.decoded - 1);
    record.decoded = part[0];
    record.flags = part[1];
    record.textUnits = part[2];
    record.classUnits = part[3];
    const std::uint8_t values = part[4];
    const std::uint8_t* next = part + kPartHead;
    std::memcpy(record.values, next, values * sizeof(std::int64_t));
    next += values * sizeof(std::int64_t);
    std::memcpy(record.text, next, record.textUnits * sizeof(char16_t));
    next += record.textUnits * sizeof(char16_t);
    std::memcpy(record.className, next, record.classUnits * sizeof(char16_t));
    return record;
}

void TLogLines::Clear()
{
    lines_.clear();
    shown_.clear();
    decoded_.clear();
    counts_.clear();
}

std::map<std::string, std::uint64_t> TLogLines::CountsByName()
{
    std::map<std::string, std::uint64_t> byName;
    for (const auto& [key, count] : counts_) {
        Line line{};
        line.window = MessageRecord::HandleField(key >> 32);
        line.message = static_cast<std::uint32_t>(key);
        byName[NameOf(line)] += count;
    }
    return byName;
}

const std::string& TLogLines::NameOf(const Line& line)
{
    const auto key = std::make_pair(line.window, line.message);
    auto found = names_.find(key);
    if (found == names_.end()) {
        Record record{};
        record.window = line.window;
        record.message = line.message;
        found = names_.emplace(key, namer_.Name(record)).first;
    }
    return found->second;
}

bool TLogLines::Passes(const Line& line)
{
    if (show_.empty() && hide_.empty())
        return true;
    const std::string& name = NameOf(line);
    for (const std::string& prefix : hide_)
        if (StartsWith(name, prefix))
            return false;
    if (show_.empty())
        return true;
    for (const std::string& prefix : show_)
        if (StartsWith(name, prefix))
            return true;
    return false;
}

void TLogLines::SetFilter(std::wstring_view filter)
{
    show_.clear();
    hide_.clear();
    std::wstring word;
    const auto take = [&] {
        if (!word.empty()) {
            const bool hide = word[0] == L'-';
            std::string prefix = Upper(base::Utf8(hide ? std::wstring_view(word).substr(1) : word));
            if (!prefix.empty())
                (hide ? hide_ : show_).push_back(std::move(prefix));
        }
        word.clear();
    };
    for (const wchar_t c : filter) {
        if (c == L' ' || c == L',' || c == L'\t')
            take();
        else
            word += c;
    }
    take();
    shown_.clear();
    for (std::uint32_t i = 0; i < lines_.size(); ++i)
        if (Passes(lines_[i]))
            shown_.push_back(i);
}

std::wstring TLogLines::Cell(std::size_t shownRow, int column)
{
    if (shownRow >= shown_.size())
        return {};
    const std::uint32_t index = shown_[shownRow];
    const Line& line = lines_[index];
    switch (column) {
    case Number:
        return std::to_wstring(index + 1);
    case Time:
        return base::WidenAscii(base::Milliseconds(line.milliseconds));
    case Window:
        return Wide(WindowTree::HandleText(reinterpret_cast<HWND>(static_cast<UINT_PTR>(line.window))));
    case Kind:
        return std::wstring(1, static_cast<wchar_t>(MessageText::KindLetter(line.kind)));
    case Name:
        return Wide(NameOf(line));
    case WParam:
        return Hex(line.wParam);
    case LParam:
        return Hex(line.lParam);
    case Result: {
        if (line.kind != MessageRecord::kReturned)
            return {};
        Record record{};
        record.kind = line.kind;
        record.result = line.result;
        record.flags = line.resultNotKnown ? MessageRecord::kResultNotKnown : 0;
        return Wide(MessageText::ResultText(record));
    }
    case Decoded: {
        // Texts in plain double quotes: the cell is read, not parsed.
        const auto quote = [](std::string_view utf8) {
            std::string quoted(1, '"');
            quoted.append(utf8).push_back('"');
            return quoted;
        };
        return Wide(MessageText::DecodedText(MessageText::Decoded(DecodedRecord(line)), "  ", quote));
    }
    default:
        return {};
    }
}

std::wstring TLogLines::RowText(std::size_t shownRow)
{
    std::wstring row;
    for (int column = 0; column < ColumnCount; ++column) {
        if (column)
            row += L'\t';
        row += CopyText::Cell(Cell(shownRow, column));
    }
    return row;
}
