/*
 * Loads one race and turns it into the race window's display state: the card, popularity, finish
 * and payout grids, the seven odds matrices, the tab switches, the status lines, the bet log and
 * the notes on missing files. Race_Load drives it by replacing the readers, reading the card,
 * result and odds files from one stem, and deciding shown_. Every grid is filled only when shown_
 * is set. The popularity tables hold references into the readers, so Readers_New always drops them
 * before swapping readers. SetLayout and ChooseAxis later redraw single matrices from the readers
 * of the last load.
 */
#include "navigator/analysis/race_load.h"

#include <filesystem>
#include <map>

#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/race/width.h"

namespace オッズ読込 {

namespace {

using grid::Align;
using grid::Cell;
using grid::Column;

// One-letter alignments keep the column tables below on a few lines.
constexpr Align C = Align::Center;
constexpr Align R = Align::Right;
constexpr Align L = Align::Left;

// Copies the trimmed view into a string so the result no longer depends on the buffer it was cut
// from.
std::string trimmed(std::string_view s) {
    return std::string(sjis::trim(s));
}

// Turns reader text (horse numbers, places, weight changes, gap indexes) into numbers through the
// leading-number parser.
double value(const std::string& text) {
    return 受渡::LeadingNumber(text);
}

// Finishing position (trimmed) of each horse of the result, by horse number.
std::map<int, std::string> placings(const records::pSei& sei) {
    // Without a result file the map is empty. A horse number that is zero or less is skipped, and
    // when a horse appears on two rows the first row's place is kept.
    std::map<int, std::string> at;
    if (!sei.File()) return at;
    for (int r = 1; r <= records::sei::kRows; ++r) {
        const int h = static_cast<int>(value(sei.UmaNo(r)));
        if (h > 0 && !at.count(h)) at[h] = trimmed(sei.Chakujun(r));
    }
    return at;
}

// The background of a gap index of the popularity analysis.
std::optional<grid::Colour> gapColour(double g) {
    // Bands: 0 to 1.4999 get no colour, 1.5 to 1.999 grey, 2 to 3 light green, 3.01 to 5 light
    // yellow. Anything else, including negatives, values above 5 and values falling between the
    // bands such as 3.005, gets light cyan. For example, 2.5 gives light green and 6 gives light
    // cyan.
    if (g >= 0 && g <= 1.4999) return std::nullopt;
    if (g >= 1.5 && g <= 1.999) return grid::kGrey;
    if (g >= 2 && g <= 3) return grid::kLightGreen;
    if (g >= 3.01 && g <= 5) return grid::kLightYellow;
    return grid::kLightCyan;
}

// A cell with only its text set; the background, foreground and last field stay default.
Cell text(std::string t) {
    return {std::move(t), {}, {}, {}};
}

// The rank's background comes from grid::ByPosition with the given cut-off: 5 for the rank columns
// and 3 for the top-three columns.
Cell ranked(int rank, int upTo) {
    return {std::to_string(rank), grid::ByPosition(rank, upTo), {}, {}};
}

}  // namespace

// Every bet type's reader reads the snapshot named by timeKey from the same stem, so all odds come
// from one moment.
void RaceReaders::LoadOdds(const std::string& stem, std::string_view timeKey) {
    Tan.Pat_Tan_Time(stem, timeKey);
    Wak.Pat_Wak_Time(stem, timeKey);
    Uma.Pat_Uma_Time(stem, timeKey);
    Tan2.Pat_Tan_Time(stem, timeKey);
    Wide.Pat_Wide_Time(stem, timeKey);
    Fuk.Pat_Fuk_Time(stem, timeKey);
    Tan3.Pat_Tan_Time(stem, timeKey);
}

// Kinds 0 and 1 share the bracket tab. Any kind outside 0..6 falls back to the card tab, so kind 5
// gives kFuk3Tab and kind 9 gives kCardTab.
int MatrixTab(int kind) {
    static constexpr int tabs[7] = {kWakTab, kWakTab, kUmaTab, kWideTab, kTan2Tab, kFuk3Tab, kTan3Tab};
    return kind >= 0 && kind < 7 ? tabs[kind] : kCardTab;
}

// The positions here are the row indexes Card_Grid writes: 0 bracket, 1 horse, 2 to 7 card data, 8
// to 10 odds, 11 sex and age, 12 place, 13 margin.
const std::vector<Column>& RaceView::CardColumns() {
    static const std::vector<Column> columns = {
        {"枠", 400, C},   {"馬", 400, C},    {"馬名", 1800, L}, {"騎手", 1200, C}, {"見習", 500, C},
        {"斤量", 600, C}, {"馬体", 700, C},  {"増減", 600, C},  {"単勝", 800, R},  {"複勝L", 700, R},
        {"複勝H", 700, R}, {"性年", 900, C}, {"着順", 500, C},  {"着差", 1800, R},
    };
    return columns;
}

// Indexes match Ninki_Grid: 0 horse, 1 win odds, 2 to 5 ranks, 6 name, 7 to 9 marks, 10 place, 11
// to 13 gap indexes, 14 to 16 top-three ranks.
const std::vector<Column>& RaceView::NinkiColumns() {
    static const std::vector<Column> columns = {
        {"馬", 350, C},   {"単勝", 750, R}, {"単勝", 500, C}, {"馬複", 500, C}, {"ワ", 500, C},
        {"馬単", 500, C}, {"馬名", 1300, L}, {"１", 350, C},  {"２", 350, C},   {"３", 350, C},
        {"着", 400, C},   {"単勝", 600, R}, {"複Ｌ", 600, R}, {"複Ｈ", 600, R}, {"単", 420, C},
        {"複", 420, C},   {"断層", 420, C},
    };
    return columns;
}

const std::vector<Column>& RaceView::FinishColumns() {
    static const std::vector<Column> columns = {
        {"着", 400, C}, {"馬", 400, C}, {"馬名", 1545, L}, {"着差", 2000, C}};
    return columns;
}

const std::vector<Column>& RaceView::PayoutColumns() {
    static const std::vector<Column> columns = {{"式別", 800, C}, {"馬番", 1000, C}, {"配当", 1200, R}};
    return columns;
}

// Readers_New builds the readers and popularity tables before Clear, because Clear's emptyGrids
// rebuilds the tables from readers_.
RaceView::RaceView(Folders folders)
    : Card(CardColumns()),
      Ninki(NinkiColumns()),
      Finish(FinishColumns()),
      Payout(PayoutColumns()),
      Matrix{matrix::EmptyMatrix(), matrix::EmptyMatrix(), matrix::EmptyMatrix(),
             matrix::EmptyMatrix(), matrix::EmptyMatrix(), matrix::EmptyMatrix(),
             matrix::EmptyMatrix()},
      folders_(std::move(folders)) {
    Readers_New();
    Clear();
}

// Also resets shown_ and runners_, so nothing is drawn from the fresh readers until a load sets
// them.
void RaceView::Readers_New() {
    // The tables keep references to the readers: they go first.
    tables_.reset();
    readers_ = std::make_unique<RaceReaders>();
    tables_ = std::make_unique<オッズ人気::NinkiTables>(readers_->Odds());
    shown_ = false;
    runners_ = 0;
}

// Resets the four grids and all seven matrices to empty.
void RaceView::emptyGrids() {
    Card.Clear();
    Ninki.Clear();
    Finish.Clear();
    Payout.Clear();
    for (Grid& m : Matrix) m = matrix::EmptyMatrix();
    // New readers come with empty pair and triple tables.
    tables_ = std::make_unique<オッズ人気::NinkiTables>(readers_->Odds());
}

void RaceView::Clear() {
    Caption.clear();
    // Every tab starts enabled, then the bracket-to-chart range is switched off because no odds
    // are loaded yet.
    TabEnabled.fill(true);
    for (int t = kWakTab; t <= kChartTab; ++t) TabEnabled[static_cast<size_t>(t)] = false;
    Trio = {{"三連複"}, 0, false};
    Trifecta = {{"三連単"}, 0, false};
    TrioAxis = TrifectaAxis = 0;
    emptyGrids();
    Log.Reset();
    LogNotes.clear();
    Missing.clear();
    shown_ = false;
}

// The order matters: fresh readers, then the reads, then tab switches, emptied grids, shown_, the
// grids, the status lines, the log, and finally the missing notes, which read shown_.
void RaceView::Race_Load(std::string_view name, std::string_view timeKey, bool archiveView,
                         int chosenRace, const Marks& marks) {
    name_ = std::string(name);
    // An archive view reads from the archive folder; otherwise the name is resolved in the odds
    // folder, with the fallback year.
    stem_ = archiveView ? race::ArchiveStem(folders_.Archive, name)
                        : race::RaceStem(folders_.Odds, name, folders_.FallbackYear);
    Readers_New();
    RaceReaders& r = *readers_;
    r.Den.Pat_Den(stem_);
    r.Sei.Pat_Sei(stem_);
    r.LoadOdds(stem_, timeKey);
    // The race number written in the win/place file; it is compared with chosenRace below.
    const int raceNo = static_cast<int>(value(r.Tan.Race()));

    Caption.clear();
    if (r.Tan.File())
        Caption = trimmed(r.Den.DateText() + " " + r.Den.Label() + " " + r.Den.JotaiText() + " " +
                          r.Den.Start());
    // Each tab follows its own odds file; the chart tab follows the win/place file.
    TabEnabled[kWakTab] = r.Wak.File();
    TabEnabled[kUmaTab] = r.Uma.File();
    TabEnabled[kWideTab] = r.Wide.File();
    TabEnabled[kTan2Tab] = r.Tan2.File();
    TabEnabled[kFuk3Tab] = r.Fuk.File();
    TabEnabled[kTan3Tab] = r.Tan3.File();
    TabEnabled[kChartTab] = r.Tan.File();

    // Clears grids left from the previous race and rebuilds the tables for the new readers.
    emptyGrids();
    Trio = {{"三連複"}, 0, false};
    Trifecta = {{"三連単"}, 0, false};
    TrioAxis = TrifectaAxis = 0;
    // Every grid loop counts horses 1..runners_, taken from the win/place file.
    runners_ = r.Tan.TosuValue();
    // Grids are drawn only when the file's race matches the chosen one. With chosenRace 11 and a
    // file saying 10, nothing is drawn and noteMissing reports "10R".
    shown_ = r.Tan.File() && raceNo == chosenRace;
    if (shown_) {
        Card_Grid();
        Ninki_Grid(marks);
        Result_Grid();
        // These matrices are drawn while both axes are still 0.
        for (int kind = matrix::kWakFuk; kind <= matrix::kTan2; ++kind) FillMatrix(kind);
        axisChooser(Trio, "三連複", r.Fuk.File());
        axisChooser(Trifecta, "三連単", r.Tan3.File());
        // Choosing the favourite in a chooser draws its matrix around it.
        ChooseAxis(false, Trio.Index);
        ChooseAxis(true, Trifecta.Index);
        tables_->Ninki_Table(オッズ人気::kFukNinki, marks, RightTab);
    }

    // The left side always returns to the popularity tab, and keepRightTab moves the right side to
    // the card when its tab has nothing to show.
    LeftTab = kNinkiTab;
    keepRightTab();

    // The panel order must match kStatusHeads. Each status line is its head, plus the odds time
    // when that file loaded.
    const analysis::OddsReader* byPanel[6] = {&r.Tan, &r.Uma, &r.Wide, &r.Tan2, &r.Fuk, &r.Tan3};
    for (size_t p = 0; p < Status.size(); ++p)
        Status[p] = std::string(kStatusHeads[p]) + (byPanel[p]->File() ? byPanel[p]->OddsTime() : "");

    // The day's logged bets on this race; a race without a log shows none.
    Log.Reset();
    LogNotes.clear();
    // The log is read only with a win/place file and a log folder; its path is the log folder plus
    // the file's eight-digit date.
    if (r.Tan.File() && !folders_.Log.empty()) {
        accounting::LogRace lr{trimmed(r.Tan.Baba()), raceNo, r.Odds(), &r.Sei};
        accounting::Pat_Log(folders_.Log + r.Tan.Date8(), lr, Log, &LogNotes);
    }
    noteMissing();
}

// Item 0 is the title and item i is horse i. The index is set to the favourite from the win sort,
// so with horse 7 favourite among 12, Index is 7. An out-of-range favourite leaves 0, and an
// unloaded file leaves the chooser disabled with the title alone.
void RaceView::axisChooser(AxisChooser& chooser, std::string_view title, bool loaded) {
    const RaceReaders& r = *readers_;
    chooser.Items = {std::string(title)};
    chooser.Enabled = loaded;
    chooser.Index = 0;
    if (!loaded) return;
    for (int i = 1; i <= runners_; ++i)
        chooser.Items.push_back(grid::TwoDigits(i) + " " + 受渡::Wide(r.Den.Bamei(i)));
    const int favourite = r.Tan.SrtTanUma(1);
    chooser.Index = favourite >= 1 && favourite <= runners_ ? favourite : 0;
}

// The pair and triple tabs count as empty when their table grid is empty, the result tab when
// there is no result file, and the odds tabs when they are disabled.
void RaceView::keepRightTab() {
    const RaceReaders& r = *readers_;
    bool empty = false;
    switch (RightTab) {
        case kMarkPairTab: empty = grid::Empty(tables_->PairGrid()); break;
        case kMarkTripleTab: empty = grid::Empty(tables_->TripleGrid()); break;
        case kAllPairTab: empty = grid::Empty(tables_->AllPairGrid()); break;
        case kAllTripleTab: empty = grid::Empty(tables_->AllTripleGrid()); break;
        case kResultTab: empty = !r.Sei.File(); break;
        default:
            if (RightTab >= kWakTab && RightTab <= kChartTab)
                empty = !TabEnabled[static_cast<size_t>(RightTab)];
            break;
    }
    if (empty) RightTab = kCardTab;
}

// A file that exists but did not load is noted "読めません"; an absent one is noted "なし".
void RaceView::noteMissing() {
    namespace fs = std::filesystem;
    const RaceReaders& r = *readers_;
    Missing.clear();
    auto note = [&](bool loaded, std::string_view label, std::string_view ext) {
        if (loaded) return;
        std::error_code ec;
        const bool there = fs::exists(stem_ + std::string(ext), ec);
        Missing.push_back(std::string(label) + (there ? " 読めません" : " なし"));
    };
    note(r.Tan.File(), "単複", ".tan");
    // Bracket bets are not sold with fewer than nine runners.
    if (!r.Tan.File() || !r.Tan.WakOdds()) note(r.Wak.File(), "枠", ".wak");
    note(r.Uma.File(), "馬連", ".uma");
    note(r.Wide.File(), "ワイド", ".wide");
    note(r.Tan2.File(), "馬単", ".tan2");
    note(r.Fuk.File(), "三連複", ".fuk3");
    note(r.Tan3.File(), "三連単", ".tan3");
    note(r.Den.File(), "出馬表", ".den");
    note(r.Sei.File(), "成績", ".sei");
    // The win/place file loaded, but its race differs from the chosen one.
    if (r.Tan.File() && !shown_)
        Missing.push_back("レース番号が違います (" + trimmed(r.Tan.Race()) + "R)");
}

// --- The grids -----------------------------------------------------------------

void RaceView::Card_Grid() {
    const RaceReaders& r = *readers_;
    Card.Clear();
    const bool card = r.Den.File();
    for (int i = 1; i <= runners_; ++i) {
        std::vector<Cell>& row = Card.AddRow();
        row[0] = {std::to_string(r.Tan.Wakjun(i)), r.Tan.Wakcolor(i), r.Tan.Wkcfont(i), {}};
        row[1] = text(std::to_string(i));
        if (card) {
            row[2] = text(受渡::Narrow(r.Den.Bamei(i)));
            row[3] = {r.Den.Kisi(i), {}, {}, 9};
            row[4] = {r.Den.Minarai(i), {}, {}, 9};
            row[5] = text(r.Den.Juryo(i));
            row[6] = text(r.Den.Batai(i));
            if (!r.Den.Batai(i).empty()) {
                const std::string z = r.Den.Zogen(i);
                const double v = value(z);
                row[7] = text(z);
                if (v >= -99 && v <= -10) row[7].Fore = grid::kRedText;
                if (v >= 10 && v <= 99) row[7].Fore = grid::kBlueText;
            }
            row[11] = text(r.Den.Age(i));
        }
        row[8] = text(r.Tan.Tan(i));
        row[9] = text(r.Tan.FukL(i));
        row[10] = text(r.Tan.FukH(i));
    }
    // Each result row is mapped to its horse's card row; rows whose horse is outside 1..runners_
    // are skipped.
    if (!r.Sei.File()) return;
    for (int e = 1; e <= records::sei::kRows; ++e) {
        const int h = static_cast<int>(value(r.Sei.UmaNo(e)));
        if (h < 1 || h > runners_) continue;
        // Row h-1 exists because the loop above added one row per horse.
        std::vector<Cell>& row = Card.Body()[static_cast<size_t>(h - 1)];
        const std::string place = trimmed(r.Sei.Chakujun(e));
        // Places 1 to 3 colour both the place cell and the horse number.
        const auto colour = grid::ByPosition(static_cast<int>(value(place)), 3);
        row[12] = {place, colour, {}, {}};
        row[13] = {trimmed(r.Sei.Chakusa(e)), {}, {}, 10};
        row[1].Back = colour;
    }
}

// The popularity and sort calls must run first; the rank and sorted accessors read below depend on
// them.
void RaceView::Ninki_Grid(const Marks& marks) {
    RaceReaders& r = *readers_;
    r.Tan.Odds_Ninki();
    r.Tan.Odds_Ninki_Sort();
    r.Wak.Odds_Ninki_WakFuk();
    r.Wak.Odds_Ninki_WakTan();
    r.Uma.Odds_Ninki();
    r.Wide.Odds_Ninki();
    r.Tan2.Odds_Ninki();
    Ninki.Clear();
    const auto placed = placings(r.Sei);
    const int n = runners_;
    for (int i = 1; i <= n; ++i) {
        std::vector<Cell>& row = Ninki.AddRow();
        row[0] = {std::to_string(i), r.Tan.Wakcolor(i), r.Tan.Wkcfont(i), {}};
        row[1] = text(r.Tan.Tan(i));
        // Rank columns 2 to 5 colour the top five; columns 14 to 16 below colour the top three.
        row[2] = ranked(r.Tan.RankTan(i), 5);
        if (r.Uma.File()) row[3] = ranked(r.Uma.Rank(i), 5);
        if (r.Wide.File()) row[4] = ranked(r.Wide.Rank(i), 5);
        if (r.Tan2.File()) row[5] = ranked(r.Tan2.Rank(i), 5);
        if (r.Den.File()) row[6] = text(受渡::Narrow(r.Den.Bamei(i)));
        if (r.Sei.File()) {
            const auto it = placed.find(i);
            if (it != placed.end())
                row[10] = {it->second, grid::ByPosition(static_cast<int>(value(it->second)), 3), {}, {}};
        }
        row[14] = ranked(r.Tan.RankTan(i), 3);
        row[15] = ranked(r.Tan.RankFukL(i), 3);
        row[16] = ranked(r.Tan.RankFukH(i), 3);
    }
    // Marks go in once every row exists.
    ShowMarks(marks);

    // Gap indexes: the ratio of each popularity step to the next.
    auto gaps = [&](int column, int (analysis::pTan::*horse)(int) const,
                    std::string (analysis::pTan::*sisu)(int) const) {
        for (int j = 1; j <= n; ++j) {
            const int h = (r.Tan.*horse)(j);
            if (h < 1 || h > n) continue;
            const std::string g = (r.Tan.*sisu)(j);
            Ninki.Body()[static_cast<size_t>(h - 1)][static_cast<size_t>(column)] = {
                g, gapColour(value(g)), {}, {}};
        }
    };
    gaps(11, &analysis::pTan::SrtTanUma, &analysis::pTan::SrtTanSisu);
    gaps(12, &analysis::pTan::SrtFukLUma, &analysis::pTan::SrtFukLSisu);
    gaps(13, &analysis::pTan::SrtFukHUma, &analysis::pTan::SrtFukHSisu);

    // Gaps ("断層") of the outsiders: a big step in win odds that the place
    // odds repeat.
    for (int i = 1; i <= n; ++i) {
        // Only horses ranked fourth or lower on win odds are painted, over the gapColour
        // backgrounds.
        if (r.Tan.RankTan(i) < 4) continue;
        std::vector<Cell>& row = Ninki.Body()[static_cast<size_t>(i - 1)];
        const double g11 = value(row[11].Text), g12 = value(row[12].Text),
                     g13 = value(row[13].Text);
        auto paint = [&](std::initializer_list<int> columns, grid::Colour c) {
            for (int col : columns) row[static_cast<size_t>(col)].Back = c;
        };
        // For g11 2.3, g12 1.7, g13 2.1: 11 and 12 are painted pink, then 13 pink, then 11 and 13
        // magenta. The result is 11 magenta, 12 pink, 13 magenta.
        if (g11 >= 2) {
            if (g12 >= 1.5) {
                const grid::Colour e = g12 >= 2 ? grid::kMagenta : grid::kPink;
                const double t = g12 >= 2 ? 2 : 1.5;
                paint({11, 12}, e);
                if (g13 >= t) paint({13}, e);
            }
            if (g13 >= 1.5 && g13 < 2)
                paint({11, 13}, grid::kPink);
            else if (g13 >= 2)
                paint({11, 13}, grid::kMagenta);
        } else if (g11 >= 1.5) {
            if (g12 >= 1.5) {
                paint({11, 12}, grid::kLightOrange);
                if (g13 >= 1.5) paint({13}, grid::kLightOrange);
            } else if (g13 >= 1.5) {
                paint({11, 13}, grid::kLightOrange);
            }
        }
    }
}

// The horse is read back from column 0, and unmarked cells are blanked, so this can run again when
// the marks change.
void RaceView::ShowMarks(const Marks& marks) {
    static constexpr std::string_view kMarkTexts[3] = {"◎", "○", "△"};
    for (auto& row : Ninki.Body()) {
        const int h = static_cast<int>(value(row[0].Text));
        for (int m = 0; m < 3; ++m)
            row[static_cast<size_t>(7 + m)].Text = marks.Has(m, h) ? std::string(kMarkTexts[m]) : "";
    }
}

void RaceView::Result_Grid() {
    const RaceReaders& r = *readers_;
    Finish.Clear();
    Payout.Clear();
    if (!r.Sei.File()) return;
    // Only result rows with a place are listed, at most runners_ of them. The place cell takes the
    // horse's bracket colours when the horse number is in range.
    for (int j = 1; j <= runners_ && j <= records::sei::kRows; ++j) {
        const std::string place = trimmed(r.Sei.Chakujun(j));
        if (place.empty()) continue;
        const std::string horse = trimmed(r.Sei.UmaNo(j));
        const int h = static_cast<int>(value(horse));
        std::vector<Cell>& row = Finish.AddRow();
        row[0] = text(place);
        if (h >= 1 && h <= runners_) {
            row[0].Back = r.Tan.Wakcolor(h);
            row[0].Fore = r.Tan.Wkcfont(h);
        }
        row[1] = text(horse);
        row[2] = text(受渡::Narrow(r.Sei.Bamei(j)));
        row[3] = {trimmed(r.Sei.Chakusa(j)), {}, {}, 10};
    }
    // Payouts by bet type in the order of the list, each with its colour.
    struct Kind {
        int code;
        int rows;
        grid::Colour colour;
    };
    static constexpr Kind kinds[] = {
        {1, 3, grid::kPink},   {2, 5, grid::Rgb(192, 255, 255)}, {3, 3, grid::Rgb(255, 255, 192)},
        {5, 6, grid::kGrey},   {4, 3, grid::kLightGreen},        {6, 6, grid::kLightGreen},
        {7, 10, grid::kGrey},  {8, 4, grid::Rgb(192, 255, 255)}, {9, 5, grid::kGrey},
    };
    for (const Kind& k : kinds) {
        // Rows stop at the smaller of the kind's limit and the result's slots, and a slot with
        // neither a combination nor an amount is skipped.
        for (int s = 1; s <= k.rows && s <= r.Sei.Slots(k.code); ++s) {
            const std::string combo = trimmed(r.Sei.Combo(k.code, s));
            const std::string amount = r.Sei.Amount(k.code, s);
            if (combo.empty() && amount.empty()) continue;
            std::vector<Cell>& row = Payout.AddRow();
            row[0] = {std::string(race::BetType::Name(k.code)), {}, {}, 9};
            row[1] = {combo, {}, {}, 9};
            row[2] = {amount, k.colour, {}, 9};
        }
    }
    // Refunds 1 to 9 follow the payouts, with the combination column left empty.
    for (int i = 1; i <= 9; ++i) {
        const std::string refund = r.Sei.Henkan(i);
        if (refund.empty()) continue;
        std::vector<Cell>& row = Payout.AddRow();
        row[0] = {"返還", {}, {}, 9};
        row[2] = {refund, {}, {}, 9};
    }
}

// --- Matrices --------------------------------------------------------------------

void RaceView::FillMatrix(int kind) {
    // Kinds out of range are ignored. Layouts are kept per layout slot, and a race that is not
    // shown gets an empty matrix.
    if (kind < 0 || kind >= matrix::kKinds) return;
    RaceReaders& r = *readers_;
    Grid& m = Matrix[static_cast<size_t>(kind)];
    const int layout = Layouts[static_cast<size_t>(matrix::LayoutSlot(kind))];
    if (!shown_) {
        m = matrix::EmptyMatrix();
        return;
    }
    switch (kind) {
        case matrix::kWakFuk:
        case matrix::kWakTan:
            m = matrix::Wak_Matrix(r.Wak, layout, kind);
            break;
        case matrix::kFuk3:
            // With an axis chosen, the triple popularity is computed for that horse before the
            // matrix is drawn; axis 0 draws it with no axis.
            if (TrioAxis > 0) r.Fuk.Odds_Ninki(TrioAxis);
            m = matrix::Uma_Matrix(r.Odds(), layout, kind, TrioAxis);
            break;
        case matrix::kTan3:
            if (TrifectaAxis > 0) r.Tan3.Odds_Ninki(TrifectaAxis);
            m = matrix::Uma_Matrix(r.Odds(), layout, kind, TrifectaAxis);
            break;
        default:
            m = matrix::Uma_Matrix(r.Odds(), layout, kind, 0);
            break;
    }
}

void RaceView::SetLayout(int kind, int layout) {
    if (kind < 0 || kind >= matrix::kKinds) return;
    // The layout is first checked against the kind, then the matrix is redrawn and the right tab
    // switched to it.
    Layouts[static_cast<size_t>(matrix::LayoutSlot(kind))] = matrix::ValidLayout(kind, layout);
    // The bracket exacta matrix takes a new bracket layout at the next load.
    FillMatrix(kind);
    RightTab = MatrixTab(kind);
}

void RaceView::ChooseAxis(bool trifecta, int index) {
    AxisChooser& chooser = trifecta ? Trifecta : Trio;
    // An out-of-range index is ignored. Index 0 selects the title and keeps the previous axis and
    // matrix; any other index is the axis horse's number.
    if (index < 0 || index >= static_cast<int>(chooser.Items.size())) return;
    chooser.Index = index;
    if (index == 0) return;
    (trifecta ? TrifectaAxis : TrioAxis) = index;
    FillMatrix(trifecta ? matrix::kTan3 : matrix::kFuk3);
}

}  // namespace オッズ読込
