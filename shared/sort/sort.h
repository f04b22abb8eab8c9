#pragma once
// In-place selection sort of a caller's table by one key column.
//
// Every popularity ranking depends on the exact permutation of the plain
// selection sort with swapping: for each row i, the first row from i on
// holding the strictly smallest (largest) key is exchanged with row i, also
// when it is row i itself. It is not stable: for keys 5, 5, 3 the ascending
// sort yields 3, then the second 5, then the first 5. The implementation
// reproduces that permutation in O(n log n).
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// A table cell: empty, a number or a text. Keys compare numbers numerically
// and texts by byte value; empty cells come before numbers, numbers before
// texts (no caller mixes them in one column). NaN counts as larger than any
// other number and equal to itself, so the order stays total.
using SortCell = std::variant<std::monostate, double, std::string>;
bool SortLess(const SortCell& a, const SortCell& b);

// A table addressed (column, row), both from 1.
class SortGrid {
public:
    SortGrid() = default;
    SortGrid(long columns, long rows)
        : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns * rows)) {}
    SortCell& operator()(long column, long row) { return cells_[index(column, row)]; }
    const SortCell& operator()(long column, long row) const { return cells_[index(column, row)]; }
    long columns() const { return columns_; }
    long rows() const { return rows_; }

private:
    size_t index(long column, long row) const {
        return static_cast<size_t>((column - 1) * rows_ + (row - 1));
    }
    long columns_ = 0;
    long rows_ = 0;
    std::vector<SortCell> cells_;
};

// A table that grows by rows, addressed (row, column), both from 1.
class SortRows {
public:
    SortRows() = default;
    explicit SortRows(long columns) : columns_(columns) {}
    SortRows(long columns, long rows)
        : columns_(columns), cells_(static_cast<size_t>(columns * rows)) {}
    void addRow() { cells_.resize(cells_.size() + static_cast<size_t>(columns_)); }
    SortCell& operator()(long row, long column) { return cells_[index(row, column)]; }
    const SortCell& operator()(long row, long column) const { return cells_[index(row, column)]; }
    long columns() const { return columns_; }
    long rows() const { return columns_ ? static_cast<long>(cells_.size()) / columns_ : 0; }

private:
    size_t index(long row, long column) const {
        return static_cast<size_t>((row - 1) * columns_ + (column - 1));
    }
    long columns_ = 0;
    std::vector<SortCell> cells_;
};

// Counts beyond the table are clamped; a key column outside the table or a
// count of 0 or less leaves the table untouched. Columns beyond `Sortkz`
// do not move with their rows.
class Sort {
public:
    void Sort_Min(SortGrid& Srt, int16_t Sum, int16_t SortNo, int16_t Sortkz);
    void Sort_Max(SortGrid& Srt, int16_t Sum, int16_t SortNo, int16_t Sortkz);
    void Sort_Min_Lng(SortGrid& Srt, int32_t Sum, int32_t SortNo, int32_t Sortkz);
    void Sort_Max_Lng(SortGrid& Srt, int32_t Sum, int32_t SortNo, int32_t Sortkz);
    void Sort_Min_Preserve(SortRows& Srt, int32_t Sum, int32_t SortNo, int32_t Sortkz);
    void Sort_Max_Preserve(SortRows& Srt, int32_t Sum, int32_t SortNo, int32_t Sortkz);
    // The list is 1-based: element 0 is not touched.
    void Sort_Min_Single(std::vector<SortCell>& Srt, int32_t Sum);
    void Sort_Max_Single(std::vector<SortCell>& Srt, int32_t Sum);
};

// The positions (from 0) of `keys` in the order Sort_Max_Preserve leaves
// them: largest key first, equal keys as that sort orders them. For lists
// of names shown newest first.
std::vector<size_t> Sort_Max_Order(const std::vector<std::string>& keys);
