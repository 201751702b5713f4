#pragma once
// Tables of numbers and their names, searched by halves: each row has a
// `number` and a `name`, the rows in strictly increasing order of number
// (checked when the program is compiled, with Increasing).

#include <algorithm>
#include <cstddef>

namespace base {

template <class Row, std::size_t N>
constexpr bool Increasing(const Row (&rows)[N])
{
    for (std::size_t i = 1; i < N; ++i)
        if (!(rows[i - 1].number < rows[i].number))
            return false;
    return true;
}

// The name of `number` among the `count` rows, or null.
template <class Row, class Number>
const char* NameIn(const Row* rows, std::size_t count, Number number)
{
    const Row* end = rows + count;
    const Row* found =
        std::lower_bound(rows, end, number, [](const Row& row, Number value) { return row.number < value; });
    return found != end && found->number == number ? found->name : nullptr;
}

} // namespace base
