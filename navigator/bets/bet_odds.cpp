/*
 * Fills the odds cells of bet rows from the race odds files and sets their send marks. Ninki_Odds
 * visits each row with an empty mark: Places turns its venue and race into a meeting key, odds
 * stem and post time, and RowLookup resolves popularity or rank methods into numbers, reads the
 * current odds, then applies the bet type's odds range and the 30-minute hold check. One OddsPass
 * per call shares the readers of each race across rows, so each file is loaded and sorted at most
 * once. Odds_Fill only refreshes the odds of number-method rows. The step factories wrap both for
 * the editing commands.
 */
#include "navigator/bets/bet_odds.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <unordered_map>
#include <utility>

#include "navigator/analysis/bet_type_odds.h"
#include "navigator/analysis/odds_readers.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/settings.h"

namespace bets {

namespace {

namespace BT = race::BetType;

// --- The readers of one pass -------------------------------------------------

using odds::OddsKind;
// Sizes the loaded and sorted flags, which are indexed by the OddsKind value.
constexpr size_t kKinds = odds::kKindCount;

// The odds file of one of the nine bet types (win for anything else).
OddsKind KindOf(int type) {
    const race::BetTypeInfo* info = BT::Info(type);
    // A type without info or without a known odds layout falls back to the win file.
    const odds::OddsLayout* layout = info ? odds::LayoutOfExt(info->oddsExt) : nullptr;
    return layout ? layout->kind : OddsKind::Tan;
}

// The seven readers of one race; each is loaded when first asked for and
// its odds-sorted lists are worked out when first needed.
struct RaceReaders {
    analysis::pTan tan;
    analysis::pWak wak;
    analysis::pUma uma;
    analysis::pWide wide;
    analysis::pTan2 tan2;
    analysis::pFuk fuk;
    analysis::pTan3 tan3;
    // Set before the load or sort runs, so a reader is not tried again within the pass even when
    // its file is missing.
    std::array<bool, kKinds> loaded{}, sorted{};

    analysis::OddsReader& reader(OddsKind kind) {
        switch (kind) {
            case OddsKind::Tan:
                return tan;
            case OddsKind::Wak:
                return wak;
            case OddsKind::Uma:
                return uma;
            case OddsKind::Wide:
                return wide;
            case OddsKind::Tan2:
                return tan2;
            case OddsKind::Fuk3:
                return fuk;
            // Tan3 and any kind not listed above land on the trifecta reader.
            default:
                return tan3;
        }
    }
};

// The readers of every race one pass over the list has asked for, so that
// each file is loaded once however the rows are ordered.
class OddsPass {
  public:
    explicit OddsPass(std::string time) : time_(std::move(time)) {}

    RaceReaders& race(const std::string& stem) {
        // The first request for a stem creates an empty set of readers; later rows of the same
        // race reuse it.
        auto& slot = races_[stem];
        if (!slot) slot = std::make_unique<RaceReaders>();
        return *slot;
    }

    // The reader of `kind`, loaded with the chosen time on first use.
    analysis::OddsReader& load(RaceReaders& r, const std::string& stem, OddsKind kind) {
        analysis::OddsReader& reader = r.reader(kind);
        if (!r.loaded[static_cast<size_t>(kind)]) {
            r.loaded[static_cast<size_t>(kind)] = true;
            // Loads with the pass's chosen time; loads_ counts each real load and is reported as
            // the result's loads.
            reader.Load(stem, time_);
            ++loads_;
        }
        return reader;
    }

    // The odds-sorted lists of a loaded reader, worked out once.
    static void sort(RaceReaders& r, OddsKind kind) {
        if (r.sorted[static_cast<size_t>(kind)]) return;
        r.sorted[static_cast<size_t>(kind)] = true;
        switch (kind) {
            case OddsKind::Tan:
                r.tan.Odds_Ninki_Sort();
                break;
            case OddsKind::Wak:
                r.wak.Odds_Ninki_Sort();
                break;
            default:
                // The other kinds share the combination sort, so their readers are used through
                // ComboReader.
                static_cast<analysis::ComboReader&>(r.reader(kind)).Odds_Ninki_Sort();
                break;
        }
    }

    int loads() const { return loads_; }

  private:
    std::string time_;
    std::unordered_map<std::string, std::unique_ptr<RaceReaders>> races_;
    int loads_ = 0;
};

// The odds a row of this bet type shows for a combination ("" when the
// numbers are not one of the race's).
std::string CurrentOdds(const RaceReaders& r, int type, odds::Combo c) {
    // BetTypeOdds chooses the reader that matches the bet type from this set.
    const オッズ人気::Readers readers{&r.tan, &r.wak, &r.uma, &r.wide, &r.tan2, &r.fuk, &r.tan3};
    return analysis::BetTypeOdds(readers, type, c.a, c.b, c.c);
}

// The combination at popularity position `rank` of the bet type's sorted
// list (numbers 0 beyond the list).
odds::Combo AtRank(const RaceReaders& r, int type, int rank) {
    switch (type) {
        case BT::Tansho:
            return {r.tan.SrtTanUma(rank), 0, 0};
        case BT::Fukusho:
            // Place bets rank horses by the place-low order.
            return {r.tan.SrtFukLUma(rank), 0, 0};
        case BT::Wakupuku:
            return {r.wak.SrtWak1(rank), r.wak.SrtWak2(rank), 0};
        case BT::Wakutan:
            return {r.wak.SrtWakTan1(rank), r.wak.SrtWakTan2(rank), 0};
        case BT::Umapuku:
            return {r.uma.SrtUma1(rank), r.uma.SrtUma2(rank), 0};
        case BT::Wide:
            return {r.wide.SrtUma1(rank), r.wide.SrtUma2(rank), 0};
        case BT::Umatan:
            return {r.tan2.SrtUma1(rank), r.tan2.SrtUma2(rank), 0};
        case BT::Sanrenpuku:
            return {r.fuk.SrtUma1(rank), r.fuk.SrtUma2(rank), r.fuk.SrtUma3(rank)};
        case BT::Sanrentan:
            return {r.tan3.SrtUma1(rank), r.tan3.SrtUma2(rank), r.tan3.SrtUma3(rank)};
        default:
            return {};
    }
}

// Combinations of a bet type among n runners: the range of its popularity
// ranks.
long RankCount(int type, int n) {
    if (type == BT::Tansho || type == BT::Fukusho) return n;
    const odds::OddsLayout& layout = odds::Layout(KindOf(type));
    // Bracket exacta takes the layout's second table; every other combination type takes the
    // first.
    return odds::ComboCount(layout.tables[type == BT::Wakutan ? 1 : 0].order, n);
}

// --- Rows --------------------------------------------------------------------

enum class Way { Numbers, Popularity, Win, PlaceLow, PlaceHigh, Other };

Way WayOf(std::string_view m) {
    // Already translated text such as "N03" or "T01-02" also counts as numbers, so a row rewritten
    // by an earlier lookup is read by its numbers on the next one.
    if (m.empty() || m == kByNumber || IsTranslatedMethod(m)) return Way::Numbers;
    if (m == kByPopularity) return Way::Popularity;
    if (m == kByWin) return Way::Win;
    if (m == kByPlaceLow) return Way::PlaceLow;
    if (m == kByPlaceHigh) return Way::PlaceHigh;
    return Way::Other;
}

// A number cell as a whole number: 0 when empty, out-of-range values kept
// out of range.
int WholeOf(std::string_view cell) {
    const double v = 受渡::LeadingNumber(cell);
    // Clamping keeps the cast in range while a huge value still fails the 1..n checks.
    if (v >= 1e6) return 1'000'000;
    if (v <= -1e6) return -1'000'000;
    return static_cast<int>(v);
}

std::string TwoDigits(int n) {
    char buf[16];
    // Example: 3 gives "03".
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

void PutNumbers(BetRow& row, odds::Combo c, int picks) {
    const int numbers[] = {c.a, c.b, c.c};
    // Cells beyond the bet type's picks are cleared.
    for (int i = 0; i < 3; ++i)
        row[First + i] = i < picks ? std::to_string(numbers[i]) : std::string();
}

// The moment 30 minutes before a post time on date yyyymmdd, as
// "yyyymmddhhmm"; "" when either is not a date or time.
std::string HoldLimit(std::string_view yyyymmdd, std::string_view postTime) {
    using namespace std::chrono;
    const int minutes = schedule::MinutesOf(postTime);
    // MinutesOf gives a negative value for a text that is not a time.
    if (minutes < 0 || yyyymmdd.size() != 8) return {};
    int y = 0, m = 0, d = 0;
    const char* s = yyyymmdd.data();
    // Each field must be all digits, so a date with any non-digit in it gives "".
    if (std::from_chars(s, s + 4, y).ptr != s + 4 ||
        std::from_chars(s + 4, s + 6, m).ptr != s + 6 ||
        std::from_chars(s + 6, s + 8, d).ptr != s + 8)
        return {};
    const year_month_day date{year{y}, month{static_cast<unsigned>(m)},
                              day{static_cast<unsigned>(d)}};
    if (!date.ok()) return {};
    sys_days when{date};
    // Example: post time 00:10 gives -20, which moves to the previous day at 1420 minutes, that is
    // 23:40.
    int at = minutes - 30;
    if (at < 0) {
        when -= days{1};
        at += 24 * 60;
    }
    const year_month_day limit{when};
    char buf[24];
    // Fixed-width digits make string order match time order for the comparison with the odds
    // stamp.
    std::snprintf(buf, sizeof buf, "%04d%02u%02u%02d%02d", static_cast<int>(limit.year()),
                  static_cast<unsigned>(limit.month()), static_cast<unsigned>(limit.day()), at / 60,
                  at % 60);
    return buf;
}

// Where a row's race is: its meeting and odds stem.
struct RacePlace {
    std::string key;       // MeetingKey
    std::string stem;      // "" when the race is unknown
    std::string postTime;  // "hh:mm", "" when unknown
};

class Places {
  public:
    Places(const schedule::MeetingSchedule& s, const std::string& oddsFolder)
        : schedule_(s), folder_(oddsFolder) {}

    RacePlace of(const BetRow& row) {
        // The last venue's meeting is remembered, so consecutive rows of one venue search the
        // schedule once.
        if (row[Venue] != venue_) {
            venue_ = row[Venue];
            meeting_ = MeetingOfVenue(schedule_, venue_);
        }
        RacePlace p;
        // Meeting 0 is an unknown venue: key, stem and post time all stay empty.
        if (!meeting_) return p;
        const schedule::Meeting& m = schedule_.At(meeting_);
        p.key = m.Key();
        const int r = WholeOf(row[Race]);
        // A race outside 1..12 keeps the key but leaves the stem empty, so no odds file is opened.
        if (r < 1 || r > 12) return p;
        p.stem = race::RaceStem(folder_, race::RaceName(p.key, r), m.year);
        if (const schedule::ScheduleRace* sr = schedule_.Race(meeting_, r); sr && sr->HasTime())
            p.postTime = sr->postTime;
        return p;
    }

  private:
    const schedule::MeetingSchedule& schedule_;
    // Held by reference: the folder string must outlive this object.
    const std::string& folder_;
    std::string venue_;
    int meeting_ = 0;
};

// One row of the full lookup.
class RowLookup {
  public:
    RowLookup(const OddsConditions& c, const std::string& firstDate, OddsPass& pass)
        : conditions_(c), firstDate_(firstDate), pass_(pass) {}

    void run(BetRow& row, const RacePlace& place) {
        // The meeting key is written even when the race or its files are unknown.
        row[MeetingDate] = place.key;
        const int type = BT::Code(row[Type]);
        const race::BetTypeInfo* info = BT::Info(type);
        const int picks = info ? info->picks : 0;
        const odds::Combo asked{WholeOf(row[First]), WholeOf(row[Second]), WholeOf(row[Third])};
        const Way method = WayOf(row[Method]);

        // The race's runners from the win file, then the bet type's file.
        RaceReaders* r = nullptr;
        int n = 0;
        bool found = false;
        std::string stamp;
        if (!place.stem.empty() && info) {
            r = &pass_.race(place.stem);
            // The win file comes first because its runner count n bounds every number check.
            const analysis::OddsReader& tan = pass_.load(*r, place.stem, OddsKind::Tan);
            if (tan.File()) {
                n = tan.TosuValue();
                const analysis::OddsReader& mine = pass_.load(*r, place.stem, KindOf(type));
                found = mine.File();
                // The stamp joins the first meeting's date with the reader's GetOdds text; it is
                // compared with HoldLimit's text at the end.
                if (found && !mine.GetOdds().empty()) stamp = firstDate_ + mine.GetOdds();
            }
        }

        bool valid = false;
        if (method == Way::Popularity) {
            // For 人気別, First holds a popularity rank, checked against the number of combinations
            // among n runners.
            valid = asked.a > 0 && asked.a <= RankCount(type, n);
        } else if (info) {
            // With no win file n stays 0, so every number fails this check.
            auto within = [n](int x) { return x > 0 && x <= n; };
            valid =
                within(asked.a) && (picks < 2 || within(asked.b)) && (picks < 3 || within(asked.c));
        }

        bool excluded = false;
        switch (method) {
            case Way::Numbers:
                // Rows looked up by number are never excluded; bad numbers only leave the odds
                // cell as it was.
                if (valid && found) row[Odds] = CurrentOdds(*r, type, asked);
                break;
            case Way::Popularity:
                excluded = !(valid && found && byPopularity(row, *r, type, picks, asked.a));
                break;
            case Way::Win:
            case Way::PlaceLow:
            case Way::PlaceHigh:
                // The type's own file is not required here: numbers come from the win file, and
                // odds are filled only when the type's file exists.
                excluded = !(valid && byHorseRank(row, *r, type, picks, method, asked, found));
                break;
            case Way::Other:
                // Unknown methods keep their cells and still go through the range check below.
                break;
        }
        if (excluded) {
            row[Mark] = std::string(kNotToSend);
            return;
        }

        // The odds range of the bet type.
        const int order = BT::SettingsOrder(type);
        // A type with no settings order has no range and skips the hold check too.
        if (order == 0) return;
        // The settings order counts from 1, hence order - 1.
        const OddsConditions::Range& range = conditions_.ranges[static_cast<size_t>(order - 1)];
        // When the range is on, a row with no odds is also excluded.
        if (range.on && (row[Odds].empty() || !InRange(row[Odds], range))) {
            row[Mark] = std::string(kNotToSend);
            return;
        }

        // Odds taken earlier than 30 minutes before post do not count.
        if (conditions_.newOdds && found && !stamp.empty() && !row[Time].empty()) {
            const std::string limit = HoldLimit(firstDate_, place.postTime);
            if (!limit.empty() && limit > stamp) row[Mark] = std::string(kWaiting);
        }
    }

  private:
    // 人気別: the combination at popularity position `rank`.
    bool byPopularity(BetRow& row, RaceReaders& r, int type, int picks, int rank) {
        OddsPass::sort(r, KindOf(type));
        const odds::Combo c = AtRank(r, type, rank);
        // A rank beyond the sorted list gives 0 numbers, which fails here and excludes the row.
        if (c.a <= 0 || (picks >= 2 && c.b <= 0) || (picks >= 3 && c.c <= 0)) return false;
        PutNumbers(row, c, picks);
        row[Odds] = CurrentOdds(r, type, c);
        // Example: rank 3 becomes "N03", which IsTranslatedMethod accepts, so later lookups read
        // the row by its numbers.
        row[Method] = "N" + TwoDigits(rank);
        return true;
    }

    // 単勝別, 複勝L別, 複勝H別: each rank becomes the horse at that position
    // of the win, place-low or place-high order (its bracket for bracket
    // bets).
    bool byHorseRank(BetRow& row, RaceReaders& r, int type, int picks, Way method,
                     odds::Combo ranks, bool found) {
        OddsPass::sort(r, OddsKind::Tan);
        const bool bracket = type == BT::Wakupuku || type == BT::Wakutan;
        auto at = [&](int rank) {
            const analysis::pTan& t = r.tan;
            switch (method) {
                case Way::Win:
                    return bracket ? t.SrtTanWak(rank) : t.SrtTanUma(rank);
                case Way::PlaceLow:
                    return bracket ? t.SrtFukLWak(rank) : t.SrtFukLUma(rank);
                default:
                    return bracket ? t.SrtFukHWak(rank) : t.SrtFukHUma(rank);
            }
        };
        const int asked[] = {ranks.a, ranks.b, ranks.c};
        int got[] = {0, 0, 0};
        // Example: 単勝別 with ranks 1 and 2 gives "T01-02".
        std::string text = method == Way::Win ? "T" : method == Way::PlaceLow ? "L" : "H";
        for (int i = 0; i < picks; ++i) {
            got[i] = at(asked[i]);
            // A rank with no horse in the order stops the translation, and the caller excludes the
            // row.
            if (got[i] <= 0) return false;
            text += (i ? "-" : "") + TwoDigits(asked[i]);
        }
        const odds::Combo c{got[0], got[1], got[2]};
        PutNumbers(row, c, picks);
        if (found) row[Odds] = CurrentOdds(r, type, c);
        row[Method] = std::move(text);
        return true;
    }

    const OddsConditions& conditions_;
    const std::string& firstDate_;
    OddsPass& pass_;
};

std::string ErrorText(int n, const BetRow& row, const char* what) {
    // The row's number, cells and the exception text, for the first panel of the status bar.
    return "Betodds " + std::to_string(n) + " " + row[Venue] + " " + row[Race] + " " + row[Type] +
           " " + row[First] + "-" + row[Second] + "-" + row[Third] + " " + row[Method] + " " + what;
}

}  // namespace

// --- Conditions -------------------------------------------------------------

Decimal BoundDecimal(double bound) {
    // Zero, negative and NaN bounds all give an empty decimal.
    if (!(bound > 0)) return {};
    // Capping keeps the fixed-format text short enough for the buffer.
    if (bound >= 1e12) bound = 999'999'999'999.0;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, bound, std::chars_format::fixed);
    if (r.ec != std::errc()) return {};
    return LeadingDecimal(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

OddsConditions OddsConditionsOf(const 設定::Settings& s) {
    OddsConditions c;
    c.oddsFolder = s.OdzDir;
    // A fetch time is set only when the time check is on; otherwise the time stays empty.
    if (s.OdzGetCheck != 0) c.time = std::string(sjis::trim(s.OdzGetTime));
    c.newOdds = s.NewOdds != 0;
    for (size_t i = 0; i < c.ranges.size(); ++i)
        c.ranges[i] = {s.OddsSiki[i] != 0, BoundDecimal(s.OddsMin[i]), BoundDecimal(s.OddsMax[i])};
    return c;
}

bool InRange(std::string_view odds, const OddsConditions::Range& range) {
    const Decimal d = LeadingDecimal(odds);
    // Both bounds are inclusive.
    return Compare(d, range.min) >= 0 && Compare(d, range.max) <= 0;
}

bool IsTranslatedMethod(std::string_view m) {
    // A head letter followed by '-'-separated groups of two or more digits: N takes exactly one
    // group ("N03"), T, L and H up to three ("T01-02-03"); "T1" fails.
    if (m.size() < 3) return false;
    const char head = m[0];
    if (head != 'N' && head != 'T' && head != 'L' && head != 'H') return false;
    int groups = 0;
    size_t i = 1;
    while (true) {
        size_t digits = 0;
        while (i < m.size() && m[i] >= '0' && m[i] <= '9') ++i, ++digits;
        if (digits < 2) return false;
        ++groups;
        if (i == m.size()) break;
        if (m[i] != '-') return false;
        ++i;
    }
    return head == 'N' ? groups == 1 : groups <= 3;
}

int MeetingOfVenue(const schedule::MeetingSchedule& schedule, std::string_view venueText) {
    if (schedule.Count() == 0) return 0;
    const VenueText v = SplitVenue(venueText);
    if (v.name.empty()) return 0;
    // The first meeting's date marks the current day; a previous-day text matches a meeting on any
    // other date.
    const std::string& firstDate = schedule.At(1).date;
    int found = 0;
    for (int m = 1; m <= schedule.Count(); ++m) {
        const schedule::Meeting& meeting = schedule.At(m);
        // The loop keeps going, so the last matching meeting wins.
        if (meeting.venue == v.name && (meeting.date == firstDate) != v.previousDay) found = m;
    }
    return found;
}

// --- The full lookup ----------------------------------------------------------

BetOdds::BetOdds(const schedule::MeetingSchedule& schedule, OddsConditions conditions)
    : schedule_(schedule), conditions_(std::move(conditions)) {}

OddsLookupResult BetOdds::Ninki_Odds(BetList& list) const {
    OddsLookupResult result;
    // Without a schedule or rows nothing is read, and the result stays all zero.
    if (schedule_.Count() == 0 || list.Empty()) return result;
    OddsPass pass(conditions_.time);
    Places places(schedule_, conditions_.oddsFolder);
    RowLookup lookup(conditions_, schedule_.At(1).date, pass);
    for (int n = 1; n <= list.Count(); ++n) {
        BetRow& row = list.Row(n);
        // Rows that already carry any mark, including one set by an earlier pass, are not looked
        // up again.
        if (!row[Mark].empty()) continue;
        ++result.rows;
        try {
            // A throw stops the pass at that row; later rows are left untouched.
            lookup.run(row, places.of(row));
        } catch (const std::exception& e) {
            // Rows already visited keep their changes.
            result.panel1 = ErrorText(n, row, e.what());
            break;
        }
    }
    result.loads = pass.loads();
    return result;
}

// --- Steps for the commands -----------------------------------------------------

ListStep NinkiOddsStep(const schedule::MeetingSchedule& schedule, OddsConditions conditions,
                       std::string* panel1) {
    // The schedule is captured by reference and must outlive the step; the conditions are copied
    // into it.
    return [&schedule, conditions = std::move(conditions), panel1](BetList& list) {
        const OddsLookupResult r = BetOdds(schedule, conditions).Ninki_Odds(list);
        if (panel1) *panel1 = r.panel1;
    };
}

ListStep OddsFillStep(const schedule::MeetingSchedule& schedule, OddsConditions conditions) {
    return [&schedule, conditions = std::move(conditions)](BetList& list) {
        BETオッズ::Odds_Fill(list, schedule, conditions);
    };
}

BET編集::CheckSteps OddsCheckSteps(const schedule::MeetingSchedule& schedule,
                                   const 設定::Settings& settings) {
    const OddsConditions conditions = OddsConditionsOf(settings);
    BET編集::CheckSteps steps;
    steps.oddsLookup = NinkiOddsStep(schedule, conditions);
    // The odds fill runs only when the BetOdds setting is on.
    steps.betOdds = settings.BetOdds != 0;
    steps.oddsFill = OddsFillStep(schedule, conditions);
    return steps;
}

}  // namespace bets

namespace BETオッズ {

using namespace bets;

OddsLookupResult Odds_Fill(BetList& list, const schedule::MeetingSchedule& schedule,
                           const OddsConditions& conditions) {
    OddsLookupResult result;
    if (schedule.Count() == 0 || list.Empty()) return result;
    OddsPass pass(conditions.time);
    Places places(schedule, conditions.oddsFolder);
    for (BetRow& row : list.Rows()) {
        // Unlike Ninki_Odds, this pass ignores send marks and never changes them; rows with other
        // methods are left alone.
        if (row[Venue].empty() || WayOf(row[Method]) != Way::Numbers) continue;
        const int type = BT::Code(row[Type]);
        if (!BT::Info(type)) continue;
        const RacePlace place = places.of(row);
        if (place.stem.empty()) continue;
        ++result.rows;
        RaceReaders& r = pass.race(place.stem);
        // Without the type's file, the row's odds cell is kept as it was.
        if (!pass.load(r, place.stem, KindOf(type)).File()) continue;
        row[Odds] =
            CurrentOdds(r, type, {WholeOf(row[First]), WholeOf(row[Second]), WholeOf(row[Third])});
    }
    result.loads = pass.loads();
    return result;
}

}  // namespace BETオッズ
