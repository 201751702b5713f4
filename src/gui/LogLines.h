#pragma once
// The lines of a message log as the log window keeps them: a few numbers a
// line (what the hook decoded is kept aside, packed to what it holds, for
// the lines that have it, and
// put into words only when a line is shown), the filter, and each cell's text.

#include "core/MessageRecord.h"
#include "core/MessageText.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class TLogLines {
public:
    using Record = MessageRecord::Record;

    // The columns, in order.
    enum Column { Number, Time, Window, Kind, Name, WParam, LParam, Result, Decoded, ColumnCount };

    void Add(const Record& record, double milliseconds);
    void Clear();

    // Lines logged, and of those the lines the filter shows.
    std::size_t Count() const noexcept { return lines_.size(); }
    std::size_t Shown() const noexcept { return shown_.size(); }

    // Words apart by blanks or commas: a word that begins with "-" hides the
    // messages whose names begin with the rest; the other words, when there
    // are any, show only the messages whose names begin with one of them.
    // Case does not matter.
    void SetFilter(std::wstring_view filter);

    // The text of a cell of a shown line.
    std::wstring Cell(std::size_t shownRow, int column);
    // A shown line, its cells apart by TABs, each as the other copies write
    // a value (in double quotes when it holds a TAB, a line end or a quote).
    std::wstring RowText(std::size_t shownRow);

    // How many lines of each message name were logged since the log
    // started or was cleared, shown by the filter or not.
    std::map<std::string, std::uint64_t> CountsByName();

    // What one line costs, the decoded parts aside.
    static constexpr std::size_t kLineBytes = 48;

private:
    struct Line {
        double milliseconds;
        std::uint64_t window;
        std::uint64_t wParam;
        std::uint64_t lParam;
        std::int64_t result;
        std::uint32_t message;
        // 1 + where its decoded part starts in decoded_, or 0; the kind
        // (sent, posted, returned) and the record's flag that its result is
        // not known, in what is left of the same 32 bits.
        std::uint32_t decoded : 29;
        std::uint32_t resultNotKnown : 1;
        std::uint32_t kind : 2;
    };
    static_assert(sizeof(Line) <= kLineBytes, "a line of the log stays small");

    const std::string& NameOf(const Line& line);
    bool Passes(const Line& line);

    std::vector<Line> lines_;
    std::vector<std::uint32_t> shown_; // indexes into lines_
    // Each decoded part: its kind, flags, the units of its texts and the
    // number of its values, then those values and the texts' units.
    std::vector<std::uint8_t> decoded_;
    void KeepDecoded(const Record& record, Line& line);
    Record DecodedRecord(const Line& line) const;
    std::map<std::pair<std::uint64_t, std::uint32_t>, std::string> names_;
    MessageText::Namer namer_;
    // Lines by window and message, counted as they come: a number's
    // increment a line, named only when the counts are shown.
    std::unordered_map<std::uint64_t, std::uint64_t> counts_;
    std::vector<std::string> show_; // upper-case prefixes
    std::vector<std::string> hide_;
};
