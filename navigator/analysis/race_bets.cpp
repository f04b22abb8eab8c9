/*
 * Turns the highlighted cells of the race window's grids into rows for the bet list. `Bets_Add`
 * walks the popularity grid, the race card, the pair and triple tables and then the matrices
 * through `scan`. For each highlighted cell, `scan` calls a lambda that works out the bet type,
 * the member texts and the odds text, then whitens the cell. The lambda passes these to
 * `BetAdder::Bet_Add`, which checks them, puts the members in order and collects one
 * `bets::BetRow`, or counts a refusal once the list would pass `kMaxRows`. `ChosenMeetingDate` and
 * `BetLabel` work out the meeting date and the venue text the bets are labelled with.
 */
#include "navigator/analysis/race_bets.h"

#include <algorithm>
#include <cstdio>

#include "navigator/analysis/matrix_grids.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/odds_format.h"
#include "shared/schedule/schedule.h"

namespace race_window {

namespace {

using race::BetType::Code;
namespace bt = race::BetType;

// The leading number is cast to int, so a fractional value is cut toward zero; callers treat 0 as
// "no member" or "no race".
int number(std::string_view text) {
    return static_cast<int>(受渡::LeadingNumber(text));
}

// An empty text is rejected, so a name shorter than eight characters or ending in a non-digit
// never yields a date.
bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first two and the last two characters of a joined name (" 1- 3",
// " 1-3 "), or its three members (" 1- 3-12").
std::string firstTwo(const std::string& name) {
    // For a name shorter than two characters the whole name is returned.
    return name.substr(0, std::min<size_t>(2, name.size()));
}
std::string lastTwo(const std::string& name) {
    // Example: " 1- 3" gives " 3" and " 1- 3-12" gives "12"; the separators are never part of a
    // member.
    return name.size() >= 2 ? name.substr(name.size() - 2) : name;
}
std::string middleTwo(const std::string& name) {
    // Characters 3 and 4: " 1- 3-12" gives " 3". A name of fewer than five characters gives "",
    // which reads as member 0.
    return name.size() >= 5 ? name.substr(3, 2) : std::string();
}

// Scans the cells of `columns` of a grid, column by column and rows top to
// bottom; `bet` is called for every highlighted cell, which then turns
// white.
template <class F>
void scan(Grid* g, int fromColumn, int toColumn, F bet) {
    // An absent grid is passed over, so `BetGrids` may leave any table null.
    if (!g) return;
    // Row 0 holds the headings and is skipped; a column range past the grid's last column is cut
    // short.
    for (int c = fromColumn; c <= toColumn && c < g->ColumnCount(); ++c)
        for (int r = 1; r < g->Rows(); ++r) {
            grid::Cell* cell = grid::DataCell(*g, r, c);
            if (!cell || !grid::Highlighted(*cell)) continue;
            bet(r, c, cell->Text);
            // The cell is whitened whether or not `Bet_Add` accepted it, so a refused or rejected
            // highlight is also cleared.
            cell->Back = grid::kWhite;
        }
}

// A triple-table heading that holds the full-width letters Ａ, Ｂ and Ｃ is taken as a trifecta; any
// other heading is used as the type text itself.
bool isTrifectaHeading(const std::string& heading) {
    return heading.find("Ａ") != std::string::npos && heading.find("Ｂ") != std::string::npos &&
           heading.find("Ｃ") != std::string::npos;
}

}  // namespace

std::string ChosenMeetingDate(const schedule::MeetingSchedule& schedule, bool listFromSchedule,
                              int index, std::string_view meetingName) {
    // Schedule meetings are indexed from 1; an index outside 1..Count falls through to the name.
    if (listFromSchedule && index >= 1 && index <= schedule.Count())
        return schedule.At(index).date;
    if (meetingName.size() >= 8) {
        // Example: "大井20081225" gives "20081225".
        const std::string_view date = meetingName.substr(meetingName.size() - 8);
        if (allDigits(date)) return std::string(date);
    }
    return {};
}

std::string BetLabel(std::string_view venue, std::string_view meetingDate,
                     const schedule::MeetingSchedule& schedule, clock_::TimePoint now) {
    std::string label(venue);
    // With no schedule or no date there is nothing to compare against, so the plain venue is
    // returned.
    if (schedule.Count() == 0 || meetingDate.empty()) return label;
    const schedule::Meeting& first = schedule.At(1);
    // The yyyymmdd texts compare as strings in date order; a meeting on or before the first
    // meeting's date is never a day-before sale.
    if (std::string(meetingDate) <= first.date) return label;
    int firstPost = -1;
    // Races 1..12 of the first meeting are tried in turn until one has a post time that
    // `MinutesOf` gives as 0 or more.
    for (int r = 1; r <= 12 && firstPost < 0; ++r)
        firstPost = schedule::MinutesOf(first.races[static_cast<size_t>(r)].postTime);
    // Example: a first post at 10:45 is 645 minutes, below 720, so the cutoff is "1600"; the
    // suffix is added while `Hhmm(now)` is "1559" or earlier.
    const std::string cutoff = firstPost >= 0 && firstPost < 12 * 60 ? "1600" : "2000";
    if (clock_::Hhmm(now) < cutoff) label += bets::kPreviousDay;
    return label;
}

void BetAdder::Bet_Add(std::string_view type, std::string_view first, std::string_view second,
                       std::string_view third, std::string_view odds) {
    // A scratched combination is dropped before the full-list check, so it never counts as
    // refused.
    if (odds::IsScratched(sjis::trim(odds))) return;
    const int race = number(race_);
    if (race == 0) return;
    // Rows already in the list plus rows collected here; once that sum reaches `kMaxRows`, every
    // further call only counts a refusal, even for a bet that would fail the checks below.
    if (count_ + static_cast<int>(rows_.size()) >= kMaxRows) {
        ++refused_;
        return;
    }
    const int code = Code(type);
    const int a = number(first), b = number(second), c = number(third);
    switch (code) {
        case bt::Tansho:
        case bt::Fukusho:
            if (a == 0) return;
            break;
        case bt::Wakupuku:
        case bt::Wakutan:
        case bt::Umapuku:
        case bt::Umatan:
        case bt::Wide:
            if (a == 0 || b == 0) return;
            break;
        case bt::Sanrenpuku:
        case bt::Sanrentan:
            if (a == 0 || b == 0 || c == 0) return;
            break;
        default:
            return;
    }
    bets::BetRow row;
    row[bets::Venue] = label_;
    row[bets::Race] = std::to_string(race);
    row[bets::Type] = std::string(bt::Name(code));
    std::array<int, 3> m = {a, b, c};
    // Unordered pairs are stored low number first (5-2 becomes 2-5) and the trio fully sorted;
    // bracket exacta, exacta and trifecta keep their order.
    if (code == bt::Wakupuku || code == bt::Umapuku || code == bt::Wide) {
        if (m[0] > m[1]) std::swap(m[0], m[1]);
    } else if (code == bt::Sanrenpuku) {
        std::sort(m.begin(), m.end());
    }
    // Only the first `picks` members are written, so the unused member texts of a win bet are
    // ignored.
    const int picks = bt::Info(code)->picks;
    for (int i = 0; i < picks; ++i) row[bets::First + i] = std::to_string(m[static_cast<size_t>(i)]);
    char buf[32];
    // The odds are kept to one decimal ("12.34" gives "12.3") and right-aligned in 8 characters.
    std::snprintf(buf, sizeof buf, "%.1f", 受渡::LeadingNumber(odds));
    row[bets::Odds] = 受渡::Sjis_PadLeft(buf, 8);
    row[bets::Stake] = std::string(sjis::trim(stake_));
    rows_.push_back(std::move(row));
}

void Bets_Add(BetGrids& g, BetAdder& adder) {
    // 単勝 of the popularity analysis: the horse is in column 0.
    scan(g.Ninki, 1, 1, [&](int r, int, const std::string& odds) {
        adder.Bet_Add("単勝", g.Ninki->Text(r, 0), "", "", odds);
    });
    // 単勝, 複勝L and 複勝H of the race card: the horse is in column "馬".
    scan(g.Card, 8, 10, [&](int r, int c, const std::string& odds) {
        const std::string& heading = g.Card->Text(0, c);
        // The first 6 bytes of the heading: in UTF-8 two kanji take 6 bytes, so "複勝L" and "複勝H"
        // both become "複勝".
        const std::string type = heading.substr(0, std::min<size_t>(heading.size(), 6));
        adder.Bet_Add(type, g.Card->Text(r, 1), "", "", odds);
    });
    for (int t = 0; t < 2; ++t) {
        // Pair tables: odds in columns 3-8, the joined names 6 columns on.
        if (Grid* p = g.PairTables[static_cast<size_t>(t)]) {
            // A highlight in either the odds half or the name half of a row gives the same bet,
            // since each half finds its partner 6 columns away.
            scan(p, 3, 16, [&](int r, int c, const std::string& cell) {
                const std::string& type = p->Text(0, c);
                const bool oddsColumn = c <= 8;
                const std::string name = oddsColumn ? p->Text(r, c + 6) : cell;
                const std::string odds = oddsColumn ? cell : p->Text(r, c - 6);
                adder.Bet_Add(type, firstTwo(name), lastTwo(name), "", odds);
            });
        }
        // Triple tables: odds in columns 3-9, the joined names 7 columns on.
        if (Grid* p = g.TripleTables[static_cast<size_t>(t)]) {
            // As with the pair tables, but the halves lie 7 columns apart.
            scan(p, 3, 16, [&](int r, int c, const std::string& cell) {
                const std::string& heading = p->Text(0, c);
                const std::string type = isTrifectaHeading(heading) ? "三連単" : heading;
                const bool oddsColumn = c <= 9;
                const std::string name = oddsColumn ? p->Text(r, c + 7) : cell;
                const std::string odds = oddsColumn ? cell : p->Text(r, c - 7);
                adder.Bet_Add(type, firstTwo(name), middleTwo(name), lastTwo(name), odds);
            });
        }
    }
    for (int kind = 0; kind < matrix::kKinds; ++kind) {
        Grid* m = g.Matrices[static_cast<size_t>(kind)];
        if (!m) continue;
        // Only the trio and trifecta matrices take an axis; every other kind gets 0.
        const int axis = kind == matrix::kFuk3 ? g.TrioAxis : kind == matrix::kTan3 ? g.TrifectaAxis : 0;
        scan(m, 1, m->ColumnCount() - 1, [&](int r, int c, const std::string& odds) {
            const matrix::CellBet bet = matrix::BetOf(*m, kind, axis, r, c);
            adder.Bet_Add(bet.Type, bet.First, bet.Second, bet.Third, odds);
        });
    }
}

}  // namespace race_window
