/*
 * Shared helpers for the race window's grids: the popularity colour scale, bounds-checked access
 * to data cells, sorting by a column, the highlight toggle and two-digit labels. Sorting collects
 * one key per data row, sorts the keys, then moves whole rows into the new order, so colours
 * travel with their texts.
 */
#include "navigator/analysis/grid_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "shared/race/text.h"

namespace grid {

namespace {

// The value of a text that is a number and nothing else ("2.5", " 12").
std::optional<double> numberOf(const std::string& text) {
    const std::string t(sjis::trim(text));
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // strtod must use up the whole trimmed text, so "2.5x" or "1 2" is not a number.
    if (end != t.c_str() + t.size()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<Colour> ByPosition(int p, int upTo) {
    // Position 3 with upTo 5 gives kScale[2]; position 6 gets no colour even if upTo is larger,
    // because the scale has five entries.
    if (p < 1 || p > upTo || p > static_cast<int>(kScale.size())) return std::nullopt;
    return kScale[static_cast<size_t>(p - 1)];
}

Cell* DataCell(Grid& g, int row, int column) {
    if (row < 1 || row >= g.Rows() || column < 0 || column >= g.ColumnCount()) return nullptr;
    auto& cells = g.Body()[static_cast<size_t>(row - 1)];
    // A body row shorter than the column count is padded to full width before its cell is
    // returned.
    if (static_cast<size_t>(column) >= cells.size()) cells.resize(g.Columns().size());
    return &cells[static_cast<size_t>(column)];
}

void SortByColumn(Grid& g, int column, bool descending) {
    if (column < 0 || column >= g.ColumnCount()) return;
    const size_t c = static_cast<size_t>(column);
    struct Key {
        std::optional<double> number;
        const std::string* text;
    };
    auto& rows = g.Body();
    std::vector<std::pair<Key, size_t>> keys;
    keys.reserve(rows.size());
    static const std::string none;
    for (size_t r = 0; r < rows.size(); ++r) {
        // The keys point at the rows' texts and are read only while sorting, before the rows are
        // moved.
        const std::string& t = c < rows[r].size() ? rows[r][c].Text : none;
        keys.push_back({{numberOf(t), &t}, r});
    }
    auto less = [](const Key& x, const Key& y) {
        if (x.number && y.number) return *x.number < *y.number;
        if (x.number || y.number) return x.number.has_value();
        return *x.text < *y.text;
    };
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& x, const auto& y) {
        // Descending swaps the arguments, so texts then come before numbers.
        return descending ? less(y.first, x.first) : less(x.first, y.first);
    });
    std::vector<std::vector<Cell>> sorted;
    sorted.reserve(rows.size());
    for (const auto& k : keys) sorted.push_back(std::move(rows[k.second]));
    rows = std::move(sorted);
}

void Toggle(Cell& c, Colour on) {
    c.Back = Is(c, on) ? kWhite : on;
}

std::string TwoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace grid
