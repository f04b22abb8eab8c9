/*
 * Builds the odds movement of one race from its saved snapshots. snapshotsOfTheDay reads every
 * snapshot of one odds kind, keeps those that MinuteOf places on or before post, and sorts them by
 * minute. Load resets the object, finds the post minute, and turns the win snapshots into one win
 * series and one place series per horse. ChooseCombination only works after a successful Load: it
 * reuses the stored stem and post minute to read one combination's odds from the matching kind's
 * snapshots. add drops entries with no usable odds, so a series can have gaps.
 */
#include "navigator/analysis/odds_movement.h"

#include <algorithm>
#include <utility>

#include "navigator/analysis/race_card_readers.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/odds_store.h"
#include "shared/schedule/schedule.h"

namespace analysis {
namespace {

using odds::OddsKind;

// A snapshot of the day with the minute it counts at.
struct Taken {
    int minute;
    bool final;
    odds::Snapshot snapshot;
};

// Snapshots whose time MinuteOf rejects (after post, or not starting with "hh:mm") are left out
// here, before sorting.
std::vector<Taken> snapshotsOfTheDay(OddsKind kind, const std::string& stem, int post) {
    std::vector<Taken> out;
    for (odds::Snapshot& s :
         odds::ReadAllOf(kind, odds::OddsFilePath(stem, odds::Layout(kind).ext))) {
        const std::string time = s.Record->OddsTime();
        const int minute = OddsMovement::MinuteOf(time, post);
        if (minute < 0) continue;
        out.push_back({minute, time == odds::kFinalOdds, std::move(s)});
    }
    // In time order; at the post minute the final odds come last.
    std::stable_sort(out.begin(), out.end(), [](const Taken& a, const Taken& b) {
        // false sorts before true, so within one minute the final odds come after any timed
        // snapshot; stable_sort keeps file order among equal keys.
        return a.minute != b.minute ? a.minute < b.minute : a.final < b.final;
    });
    return out;
}

// Adds a point unless the entry has no odds.
void add(MovementSeries& s, const Taken& t, const std::string& odds, const std::string& upper) {
    // A scratched entry becomes 0, and 0 or an unreadable text is skipped by the next line,
    // leaving a gap rather than a zero point.
    const double value = odds::IsScratched(odds) ? 0 : 受渡::LeadingNumber(odds);
    if (value <= 0) return;
    s.points.push_back({t.minute, t.snapshot.Number, odds, upper, value, t.final});
}

// The numbers of a text such as "1-2", "3→1→2" or "1 2".
std::vector<int> numbersOf(std::string_view text) {
    std::vector<int> out;
    // -1 means no digits are pending. Any non-digit byte, including each byte of "→", ends the
    // current number, so "3→1→2" gives {3, 1, 2}.
    int n = -1;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            n = (n < 0 ? 0 : n * 10) + (c - '0');
            // A number past two digits makes the whole text unreadable: "123" returns empty, which
            // then fails the pick-count check in ChooseCombination.
            if (n > 99) return {};
        } else if (n >= 0) {
            out.push_back(n);
            n = -1;
        }
    }
    if (n >= 0) out.push_back(n);
    return out;
}

}  // namespace

const MovementPoint* MovementSeries::Final() const {
    // Only a last point flagged final counts; a race whose snapshots stop before the final odds
    // returns nullptr.
    return !points.empty() && points.back().final ? &points.back() : nullptr;
}

int OddsMovement::MinuteOf(std::string_view oddsTime, int post) {
    // With post unknown (-1) this returns -1, so the final odds are dropped when the post time
    // could not be found.
    if (oddsTime == odds::kFinalOdds) return post;
    // "hh:mm現在"; a previous day's time ("前日 19:58") does not start so.
    const int minute = oddsTime.size() >= 5 ? schedule::MinutesOf(oddsTime.substr(0, 5)) : -1;
    // The post >= 0 test lets every timed snapshot count when post is unknown.
    if (minute < 0 || (post >= 0 && minute > post)) return -1;
    return minute;
}

bool OddsMovement::Load(const std::string& stem, std::string_view postTime) {
    *this = OddsMovement();
    stem_ = stem;
    date_ = race::StemDate(stem);
    if (!postTime.empty()) {
        post_ = schedule::MinutesOf(postTime);
    } else {
        pDen den;
        const std::string hhmm = den.Pat_Den(stem) ? den.Hasou() : std::string();
        // Hasou gives "hhmm"; for example "1530" becomes "15:30". Any other length leaves post_ at
        // -1.
        if (hhmm.size() == 4) post_ = schedule::MinutesOf(hhmm.substr(0, 2) + ":" + hhmm.substr(2));
    }
    const std::vector<Taken> taken = snapshotsOfTheDay(OddsKind::Tan, stem, post_);
    int runners = 0;
    // The largest head count over all snapshots, capped at kMaxHorses, so a horse listed in any
    // snapshot gets a series.
    for (const Taken& t : taken)
        runners = std::max(runners, std::min(t.snapshot.Record->Tosu(), odds::kMaxHorses));
    // An empty snapshot list leaves runners at 0, so taken.back() below is reached only when taken
    // is not empty.
    if (runners < 1) return false;
    // The title and horse names come from the latest snapshot, which is the final odds when they
    // were saved.
    const odds::OddsRecord& last = *taken.back().snapshot.Record;
    title_ = last.Baba() + " " +
             std::to_string(static_cast<int>(受渡::LeadingNumber(last.Race()))) + "R";
    for (int h = 1; h <= runners; ++h) {
        MovementSeries w{
            race::BetType::Tansho, h, {h, 0, 0}, std::to_string(h) + " " + last.Bamei(h), {}};
        MovementSeries p = w;
        p.bet = race::BetType::Fukusho;
        for (const Taken& t : taken) {
            const odds::OddsRecord& r = *t.snapshot.Record;
            // Skips snapshots whose head count is below this horse's number.
            if (h > r.Tosu()) continue;
            add(w, t, r.Tan(h), {});
            // Place points keep the lower end as odds and the upper end alongside it.
            add(p, t, r.FukL(h), r.FukH(h));
        }
        win_.push_back(std::move(w));
        place_.push_back(std::move(p));
    }
    for (const Taken& t : taken) minutes_.push_back(t.minute);
    // minutes_ is already in time order, so unique removes every repeated minute.
    minutes_.erase(std::unique(minutes_.begin(), minutes_.end()), minutes_.end());
    loaded_ = true;
    return true;
}

bool OddsMovement::ChooseCombination(std::string_view betType, std::string_view numbers) {
    // Reset first, so any failure below leaves no combination series.
    combination_.reset();
    if (!loaded_) return false;
    const int bet = race::BetType::Code(sjis::trim(betType));
    OddsKind kind = OddsKind::Tan;
    int table = 0;
    const std::vector<int> n = numbersOf(numbers);
    const race::BetTypeInfo* info = race::BetType::Info(bet);
    // 単勝 and 複勝 are the horses' own series.
    if (!info || !odds::OddsOfBetType(bet, kind, table) || kind == OddsKind::Tan ||
        static_cast<int>(n.size()) != info->picks)
        return false;
    // The third number is 0 for pair bet types.
    const odds::Combo combo{n[0], n[1], n.size() > 2 ? n[2] : 0};
    const odds::OddsLayout& l = odds::Layout(kind);
    const odds::ComboOrder order = l.tables[table].order;

    MovementSeries s{bet, 0, {}, {}, {}};
    for (const Taken& t : snapshotsOfTheDay(kind, stem_, post_)) {
        const odds::OddsRecord& r = *t.snapshot.Record;
        // Bracket odds are placed over the brackets instead of the race's head count.
        const int tosu = kind == OddsKind::Wak ? odds::kBrackets : r.Tosu();
        const int p = odds::Position(order, combo, tosu);
        // p < 1: the combination is not among this snapshot's entries, for example a horse beyond
        // its head count.
        if (p < 1) continue;
        // The numbers as the odds list them (the unordered kinds ascending).
        s.combo = odds::ComboAt(order, p, tosu);
        add(s, t, r.OddsAt(p, table), kind == OddsKind::Wide ? r.UpperAt(p) : std::string());
    }
    // combo.a stays 0 when no snapshot held the combination, even if every entry there lacked
    // odds.
    if (s.combo.a == 0) return false;
    s.label = std::string(race::BetType::Name(bet)) + " " + odds::ComboText(s.combo);
    combination_ = std::move(s);
    return true;
}

}  // namespace analysis
