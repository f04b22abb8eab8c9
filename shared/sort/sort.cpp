/*
 * Sorts 1-based grids, row tables and single lists in place by one key column, ascending or
 * descending, through a shared selection-sort replay. clampArgs limits the row count and the moved
 * columns. The key reader and the row exchange are passed in as lambdas, so the grid layouts
 * differ only in how a cell is addressed. Sort_Max_Order reuses the row-table sort to return
 * original indexes in descending key order.
 */
#include "shared/sort/sort.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Cells holding different alternatives order by alternative index. Equal cells of any other
// alternative compare as equal.
bool SortLess(const SortCell& a, const SortCell& b) {
    if (a.index() != b.index()) return a.index() < b.index();
    if (const double* x = std::get_if<double>(&a)) {
        double y = std::get<double>(b);
        // True only when x is a number and y is NaN, so NaN sorts after every number ascending,
        // and two NaNs are equal.
        if (std::isnan(*x) || std::isnan(y)) return !std::isnan(*x) && std::isnan(y);
        return *x < y;
    }
    if (const std::string* x = std::get_if<std::string>(&a)) return *x < std::get<std::string>(b);
    return false;
}

namespace {

// Replays the selection sort. A tournament tree over the positions still
// unsorted gives, at each step, the first position holding the extreme key
// (the left child wins ties, as the strict comparison of the plain scan
// keeps the first one it met). After the exchange only two positions
// change: position i leaves the tree and position `best` is re-keyed.
template <class KeyAt, class SwapRows>
void selectionSort(long sum, bool descending, KeyAt keyAt, SwapRows swapRows) {
    if (sum <= 0) return;
    auto before = [&](long x, long y) {  // x strictly ahead of y in sort order
        return descending ? SortLess(keyAt(y), keyAt(x)) : SortLess(keyAt(x), keyAt(y));
    };
    long size = 1;
    while (size < sum) size <<= 1;
    std::vector<long> tree(static_cast<size_t>(2 * size), 0);  // row number, 0 = none
    auto winner = [&](long l, long r) {
        if (l == 0) return r;
        if (r == 0) return l;
        // The left entry wins unless the right one is strictly ahead. Since left covers lower
        // positions, ties go to the first position.
        return before(r, l) ? r : l;
    };
    for (long row = 1; row <= sum; ++row) tree[static_cast<size_t>(size + row - 1)] = row;
    for (long n = size - 1; n >= 1; --n)
        tree[static_cast<size_t>(n)] =
            winner(tree[static_cast<size_t>(2 * n)], tree[static_cast<size_t>(2 * n + 1)]);
    auto refresh = [&](long row, long value) {
        long n = size + row - 1;
        tree[static_cast<size_t>(n)] = value;
        for (n /= 2; n >= 1; n /= 2)
            tree[static_cast<size_t>(n)] =
                winner(tree[static_cast<size_t>(2 * n)], tree[static_cast<size_t>(2 * n + 1)]);
    };
    for (long i = 1; i <= sum; ++i) {
        // The root is the first position in i..sum holding the extreme key. keyAt reads the
        // current cells, so re-keying after a swap sees the moved values.
        long best = tree[1];
        swapRows(i, best);
        refresh(i, 0);
        // After the swap, position best holds what was at i, so its leaf is recomputed. Position i
        // is final and is removed.
        if (best != i) refresh(best, best);
    }
}

template <class Int>
bool clampArgs(long columns, long rows, Int Sum, Int SortNo, Int& Sortkz, long& sum) {
    // A key column outside 1..columns leaves the data unsorted. Sum is capped at the row count,
    // and only columns 1..Sortkz move with the key.
    if (SortNo < 1 || SortNo > columns) return false;
    sum = std::min<long>(Sum, rows);
    Sortkz = static_cast<Int>(std::min<long>(Sortkz, columns));
    return sum > 0;
}

template <class Int>
void sortGrid(SortGrid& t, Int Sum, Int SortNo, Int Sortkz, bool descending) {
    long sum = 0;
    if (!clampArgs(t.columns(), t.rows(), Sum, SortNo, Sortkz, sum)) return;
    selectionSort(
        sum, descending, [&](long row) -> const SortCell& { return t(SortNo, row); },
        [&](long a, long b) {
            if (a == b) return;
            for (long c = 1; c <= Sortkz; ++c) std::swap(t(c, a), t(c, b));
        });
}

void sortRows(SortRows& t, int32_t Sum, int32_t SortNo, int32_t Sortkz, bool descending) {
    long sum = 0;
    if (!clampArgs(t.columns(), t.rows(), Sum, SortNo, Sortkz, sum)) return;
    selectionSort(
        sum, descending, [&](long row) -> const SortCell& { return t(row, SortNo); },
        [&](long a, long b) {
            if (a == b) return;
            for (long c = 1; c <= Sortkz; ++c) std::swap(t(a, c), t(b, c));
        });
}

void sortSingle(std::vector<SortCell>& list, int32_t Sum, bool descending) {
    // Index 0 is not part of the sort: rows run 1..Sum within a list of size Sum+1. An empty list
    // gives -1, and nothing is sorted.
    long sum = std::min<long>(Sum, static_cast<long>(list.size()) - 1);
    selectionSort(
        sum, descending, [&](long row) -> const SortCell& { return list[static_cast<size_t>(row)]; },
        [&](long a, long b) { std::swap(list[static_cast<size_t>(a)], list[static_cast<size_t>(b)]); });
}

}  // namespace

void Sort::Sort_Min(SortGrid& Srt, int16_t Sum, int16_t SortNo, int16_t Sortkz) {
    sortGrid(Srt, Sum, SortNo, Sortkz, false);
}
void Sort::Sort_Max(SortGrid& Srt, int16_t Sum, int16_t SortNo, int16_t Sortkz) {
    sortGrid(Srt, Sum, SortNo, Sortkz, true);
}
void Sort::Sort_Min_Lng(SortGrid& Srt, int32_t Sum, int32_t SortNo, int32_t Sortkz) {
    sortGrid(Srt, Sum, SortNo, Sortkz, false);
}
void Sort::Sort_Max_Lng(SortGrid& Srt, int32_t Sum, int32_t SortNo, int32_t Sortkz) {
    sortGrid(Srt, Sum, SortNo, Sortkz, true);
}
void Sort::Sort_Min_Preserve(SortRows& Srt, int32_t Sum, int32_t SortNo, int32_t Sortkz) {
    sortRows(Srt, Sum, SortNo, Sortkz, false);
}
void Sort::Sort_Max_Preserve(SortRows& Srt, int32_t Sum, int32_t SortNo, int32_t Sortkz) {
    sortRows(Srt, Sum, SortNo, Sortkz, true);
}
void Sort::Sort_Min_Single(std::vector<SortCell>& Srt, int32_t Sum) { sortSingle(Srt, Sum, false); }
void Sort::Sort_Max_Single(std::vector<SortCell>& Srt, int32_t Sum) { sortSingle(Srt, Sum, true); }

// Example: keys {"b","a","c"} give {2,0,1}, the original indexes in descending key order.
std::vector<size_t> Sort_Max_Order(const std::vector<std::string>& keys) {
    const long n = static_cast<long>(keys.size());
    std::vector<size_t> order;
    if (n == 0) return order;
    SortRows table(2, n);
    for (long i = 1; i <= n; ++i) {
        table(i, 1) = keys[static_cast<size_t>(i - 1)];
        // The original index rides along in column 2, which moves with the key because Sortkz is
        // 2.
        table(i, 2) = static_cast<double>(i - 1);
    }
    Sort().Sort_Max_Preserve(table, static_cast<int32_t>(n), 1, 2);
    for (long i = 1; i <= n; ++i)
        order.push_back(static_cast<size_t>(std::get<double>(table(i, 2))));
    return order;
}
