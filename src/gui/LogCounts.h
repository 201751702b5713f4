#pragma once
// The log window's counts: how many of each message name were logged and
// left out since the log started or was cleared, as rows sorted by the
// column the user chose.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TLogCounts {
public:
    // The columns, in order.
    enum Column { Name, Logged, LeftOut, ColumnCount };

    // The counts as they stand; the rows are sorted again.
    void Set(const std::map<std::string, std::uint64_t>& logged, const std::map<std::string, std::uint64_t>& leftOut);
    // Sorts by `column`: a name from A, a count from the most; a second
    // choice of the same column turns the order round.
    void SortBy(int column);

    std::size_t Count() const noexcept { return rows_.size(); }
    std::wstring Cell(std::size_t row, int column) const;

private:
    struct Row {
        std::string name;
        std::uint64_t logged = 0;
        std::uint64_t leftOut = 0;
    };
    void Sort();

    std::vector<Row> rows_;
    int column_ = Logged;
    bool reversed_ = false;
};
