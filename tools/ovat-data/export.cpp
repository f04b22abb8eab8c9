// export DIR --out FILE.csv [--cards FILE.csv]: the saved odds of a folder
// as one tidy table for analysis tools, and the race cards with their
// results as a second one.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <tuple>

#include "shared/csv/csv.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/payouts.h"
#include "shared/records/race_card.h"
#include "tools/ovat-data/commands.h"
#include "tools/ovat-data/ranking.h"

namespace ovatdata {
namespace {

namespace fs = std::filesystem;
using odds::OddsKind;

// Thirteen columns. head_ supplies the first eight, with column 4 (bet) left blank, and row
// appends the last five.
const std::vector<std::string> kOddsHeader = {"date",   "venue",     "race",  "kind",        "bet",
                                              "record", "time",      "final", "combination", "odds",
                                              "upper",  "scratched", "rank"};
// Twenty-three columns. CardTable::race builds 18 card fields, then 3 result fields, then 2 payout
// fields, in this order.
const std::vector<std::string> kCardHeader = {
    "date",       "venue",   "race",    "post",  "surface",    "distance", "race_name", "grade",
    "conditions", "runners", "bracket", "horse", "horse_name", "sex_age",  "jockey",    "carried",
    "weight",     "change",  "finish",  "time",  "status",     "win_pay",  "place_pay"};

int number(std::string_view text) {
    return static_cast<int>(受渡::LeadingNumber(text));
}

// A race file found below the folder: its stem, race name parts and kind.
struct Found {
    // stem is the full path without its extension, so appending another kind's extension names the
    // sibling file of the same race.
    std::string stem, date, venue;
    int race = 0;
    int order = 0;  // odds kinds in their list order, then .den, .sei
    std::string ext;
    // Sorting by date, venue, race and kind order brings each race's odds files together in kind
    // order, followed by its card and result files. The stem breaks ties between folders.
    bool operator<(const Found& o) const {
        return std::tie(date, venue, race, order, stem) <
               std::tie(o.date, o.venue, o.race, o.order, o.stem);
    }
};

// Returns every regular file below dir whose extension FromExt knows, except payout files, sorted.
// On a directory error the walk stops and the error is reported, but the files found so far are
// still returned.
std::vector<Found> findFiles(const std::string& dir, std::ostream& err) {
    std::vector<Found> found;
    std::error_code ec;
    // The error_code overloads end the loop on an error instead of throwing.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string path = it->path().string();
        const std::string ext = it->path().extension().string();
        const race::RaceFileKindInfo* info = race::RaceFileKind::FromExt(ext);
        if (!info || info->no == race::RaceFileKind::Pay) continue;
        Found f;
        f.ext = ext;
        f.stem = path.substr(0, path.size() - ext.size());
        const std::string name = it->path().stem().string();
        f.date = race::StemDate(name);
        f.venue = race::StemVenue(name);
        // The race number is the leading number of the stem's race part.
        f.race = number(race::StemRaceNo(name));
        f.order = info->no;
        found.push_back(std::move(f));
    }
    if (ec) err << "ovat-data export: " << dir << ": " << ec.message() << "\n";
    std::sort(found.begin(), found.end());
    return found;
}

// A combination as a key: the unordered kinds' members ascending.
odds::Combo key(odds::Combo c, bool ordered) {
    if (ordered) return c;
    int m[3] = {c.a, c.b, c.c};
    std::sort(m, m + (c.c > 0 ? 3 : 2));
    return {m[0], m[1], m[2]};
}

// Lexicographic order on the three members, as std::map requires.
struct ComboLess {
    bool operator()(const odds::Combo& x, const odds::Combo& y) const {
        return std::tie(x.a, x.b, x.c) < std::tie(y.a, y.b, y.c);
    }
};
using Ranks = std::map<odds::Combo, int, ComboLess>;

// Writes the header on construction, then rows for each snapshot passed to file. head_ holds the
// current snapshot's common fields and is copied into each row.
class OddsTable {
  public:
    explicit OddsTable(std::ostream& out) : out_(out) { csv::Row(out_, kOddsHeader); }
    // Export reads these counts for its summary line.
    long rows = 0, snapshots = 0;

    // Every snapshot of one file.
    void file(const Found& f, const odds::OddsLayout& l, std::ostream& err) {
        const std::string path = f.stem + std::string(l.ext);
        for (odds::Snapshot& s : odds::ReadAllOf(l.kind, path)) {
            // The record is copied out before s is moved into RankOf, so it stays usable for
            // snapshot.
            const odds::OddsRecord record = *s.Record;
            const long number = s.Number;
            // The head-count check applies only when the layout has a head-count field (tosuOffset
            // >= 0). The horse loops below run up to Tosu.
            if (l.tosuOffset >= 0 && (record.Tosu() < 1 || record.Tosu() > odds::kMaxHorses)) {
                err << "ovat-data export: " << path << ": record " << number
                    << " left out: the head count " << record.Tosu() << " is outside 1.."
                    << odds::kMaxHorses << "\n";
                continue;
            }
            const Ranking ranking = RankOf(l.kind, f.stem, std::move(s));
            snapshot(f, l, record, number, ranking);
        }
    }

  private:
    void snapshot(const Found& f, const odds::OddsLayout& l, const odds::OddsRecord& r, long number,
                  const Ranking& ranking) {
        ++snapshots;
        // Eight fields; index 4 stays empty until row fills in each row's bet name.
        head_ = {f.date,
                 r.Baba(),
                 std::to_string(ovatdata::number(r.Race())),
                 std::string(l.ext),
                 "",
                 std::to_string(number),
                 r.OddsTime(),
                 std::to_string(r.Kakutei())};
        // A win file gives two rows per horse: the win odds under bet index 0, and the place range
        // low/high under bet index 1.
        if (l.kind == OddsKind::Tan) {
            for (int i = 1; i <= r.Tosu(); ++i) {
                // The ranking may hold fewer horses than Tosu. Those horses get rank 0, which row
                // writes as empty.
                const Ranking::Horse* h =
                    i <= static_cast<int>(ranking.horses.size()) ? &ranking.horses[i - 1] : nullptr;
                row(odds::BetTypeOfOdds(l.kind, 0), std::to_string(i), r.Tan(i), "",
                    h ? h->RankTan : 0);
                row(odds::BetTypeOfOdds(l.kind, 1), std::to_string(i), r.FukL(i), r.FukH(i),
                    h ? h->RankFukL : 0);
            }
            return;
        }
        const bool wide = l.kind == OddsKind::Wide;
        for (int t = 0; t < l.tableCount; ++t) {
            const odds::ComboOrder order = l.tables[t].order;
            const bool ordered = order == odds::ComboOrder::BracketExacta ||
                                 order == odds::ComboOrder::Exacta ||
                                 order == odds::ComboOrder::Trifecta;
            Ranks ranks;
            // Ranking lists are matched to tables by index. A missing list leaves ranks empty, so
            // every row of that table gets no rank.
            if (t < static_cast<int>(ranking.lists.size()))
                for (const Ranking::Row& row : ranking.lists[static_cast<size_t>(t)].rows)
                    ranks.emplace(key(row.combo, ordered), row.rank);
            for (int p = 1; p <= r.ComboCount(t); ++p) {
                // ComboAt turns the position p in the table into its combination for the given
                // head count.
                const odds::Combo c = odds::ComboAt(order, p, r.Tosu());
                const auto rank = ranks.find(key(c, ordered));
                row(odds::BetTypeOfOdds(l.kind, t), odds::ComboText(c), r.OddsAt(p, t),
                    wide ? r.UpperAt(p) : std::string(), rank == ranks.end() ? 0 : rank->second);
            }
        }
    }

    // One row; the odds of a scratched (or not sold) entry stay empty and
    // so does its rank.
    void row(int bet, std::string combination, const std::string& odds, const std::string& upper,
             int rank) {
        // A scratched entry blanks its odds and its rank. Empty odds blank the rank too but still
        // write "0" in the scratched column.
        const bool scratched = odds::IsScratched(odds);
        const bool none = scratched || odds.empty();
        // Copies the eight head fields; the five appended below bring the row up to the header's
        // 13.
        std::vector<std::string> fields = head_;
        fields[4] = std::string(race::BetType::Name(bet));
        fields.push_back(std::move(combination));
        fields.push_back(scratched ? std::string() : odds);
        fields.push_back(odds::IsScratched(upper) ? std::string() : upper);
        fields.push_back(scratched ? "1" : "0");
        fields.push_back(none || rank <= 0 ? std::string() : std::to_string(rank));
        csv::Row(out_, fields);
        ++rows;
    }

    std::ostream& out_;
    std::vector<std::string> head_;
};

class CardTable {
  public:
    explicit CardTable(std::ostream& out) : out_(out) { csv::Row(out_, kCardHeader); }
    long rows = 0, races = 0;

    // One race: the card's horses with their result; a result without a
    // card gives its finishers alone.
    void race(const Found& f) {
        records::DenRecord den;
        // The card and the result load independently, and either one may be missing. A race with
        // neither is skipped and not counted.
        const bool card = den.Load(f.stem);
        records::pSei sei;
        const bool result = sei.Pat_Sei(f.stem);
        if (!card && !result) return;
        ++races;
        using namespace records;
        std::map<int, int> resultRow;  // horse -> result row
        // Result rows whose horse number is 0 or not a number are skipped. For a duplicate horse
        // number, emplace keeps the first row.
        if (result)
            for (int r = 1; r <= sei::kRows; ++r)
                if (const int h = number(sei.UmaNo(r)); h > 0) resultRow.emplace(h, r);
        const int runners = card ? den.Tosu() : number(sei.Tosu());
        // The bound is the larger of the runner count and the highest horse number in the result,
        // so finishers beyond the card's count still appear. For example, with a card of 16 and a
        // result holding horse 18, h runs to 18; horse 17 is skipped and horse 18 is kept.
        for (int h = 1; h <= std::max(runners, resultRow.empty() ? 0 : resultRow.rbegin()->first);
             ++h) {
            const auto rr = resultRow.find(h);
            // With a card, horses beyond its count are skipped unless the result lists them.
            // Without a card, only horses in the result are written.
            if (card ? h > den.Tosu() && rr == resultRow.end() : rr == resultRow.end()) continue;
            std::vector<std::string> v = {
                f.date,
                card ? den.Text(den::Baba) : sei.Baba(),
                std::to_string(f.race),
                card ? den.Text(den::Start) : "",
                card ? den.Text(den::Turf) : "",
                card ? den.Text(den::Kyori) : "",
                card ? den.Text(den::Hondai) : "",
                card ? den.Text(den::Grade) : "",
                card ? den.Text(den::Joken) : "",
                std::to_string(runners),
                card ? den.Entry(h, den::Wak) : "",
                std::to_string(h),
                card ? den.Entry(h, den::Bamei)
                     : (rr != resultRow.end() ? sei.Bamei(rr->second) : ""),
                card ? den.Entry(h, den::Age) : "",
                card ? den.Entry(h, den::Kisi)
                     : (rr != resultRow.end() ? sei.Kisi(rr->second) : ""),
                card ? den.Entry(h, den::Juryo) : "",
                card ? den.Entry(h, den::Batai) : "",
                card ? den.Entry(h, den::Zogen) : ""};
            if (rr != resultRow.end()) {
                v.push_back(std::string(sjis::trim(sei.Chakujun(rr->second))));
                v.push_back(sei.Time(rr->second));
                v.push_back(sei.Ijo(rr->second));
            } else {
                // Three empty fields keep the column count when the horse has no result row.
                v.insert(v.end(), 3, std::string());
            }
            v.push_back(result ? pay(sei, race::BetType::Tansho, h) : "");
            v.push_back(result ? pay(sei, race::BetType::Fukusho, h) : "");
            csv::Row(out_, v);
            ++rows;
        }
    }

  private:
    // The payout per 100 yen of a single-horse bet type on horse h; "" when
    // it paid nothing.
    static std::string pay(const records::pSei& sei, int bet, int h) {
        // Scans the bet's payout slots, compares each trimmed combination's leading number with h,
        // and returns the first match's amount.
        for (int s = 1; s <= sei.Slots(bet); ++s)
            if (number(sjis::trim(sei.Combo(bet, s))) == h) return sei.Amount(bet, s);
        return {};
    }

    std::ostream& out_;
};

// A table written beside its place and renamed over it when complete, so
// that a failed export leaves no half table behind.
class TableFile {
  public:
    // Writing goes to path + ".part", which is truncated if a file of that name exists.
    explicit TableFile(std::string path) : path_(std::move(path)), part_(path_ + ".part") {
        out_.open(part_, std::ios::binary | std::ios::trunc);
    }
    // Unless Finish succeeded, the partial file is removed. Every early return in Export therefore
    // discards what was written.
    ~TableFile() {
        if (!done_) {
            out_.close();
            std::error_code ec;
            fs::remove(part_, ec);
        }
    }
    bool ok() const { return out_.is_open() && out_.good(); }
    std::ostream& out() { return out_; }
    bool Finish() {
        // Closing first flushes the buffered rows, so a failed write shows in the stream state
        // before the rename.
        out_.close();
        std::error_code ec;
        if (!out_) return false;
        fs::rename(part_, path_, ec);
        done_ = !ec;
        return done_;
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_, part_;
    std::ofstream out_;
    bool done_ = false;
};

}  // namespace

int Export(const Args& args, std::ostream& out, std::ostream& err) {
    std::string dir, oddsPath, cardsPath;
    bool oddsGiven = false, cardsGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // --out and --cards consume the next word, which must exist and be non-empty. A repeated
        // flag overwrites the earlier value.
        if (a == "--out" || a == "--cards") {
            if (i + 1 == args.size() || args[i + 1].empty()) {
                err << "ovat-data export: " << a << " needs a file\n";
                return 2;
            }
            (a == "--out" ? oddsPath : cardsPath) = args[++i];
            (a == "--out" ? oddsGiven : cardsGiven) = true;
        } else if (a.rfind("--", 0) == 0 || !dir.empty()) {
            err << "ovat-data export: unknown argument \"" << a << "\"\n";
            return 2;
        } else {
            dir = a;
        }
    }
    if (dir.empty()) {
        err << "ovat-data export: no folder given\n";
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        err << "ovat-data export: " << dir << ": not a folder\n";
        return 2;
    }
    if (!oddsGiven) {
        err << "ovat-data export: give the table's file with --out FILE.csv\n";
        return 2;
    }
    // Both names are made absolute before comparing, so a relative and an absolute spelling of the
    // same name are caught.
    if (cardsGiven && fs::absolute(cardsPath) == fs::absolute(oddsPath)) {
        err << "ovat-data export: --out and --cards name the same file\n";
        return 2;
    }

    const std::vector<Found> found = findFiles(dir, err);
    TableFile oddsFile(oddsPath);
    if (!oddsFile.ok()) {
        err << "ovat-data export: cannot write " << oddsPath << "\n";
        return 2;
    }
    OddsTable odds(oddsFile.out());
    std::optional<TableFile> cardsFile;
    std::optional<CardTable> cards;
    if (cardsGiven) {
        cardsFile.emplace(cardsPath);
        if (!cardsFile->ok()) {
            err << "ovat-data export: cannot write " << cardsPath << "\n";
            return 2;
        }
        cards.emplace(cardsFile->out());
    }

    long files = 0;
    std::set<std::string> carded;
    for (const Found& f : found) {
        // Kind numbers from Den upward are the card and result kinds. Every other file is an odds
        // file.
        if (f.order >= race::RaceFileKind::Den) {
            // One row set per race, whichever of its two files comes first.
            if (cards && carded.insert(f.stem).second) cards->race(f);
            continue;
        }
        const std::string path = f.stem + f.ext;
        // Files whose extension has no odds layout are skipped without a message.
        const odds::OddsLayout* l = OddsLayoutOfPath(path);
        if (!l) continue;
        // Rejected files are reported and not counted in files.
        if (const std::string problem = OddsFileProblem(path, *l); !problem.empty()) {
            err << "ovat-data export: " << path << " left out: " << problem << "\n";
            continue;
        }
        ++files;
        odds.file(f, *l, err);
    }
    // The odds table is finished first. If that fails, the return leaves cardsFile unfinished, and
    // its destructor removes its partial file.
    if (!oddsFile.Finish()) {
        err << "ovat-data export: cannot write " << oddsPath << "\n";
        return 2;
    }
    out << "wrote " << oddsPath << ": " << odds.rows << " rows of " << odds.snapshots
        << " snapshots in " << files << " odds files\n";
    if (cards) {
        if (!cardsFile->Finish()) {
            err << "ovat-data export: cannot write " << cardsPath << "\n";
            return 2;
        }
        out << "wrote " << cardsPath << ": " << cards->rows << " rows of " << cards->races
            << " races\n";
    }
    return 0;
}

}  // namespace ovatdata
