#include "gui/LogCounts.h"

#include "base/Text.h"

#include <algorithm>
#include <tuple>

void TLogCounts::Set(const std::map<std::string, std::uint64_t>& logged,
                     const std::map<std::string, std::uint64_t>& leftOut)
{
    rows_.clear();
    for (const auto& [name, count] : logged)
        rows_.push_back({name, count, 0});
    for (const auto& [name, count] : leftOut) {
        const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.name == name; });
        if (found != rows_.end())
            found->leftOut = count;
        else if (count)
            rows_.push_back({name, 0, count});
    }
    Sort();
}

void TLogCounts::SortBy(int column)
{
    reversed_ = column == column_ ? !reversed_ : false;
    column_ = column;
    Sort();
}

void TLogCounts::Sort()
{
    // Equal counts stay in the order of their names.
    const auto before = [this](const Row& a, const Row& b) {
        switch (column_) {
        case Logged:
            return std::tie(b.logged, a.name) < std::tie(a.logged, b.name);
        case LeftOut:
            return std::tie(b.leftOut, a.name) < std::tie(a.leftOut, b.name);
        default:
            return a.name < b.name;
        }
    };
    std::sort(rows_.begin(), rows_.end(), before);
    if (reversed_)
        std::reverse(rows_.begin(), rows_.end());
}

std::wstring TLogCounts::Cell(std::size_t row, int column) const
{
    if (row >= rows_.size())
        return {};
    const Row& r = rows_[row];
    switch (column) {
    case Name:
        return base::ToWide(base::Text(r.name, CP_UTF8));
    case Logged:
        return std::to_wstring(r.logged);
    case LeftOut:
        return std::to_wstring(r.leftOut);
    default:
        return {};
    }
}
