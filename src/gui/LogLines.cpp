#include "gui/LogLines.h"

#include "base/Text.h"
#include "core/WindowTree.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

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
    wchar_t text[24];
    std::swprintf(text, 24, L"0x%llX", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

void TLogLines::Add(const Record& record, double milliseconds)
{
    Line line{milliseconds, record.window, record.wParam, record.lParam, record.result, record.message, 0,
              record.kind};
    if (record.decoded != MessageRecordFormat::kNothing) {
        decoded_.push_back(record);
        line.decoded = static_cast<std::uint32_t>(decoded_.size());
    }
    lines_.push_back(line);
    if (Passes(line))
        shown_.push_back(static_cast<std::uint32_t>(lines_.size() - 1));
}

void TLogLines::Clear()
{
    lines_.clear();
    shown_.clear();
    decoded_.clear();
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
            std::string prefix = Upper(base::FromWide(hide ? std::wstring_view(word).substr(1) : word, CP_UTF8));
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
    wchar_t text[32];
    switch (column) {
    case Number:
        return std::to_wstring(index + 1);
    case Time:
        std::swprintf(text, 32, L"%.3f", line.milliseconds);
        return text;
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
    case Result:
        return line.kind == MessageRecordFormat::kReturned ? std::to_wstring(static_cast<long long>(line.result))
                                                           : std::wstring();
    case Decoded: {
        if (!line.decoded)
            return {};
        std::string all;
        for (const MessageText::Field& field : MessageText::Decoded(decoded_[line.decoded - 1])) {
            if (!all.empty())
                all += "  ";
            all += field.key + "=" + (field.text ? "\"" + field.value + "\"" : field.value);
        }
        return Wide(all);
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
        row += Cell(shownRow, column);
    }
    return row;
}
