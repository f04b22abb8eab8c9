/*
 * Checks the Sort routines against a plain selection sort with swapping, permutation for
 * permutation, including the order in which tied keys end up. Tests build a table with grid(),
 * which puts the keys in column 1 and each row's starting number in column 2. After a sort,
 * origins() reads column 2 back, so the result is the list of starting rows from top to bottom.
 * The comparison everywhere is SortLess, whose order across empty, number and text cells is pinned
 * down by the last test.
 */
#include "shared/sort/sort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// The plain selection sort with swapping, step by step as it is defined:
// the reference every faster version must match permutation for permutation.
void referenceSort(SortGrid& t, long sum, long key, long movedColumns, bool descending) {
    // For each position i it scans rows i+1..sum for a strictly better key, then swaps that row
    // into place. Trace {2,1,2,1} ascending: i=1 picks row 2 and swaps, giving origins 2,1,3,4;
    // i=2 picks row 4, giving 2,4,3,1; i=3 finds no strictly smaller key and changes nothing.
    for (long i = 1; i <= sum; ++i) {
        long best = i;
        // A copy rather than a reference, because it is reassigned to each new best key during the
        // scan.
        SortCell k = t(key, i);
        for (long j = i + 1; j <= sum; ++j) {
            const SortCell& c = t(key, j);
            // The comparison is strict, so an equal key never replaces the current best and the
            // earliest of equal keys wins.
            if (descending ? SortLess(k, c) : SortLess(c, k)) {
                k = c;
                best = j;
            }
        }
        // Only columns 1..movedColumns change place; when best equals i, the row is swapped with
        // itself and stays as it is.
        for (long col = 1; col <= movedColumns; ++col) std::swap(t(col, i), t(col, best));
    }
}

// Column 1 keys, column 2 the row's original number.
SortGrid grid(const std::vector<SortCell>& keys) {
    // Two columns and one row per key; cells are addressed as (column, row), counting from 1.
    SortGrid t(2, static_cast<long>(keys.size()));
    for (long r = 1; r <= t.rows(); ++r) {
        t(1, r) = keys[static_cast<size_t>(r - 1)];
        // Stored as a double so that origins() can read it back with std::get<double>.
        t(2, r) = static_cast<double>(r);
    }
    return t;
}

std::vector<double> origins(const SortGrid& t) {
    std::vector<double> v;
    // std::get throws std::bad_variant_access if a column 2 cell does not hold a double.
    for (long r = 1; r <= t.rows(); ++r) v.push_back(std::get<double>(t(2, r)));
    return v;
}

}  // namespace

TEST(Sort, TiesFollowTheSwappingSelectionSort) {
    // Each expected order lists starting rows from top to bottom. For {5,5,3}, i=1 swaps rows 1
    // and 3, giving 3,2,1, and i=2 keeps it, so the two 5s end up reversed.
    struct Case {
        std::vector<SortCell> keys;
        bool descending;
        std::vector<double> order;
    } cases[] = {
        {{2.0, 1.0, 2.0, 1.0}, false, {2, 4, 3, 1}},
        {{5.0, 5.0, 3.0}, false, {3, 2, 1}},
        {{3.0, 5.0, 5.0}, true, {2, 3, 1}},
        {{std::string("b"), std::string("a"), std::string("b")}, false, {2, 1, 3}},
        {{7.0}, false, {1}},
    };
    Sort s;
    for (const auto& c : cases) {
        SortGrid t = grid(c.keys);
        // As the call in the random test shows, the arguments are the table, the row count, the
        // key column and the number of columns that move.
        if (c.descending)
            s.Sort_Max(t, static_cast<int16_t>(t.rows()), 1, 2);
        else
            s.Sort_Min(t, static_cast<int16_t>(t.rows()), 1, 2);
        EXPECT_EQ(origins(t), c.order);
    }
}

// A zero or negative count, or a key column past the table's two columns, must leave every row
// where it was.
TEST(Sort, EmptyCountAndOutOfRangeKeyLeaveTheTableAlone) {
    Sort s;
    SortGrid t = grid({3.0, 1.0, 2.0});
    s.Sort_Min(t, 0, 1, 2);
    EXPECT_EQ(origins(t), (std::vector<double>{1, 2, 3}));
    s.Sort_Min(t, -1, 1, 2);
    s.Sort_Min(t, 3, 9, 2);
    EXPECT_EQ(origins(t), (std::vector<double>{1, 2, 3}));
    SortGrid empty;
    s.Sort_Min_Lng(empty, 5, 1, 1);  // counts beyond the table are clamped
    EXPECT_EQ(empty.rows(), 0);
}

TEST(Sort, ColumnsBeyondTheMovedCountStayWhereTheyWere) {
    Sort s;
    SortGrid t = grid({3.0, 1.0, 2.0});
    // Only column 1 moves, so the keys come out sorted while the starting numbers in column 2 keep
    // their places.
    s.Sort_Min(t, 3, 1, 1);
    EXPECT_EQ(std::get<double>(t(1, 1)), 1.0);
    EXPECT_EQ(origins(t), (std::vector<double>{1, 2, 3}));
}

TEST(Sort, KeyColumnThatDoesNotMoveMatchesReference) {
    // Sorting by column 2 while only column 1 moves: keys never change place.
    Sort s;
    SortGrid a = grid({1.0, 2.0, 3.0, 4.0});
    // Column 2 becomes 4,3,2,1 and stays fixed. The reference therefore picks row 4 at every step:
    // column 1 goes 1,2,3,4 to 4,2,3,1, then 4,1,3,2, then 4,1,2,3.
    for (long r = 1; r <= 4; ++r) a(2, r) = static_cast<double>(5 - r);
    SortGrid b = a;
    s.Sort_Min(a, 4, 2, 1);
    referenceSort(b, 4, 2, 1, false);
    for (long r = 1; r <= 4; ++r) EXPECT_EQ(a(1, r), b(1, r));
}

TEST(Sort, MatchesTheReferenceOnRandomTablesWithManyTies) {
    // A fixed seed makes every round repeat exactly from run to run.
    std::mt19937 rng(12345);
    Sort s;
    for (int round = 0; round < 300; ++round) {
        // From 0 to 200 rows, so empty tables are included.
        const long rows = std::uniform_int_distribution<long>(0, 200)(rng);
        // At most nine different key values, so long runs of ties are common.
        const int distinct = std::uniform_int_distribution<int>(1, 8)(rng);
        const bool texts = round % 3 == 0;
        const bool descending = round % 2 == 1;
        SortGrid t(3, rows);
        for (long r = 1; r <= rows; ++r) {
            int k = std::uniform_int_distribution<int>(0, distinct)(rng);
            // Every fifth round, key value 0 becomes an empty cell, which mixes empty cells in
            // with numbers or text.
            if (k == 0 && round % 5 == 0)
                t(1, r) = std::monostate{};
            else if (texts)
                t(1, r) = std::string(1, static_cast<char>('a' + k));
            else
                t(1, r) = k * 0.5;
            t(2, r) = static_cast<double>(r);
            // A third moved column holding text checks that non-key columns of both types follow
            // their rows.
            t(3, r) = std::string("row") + std::to_string(r);
        }
        // The count can be less than the row count; rows past it must stay where they were.
        const long sum = std::uniform_int_distribution<long>(0, rows)(rng);
        SortGrid want = t;
        referenceSort(want, sum, 1, 3, descending);
        if (descending)
            s.Sort_Max_Lng(t, static_cast<int32_t>(sum), 1, 3);
        else
            s.Sort_Min_Lng(t, static_cast<int32_t>(sum), 1, 3);
        for (long r = 1; r <= rows; ++r) {
            // ASSERT ends the test at the first mismatch, so a broken round reports once instead
            // of for every row.
            ASSERT_EQ(t(2, r), want(2, r)) << "round " << round << " row " << r;
            ASSERT_EQ(t(3, r), want(3, r));
        }
    }
}

TEST(Sort, RowAddressedAndSingleListsSortTheSameWay) {
    Sort s;
    // These cells are addressed as (row, column), the reverse of SortGrid; rows are added one at a
    // time.
    SortRows rows(2);
    const double keys[] = {2, 1, 2, 1};
    for (int i = 0; i < 4; ++i) {
        rows.addRow();
        rows(i + 1, 1) = keys[i];
        rows(i + 1, 2) = static_cast<double>(i + 1);
    }
    s.Sort_Min_Preserve(rows, 4, 1, 2);
    std::vector<double> got;
    for (long r = 1; r <= 4; ++r) got.push_back(std::get<double>(rows(r, 2)));
    // The same tie order as the grid case, {2,4,3,1}.
    EXPECT_EQ(got, (std::vector<double>{2, 4, 3, 1}));
    s.Sort_Max_Preserve(rows, 4, 1, 2);
    EXPECT_EQ(std::get<double>(rows(1, 1)), 2.0);

    // The sort covers elements 1..3, so the empty cell at index 0 is expected to stay put.
    std::vector<SortCell> list = {std::monostate{}, std::string("b.lzh"), std::string("a.lzh"),
                                  std::string("c.lzh")};
    s.Sort_Min_Single(list, 3);
    EXPECT_EQ(list[1], SortCell(std::string("a.lzh")));
    EXPECT_EQ(list[3], SortCell(std::string("c.lzh")));
    EXPECT_EQ(list[0], SortCell(std::monostate{}));
    s.Sort_Max_Single(list, 3);
    EXPECT_EQ(list[1], SortCell(std::string("c.lzh")));
}

TEST(Sort, CellOrder) {
    // Empty cells sort below numbers, and numbers below any text. Numbers compare by value, text
    // compares character by character, and NaN ranks above 1e300 but is not less than itself.
    EXPECT_TRUE(SortLess(std::monostate{}, 0.0));
    EXPECT_TRUE(SortLess(1e9, std::string("")));
    EXPECT_TRUE(SortLess(2.0, 10.0));
    EXPECT_TRUE(SortLess(std::string("10"), std::string("2")));  // ordinal
    const double nan = std::nan("");
    EXPECT_TRUE(SortLess(1e300, nan));
    EXPECT_FALSE(SortLess(nan, nan));
}
