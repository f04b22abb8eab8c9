/*
 * Drives the race window. It keeps the chooser indexes (year, month, day, venue, meeting, race,
 * hour, minute), lists meetings from the schedule, from the odds folder or from extracted
 * archives, and has RaceView load the chosen race into its grids. Clicks, double clicks and
 * tooltips are routed by GridId through GridOf, and act by grid and by column heading. Jockey,
 * trainer and horse lookups and the watched-horse list go to a RaceLookups, which is the member
 * none_ when none is given. Open resets the choices and lists the schedule; Close writes the
 * window place, the matrix layouts, the watch list and the old-data tick back to the settings and
 * the ini file.
 */
#include "navigator/analysis/race_window.h"

#include <algorithm>
#include <cstdio>

#include "navigator/analysis/matrix_grids.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/ini.h"

namespace race_window {

namespace {

using grid::Cell;
using オッズ読込::kCardTab;
using オッズ読込::kMeetingTab;

// Item 0 is the title and items 1.. are the numbers from `from` to `to`, so a chooser index of 0
// means nothing chosen. For example, numbered("分", 0, 55, 5) gives the title plus 12 items for 0,
// 5, ..., 55.
std::vector<std::string> numbered(std::string title, int from, int to, int step = 1) {
    std::vector<std::string> items = {std::move(title)};
    for (int n = from; n <= to; n += step) items.push_back(grid::TwoDigits(n));
    return items;
}

std::string trimmed(std::string_view s) {
    return std::string(sjis::trim(s));
}

// The leading number of a text, used here to read horse and race numbers from grid cells and from
// race names.
int number(std::string_view s) {
    return static_cast<int>(受渡::LeadingNumber(s));
}

// Zero-padded to four places, e.g. 3 gives "0003", the form of WatchTab's default IndexLabel
// "0000".
std::string fourDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", n);
    return buf;
}

// The highlight colour of each race-card column a click can colour; none
// for the columns that keep their own colours.
std::optional<grid::Colour> cardHighlight(std::string_view heading) {
    if (heading == "馬名") return grid::Rgb(255, 255, 0);
    if (heading == "騎手") return grid::Rgb(255, 192, 192);
    if (heading == "見習") return grid::Rgb(192, 255, 255);
    if (heading == "斤量") return grid::Rgb(192, 255, 192);
    if (heading == "馬体") return grid::Rgb(224, 224, 224);
    if (heading == "増減" || heading == "性年" || heading == "着差") return grid::Rgb(255, 255, 192);
    if (heading == "単勝" || heading == "複勝L" || heading == "複勝H") return grid::kHighlight;
    return std::nullopt;
}

// True when the cell already has one of the colours cardHighlight can give. A second click on a
// highlighted card cell therefore turns it white, even when the colour came from another column's
// heading.
bool isHighlightColour(const Cell& c) {
    static constexpr grid::Colour colours[] = {
        grid::Rgb(255, 255, 0),   grid::Rgb(255, 192, 192), grid::Rgb(192, 255, 255),
        grid::Rgb(192, 255, 192), grid::Rgb(224, 224, 224), grid::kHighlight,
        grid::Rgb(255, 255, 192)};
    return std::any_of(std::begin(colours), std::end(colours),
                       [&](grid::Colour k) { return grid::Is(c, k); });
}

// The headings whose cells hold a horse name: "馬名" on the card and in the entry grids, and the
// entry grids' first-or-second-place horse column.
bool isHorseHeading(std::string_view heading) {
    return heading == "馬名" || heading == "１(２)着馬";
}

}  // namespace

// --- Choosers --------------------------------------------------------------------

const std::vector<std::string>& MonthItems() {
    static const auto items = numbered("月", 1, 12);
    return items;
}
const std::vector<std::string>& DayItems() {
    static const auto items = numbered("日", 1, 31);
    return items;
}
const std::vector<std::string>& RaceItems() {
    static const auto items = numbered("Ｒ", 1, 12);
    return items;
}
// Hours 7 to 16, so index 1 is hour 7; computeTimeKey joins the texts of this item and the minute
// item.
const std::vector<std::string>& HourItems() {
    static const auto items = numbered("時", 7, 16);
    return items;
}
const std::vector<std::string>& MinuteItems() {
    static const auto items = numbered("分", 0, 55, 5);
    return items;
}

// The kind is clamped to 0..6, so a kind outside that range maps to the first or the last matrix
// grid. The seven matrix GridIds are taken to follow WakFuk in kind order.
GridId MatrixGrid(int kind) {
    return static_cast<GridId>(static_cast<int>(GridId::WakFuk) + std::clamp(kind, 0, 6));
}

// The inverse of MatrixGrid: -1 for any id outside the seven that follow WakFuk, which GridOf and
// Click use to tell matrix grids from the others.
int MatrixKind(GridId id) {
    const int k = static_cast<int>(id) - static_cast<int>(GridId::WakFuk);
    return k >= 0 && k < matrix::kKinds ? k : -1;
}

// --- The window ------------------------------------------------------------------

RaceWindow::RaceWindow(設定::Settings& settings, const schedule::MeetingSchedule& schedule,
                       std::string programFolder, Ui ui, RaceLookups* lookups)
    : MeetingList(MeetingColumns()),
      settings_(settings),
      schedule_(schedule),
      programFolder_(std::move(programFolder)),
      ui_(std::move(ui)),
      lookups_(lookups ? lookups : &none_),
      logTable_(std::vector<grid::Column>{}) {
    // Because lookups_ falls back to none_, the later lookups_-> calls need no null check.
    // FallbackYear is the year of schedule entry 1, and is left empty when the schedule has no
    // entries.
    オッズ読込::Folders where;
    where.Odds = settings.OdzDir;
    where.Archive = settings.LzhDir;
    where.Log = settings.LogDir;
    if (schedule.Count() > 0) where.FallbackYear = schedule.At(1).year;
    View.SetFolders(where);
    // Each kind's stored layout is checked by ValidLayout and put in its slot. Kinds that share a
    // slot write the same element, so the later kind's check is the one kept.
    for (int kind = 0; kind < matrix::kKinds; ++kind) {
        const size_t slot = static_cast<size_t>(matrix::LayoutSlot(kind));
        View.Layouts[slot] = matrix::ValidLayout(kind, settings.ViewerLayout[slot]);
    }
    // Gives the log grid its columns before any race is loaded.
    fillLogTable();
}

void RaceWindow::Open() {
    View.Clear();
    // The year of the schedule's first meeting when it reads as a positive number; otherwise the
    // first four characters of the clock's current yyyymmdd text.
    Year = schedule_.Count() > 0 && number(schedule_.At(1).year) > 0
               ? number(schedule_.At(1).year)
               : number(clock_::Yyyymmdd(clock_::Now()).substr(0, 4));
    MonthIndex = DayIndex = VenueIndex = 0;
    MeetingIndex = RaceIndex = HourIndex = MinuteIndex = 0;
    TableIndex = 0;
    TimeTick = false;
    ArchiveView = false;
    // Set both here and after the watch list loads, because Watch_Op's answer goes through
    // lookupTab and may move the right tab; the second assignment brings the card back to the
    // front.
    View.RightTab = kCardTab;
    ListSchedule();
    Watch = WatchTab{};
    lookupTab(lookups_->Watch_Op(kWatchLoad, "", "", Watch, Staff));
    View.RightTab = kCardTab;
    OldData = settings_.OldData != 0;
}

// Day counts only when a month is chosen. Venue stays unset when VenueIndex is 0 (the title) or
// out of range.
CardQuery RaceWindow::Query(const std::string& folder) const {
    CardQuery q;
    q.Folder = folder;
    q.Year = Year;
    q.Month = MonthIndex;
    q.Day = MonthIndex > 0 ? DayIndex : 0;
    const auto& venues = VenueItems();
    if (VenueIndex > 0 && VenueIndex < static_cast<int>(venues.size()))
        q.Venue = venues[static_cast<size_t>(VenueIndex)];
    q.ByVenue = ByVenue;
    return q;
}

// listFromSchedule_ tells AddBets to take the meeting date from the schedule. Leaving archive view
// makes later loads read the odds folder again.
void RaceWindow::ListSchedule() {
    Meetings = ListFromSchedule(schedule_, settings_.OdzDir, MeetingList);
    MeetingIndex = 0;
    listFromSchedule_ = true;
    ArchiveView = false;
    Origin = std::string(kFromMeetings);
    afterListing();
}

// Every successful listing shows the meeting tab and refills the staff tables for the new
// meetings.
void RaceWindow::afterListing() {
    View.LeftTab = kMeetingTab;
    LoadMeetingStaff();
}

// Lists the meetings found in the year's subfolder of the odds folder (OdzDir, then Year, then
// "/").
void RaceWindow::ListCards() {
    ArchiveView = false;
    const std::string folder = settings_.OdzDir + std::to_string(Year) + "/";
    // Cutting Meetings down to its title and choosing item 0 clears the view first, so a failed
    // listing leaves nothing of the earlier meeting shown.
    Meetings = {std::string(kMeetingTitle)};
    ChooseMeeting(0);
    const CardListing listing =
        ListFromCards(Query(folder), MeetingList, clock_::Now(),
                      [this](int v, int m) { progress(v, m); });
    progress(0, 0);
    Origin = std::string(kFromMeetings);
    // When nothing is found, only the title remains in Meetings and listFromSchedule_ keeps its
    // earlier value.
    if (!listing.Found) {
        error(std::string(kNotFound));
        return;
    }
    Meetings = listing.Meetings;
    listFromSchedule_ = false;
    afterListing();
}

void RaceWindow::ListArchives() {
    Archives = race_window::ListArchives(settings_.LzhDir, Query(settings_.LzhDir));
    View.LeftTab = オッズ読込::kPastTab;
}

void RaceWindow::ListAllArchives() {
    Archives = race_window::ListAllArchives(settings_.LzhDir);
    View.LeftTab = オッズ読込::kPastTab;
}

void RaceWindow::CheckArchives(bool on) {
    for (ArchiveItem& a : Archives) a.Checked = on;
}

void RaceWindow::ToggleArchive(int index) {
    if (index >= 0 && index < static_cast<int>(Archives.size()))
        Archives[static_cast<size_t>(index)].Checked = !Archives[static_cast<size_t>(index)].Checked;
}

void RaceWindow::SortArchiveList(int column) {
    SortArchives(Archives, column);
}

// Bundles the folders, the schedule and the UI callbacks for the オッズ保存 calls. The schedule pointer
// is to the schedule this window refers to, so the context cannot outlive that schedule.
オッズ保存::Context RaceWindow::archiveContext() const {
    オッズ保存::Context ctx;
    ctx.program = オッズ保存::Program::Tessaro;
    ctx.oddsFolder = settings_.OdzDir;
    ctx.archiveFolder = settings_.LzhDir;
    ctx.workFolder = オッズ保存::WorkFolder("Tessaro", programFolder_);
    ctx.programFolder = programFolder_;
    ctx.betFolder = settings_.BetDir;
    ctx.logFolder = settings_.LogDir;
    ctx.schedule = &schedule_;
    ctx.ui.error = ui_.Error;
    ctx.ui.info = ui_.Info;
    ctx.ui.ask = ui_.Ask;
    return ctx;
}

// Extraction errors are reported but do not stop the listing. The result is then taken from the
// viewing folder (LzhDir plus kTmp). When that folder holds no odds, the window returns before
// changing the archive-view mode or the listing.
void RaceWindow::ExtractToViewing() {
    const オッズ保存::Report rep = Archive_ExtractChecked(
        archiveContext(), Archives, 0, [this](int v, int m) { progress(v, m); });
    progress(0, 0);
    if (!rep.errors.empty()) {
        std::string text = "圧縮ファイルを解凍できませんでした";
        for (const auto& e : rep.errors) text += "\n" + e;
        error(text);
    }
    const std::string viewing = settings_.LzhDir + std::string(オッズ保存::kTmp);
    if (!HoldsOdds(viewing)) return;
    // Archive view makes Race_Load read the viewing folder. Origin is marked as saved data whether
    // or not races are found.
    ArchiveView = true;
    Meetings = {std::string(kMeetingTitle)};
    ChooseMeeting(0);
    const CardListing listing = ListFromCards(Query(viewing), MeetingList, clock_::Now());
    if (!listing.Found) {
        error(std::string(kNotFound));
    } else {
        Meetings = listing.Meetings;
        listFromSchedule_ = false;
        afterListing();
    }
    Origin = std::string(kFromSaved);
}

void RaceWindow::ExtractToOdds() {
    // Without an Ask callback, or when the user declines to overwrite, nothing is extracted.
    if (!ui_.Ask || !ui_.Ask(std::string(kAskOverwrite))) return;
    const オッズ保存::Report rep = Archive_ExtractChecked(
        archiveContext(), Archives, 1, [this](int v, int m) { progress(v, m); });
    progress(0, 0);
    // Errors take precedence; only a run without errors reports the files that were kept rather
    // than extracted. The meeting list is not refreshed here.
    if (!rep.errors.empty()) {
        std::string text = "圧縮ファイルを解凍できませんでした";
        for (const auto& e : rep.errors) text += "\n" + e;
        error(text);
    } else if (!rep.kept.empty()) {
        std::string text = "解凍しなかったファイルがあります";
        for (const auto& k : rep.kept) text += "\n" + k;
        if (ui_.Info) ui_.Info(text);
    }
}

// --- Races --------------------------------------------------------------------------

std::string RaceWindow::RaceName() const {
    // Empty when the meeting or the race index is a title (0) or out of range; otherwise
    // race::RaceName of the meeting key and the race number.
    if (MeetingIndex < 1 || MeetingIndex >= static_cast<int>(Meetings.size())) return {};
    if (RaceIndex < 1 || RaceIndex >= static_cast<int>(RaceItems().size())) return {};
    return race::RaceName(Meetings[static_cast<size_t>(MeetingIndex)], RaceIndex);
}

std::string RaceWindow::Caption() const {
    return View.Caption.empty() ? std::string(kTitle) : View.Caption;
}

void RaceWindow::computeTimeKey() {
    // Either chooser still on its title gives kNoTime. For example, HourIndex 3 and MinuteIndex 7
    // pick the items for hour 9 and minute 30, and their texts are joined into the key.
    if (HourIndex < 1 || MinuteIndex < 1 || HourIndex >= static_cast<int>(HourItems().size()) ||
        MinuteIndex >= static_cast<int>(MinuteItems().size())) {
        TimeKey = std::string(kNoTime);
        return;
    }
    TimeKey = HourItems()[static_cast<size_t>(HourIndex)] +
              MinuteItems()[static_cast<size_t>(MinuteIndex)];
}

// The marks and the trio and trifecta axes name horses of the previous race, so they are dropped
// before another race loads.
void RaceWindow::clearChoices() {
    CurrentMarks = Marks{};
    View.TrioAxis = View.TrifectaAxis = 0;
}

// The name is kept for Reload. The race number is taken from the name itself, so Race_Load fills
// the grids only when the snapshot found is of that race. The time key is used only while the time
// tick is on; otherwise "" asks for the newest snapshots.
void RaceWindow::load(const std::string& name, const std::string& timeKey) {
    lastName_ = name;
    // The race the name is of: a snapshot of another race is not shown.
    const int raceNo = number(race::StemRaceNo(name));
    View.Race_Load(name, TimeTick ? timeKey : std::string(), ArchiveView, raceNo, CurrentMarks);
    // Race_Load refills View.Log, so the log grid is rebuilt after it.
    fillLogTable();
}

// Out-of-range indexes are ignored. Any valid choice clears the view. Choosing the title (0) also
// drops the race, so nothing loads; otherwise the race already chosen is loaded from the new
// meeting.
void RaceWindow::ChooseMeeting(int index) {
    if (index < 0 || index >= static_cast<int>(Meetings.size())) return;
    MeetingIndex = index;
    View.Clear();
    fillLogTable();
    if (index == 0) {
        RaceIndex = 0;
        return;
    }
    if (RaceIndex > 0) {
        clearChoices();
        computeTimeKey();
        load(RaceName(), TimeKey);
    }
}

// The index is stored even when no meeting is chosen, so choosing a meeting afterwards loads this
// race. ChosenRace, which Reload checks, is set only when a race actually loads.
void RaceWindow::ChooseRace(int index) {
    if (index < 0 || index >= static_cast<int>(RaceItems().size())) return;
    RaceIndex = index;
    if (MeetingIndex < 1 || RaceIndex < 1) return;
    ChosenRace = RaceIndex;
    clearChoices();
    computeTimeKey();
    load(RaceName(), TimeKey);
}

// Row 0 is the heading. The meeting key is the venue text followed by the date with its '/'
// characters removed, and it has to match a listed meeting other than the title.
void RaceWindow::ChooseListedRace(int row) {
    if (row < 1 || row >= MeetingList.Rows()) return;
    const int raceNo = number(MeetingList.Text(row, kMlRace));
    if (raceNo < 1 || raceNo >= static_cast<int>(RaceItems().size())) return;
    std::string date = MeetingList.Text(row, kMlDate);
    date.erase(std::remove(date.begin(), date.end(), '/'), date.end());
    const std::string meeting = MeetingList.Text(row, kMlVenue) + date;
    const auto it = std::find(Meetings.begin(), Meetings.end(), meeting);
    if (it == Meetings.end() || it == Meetings.begin()) return;
    clearChoices();
    // RaceIndex is reset first so the meeting change loads no race; ChooseRace then loads the
    // listed race number.
    RaceIndex = 0;
    ChooseMeeting(static_cast<int>(it - Meetings.begin()));
    ChooseRace(raceNo);
}

// Wraps around: from race 1, or from no race, to the last item (12).
void RaceWindow::PreviousRace() {
    const int last = static_cast<int>(RaceItems().size()) - 1;
    ChooseRace(RaceIndex <= 1 ? last : RaceIndex - 1);
}

void RaceWindow::NextRace() {
    const int last = static_cast<int>(RaceItems().size()) - 1;
    // Wraps around: from the last race, or from no race, to race 1; e.g. 12 gives 1 and 5 gives 6.
    ChooseRace(RaceIndex < 1 || RaceIndex >= last ? 1 : RaceIndex + 1);
}

// Moves the hour and minute choosers off their titles so a time key can be made (hour 7, minute
// 0). Nothing is reloaded here; TimeKey is recomputed only when a meeting or race is chosen.
void RaceWindow::ClickTimeTick(bool on) {
    TimeTick = on;
    if (HourIndex == 0) HourIndex = 1;
    if (MinuteIndex == 0) MinuteIndex = 1;
}

// Needs a filled meeting list, a loaded race and a stored name. Reload reuses the stored TimeKey
// without recomputing it from the choosers.
void RaceWindow::Reload() {
    if (grid::Empty(MeetingList) || ChosenRace < 1 || lastName_.empty()) return;
    load(lastName_, TimeKey);
}

void RaceWindow::showTable(const オッズ人気::Outcome& outcome) {
    // A FrontTab below 0 leaves the right tab as it is.
    if (outcome.FrontTab >= 0) View.RightTab = outcome.FrontTab;
}

// The kind is stored even when no race is shown, and is used by the next mark toggle; the table is
// built only for a shown race.
void RaceWindow::ChooseTable(int kind) {
    if (kind < 0 || kind >= static_cast<int>(オッズ人気::kTableKindNames.size())) return;
    TableIndex = kind;
    if (!View.Shown()) return;
    showTable(View.Tables().Ninki_Table(kind, CurrentMarks, View.RightTab));
}

void RaceWindow::ChooseAxis(bool trifecta, int index) {
    View.ChooseAxis(trifecta, index);
}

void RaceWindow::ChooseLayout(int kind, int layout) {
    View.SetLayout(kind, layout);
}

void RaceWindow::LoadMeetingStaff(bool showTab) {
    std::vector<std::string> keys;
    // The meeting keys without the title item; the list is empty when only the title is listed.
    if (Meetings.size() > 1) keys.assign(Meetings.begin() + 1, Meetings.end());
    lookups_->Staff_LoadMeeting(keys, Staff);
    if (showTab) View.LeftTab = オッズ読込::kStaffTab;
}

void RaceWindow::LoadPastStaff(bool showTab) {
    // From the Year chooser; the OldData tick is passed as the through-this-year flag.
    lookups_->Staff_LoadPast(std::to_string(Year), OldData, Staff);
    if (showTab) View.LeftTab = オッズ読込::kStaffTab;
}

void RaceWindow::MakeData(int year) {
    lookups_->Staff_MakeData(year);
}

// The bet label comes from the Tan reader's trimmed venue text, the chosen meeting's date and
// `now`. The race comes from Tan only when its file is loaded, and the stake comes from the Money
// setting.
std::vector<bets::BetRow> RaceWindow::AddBets(int listCount, clock_::TimePoint now) {
    const auto& tan = View.Readers().Tan;
    const std::string meeting =
        MeetingIndex > 0 && MeetingIndex < static_cast<int>(Meetings.size())
            ? Meetings[static_cast<size_t>(MeetingIndex)]
            : std::string();
    const std::string label =
        BetLabel(trimmed(tan.Baba()),
                 ChosenMeetingDate(schedule_, listFromSchedule_, MeetingIndex, meeting), schedule_,
                 now);
    BetAdder adder(label, tan.File() ? tan.Race() : std::string(), 受渡::NumberText(settings_.Money),
                   listCount);
    // Bets_Add reads the bets from these grids, and the axes tell it how the trio and trifecta
    // matrices are centred. A refused count above 0 means some bets did not fit, and kTooMany is
    // shown.
    BetGrids g;
    g.Ninki = &View.Ninki;
    g.Card = &View.Card;
    g.PairTables = {&View.Tables().PairGrid(), &View.Tables().AllPairGrid()};
    g.TripleTables = {&View.Tables().TripleGrid(), &View.Tables().AllTripleGrid()};
    for (int k = 0; k < matrix::kKinds; ++k) g.Matrices[static_cast<size_t>(k)] = &View.Matrix[static_cast<size_t>(k)];
    g.TrioAxis = View.TrioAxis;
    g.TrifectaAxis = View.TrifectaAxis;
    Bets_Add(g, adder);
    if (adder.Refused() > 0) error(std::string(kTooMany));
    return std::move(adder.Rows());
}

// --- Grids ----------------------------------------------------------------------------

Grid* RaceWindow::GridOf(GridId id) {
    // Reuses the const lookup so both overloads map ids to grids the same way.
    return const_cast<Grid*>(static_cast<const RaceWindow*>(this)->GridOf(id));
}

const Grid* RaceWindow::GridOf(GridId id) const {
    // Matrix ids are settled first by their kind; any id that has no grid here gives nullptr.
    const int kind = MatrixKind(id);
    if (kind >= 0) return &View.Matrix[static_cast<size_t>(kind)];
    const auto& tables = View.Tables();
    switch (id) {
        case GridId::Meetings: return &MeetingList;
        case GridId::Ninki: return &View.Ninki;
        case GridId::Card: return &View.Card;
        case GridId::Finish: return &View.Finish;
        case GridId::Payout: return &View.Payout;
        case GridId::MarkPairs: return &tables.PairGrid();
        case GridId::MarkTriples: return &tables.TripleGrid();
        case GridId::AllPairs: return &tables.AllPairGrid();
        case GridId::AllTriples: return &tables.AllTripleGrid();
        case GridId::Log: return &logTable_;
        case GridId::JockeyTable: return &Staff.JockeyTable;
        case GridId::TrainerTable: return &Staff.TrainerTable;
        case GridId::JockeyEntries: return &Staff.JockeyEntries;
        case GridId::HorseEntries: return &Staff.HorseEntries;
        default: return nullptr;
    }
}

bool RaceWindow::Clickable(GridId id, int row) const {
    const Grid* g = GridOf(id);
    // Row 0 (the heading) counts as clickable; an empty grid or a missing grid does not.
    return g && !grid::Empty(*g) && row >= 0 && row < g->Rows();
}

// Rebuilt from kLogGridColumns. Right and Left alignment map across, and any other alignment
// becomes Center. Each View.Log data row is copied cell by cell, and its first cell gets the type
// point size, plus the hit shade for shaded rows.
void RaceWindow::fillLogTable() {
    std::vector<grid::Column> columns;
    for (const auto& c : accounting::kLogGridColumns)
        columns.push_back({c.header, c.width,
                           c.align == bets::Align::Right  ? grid::Align::Right
                           : c.align == bets::Align::Left ? grid::Align::Left
                                                          : grid::Align::Center});
    logTable_ = Grid(std::move(columns));
    for (const accounting::LogGridRow& r : View.Log.DataRows()) {
        std::vector<Cell>& row = logTable_.AddRow();
        for (size_t c = 0; c < r.cells.size(); ++c) row[c].Text = r.cells[c];
        row[0].Points = accounting::kLogGridTypePoints;
        if (r.shaded) row[0].Back = accounting::kLogGridHitShade;
    }
}

std::string RaceWindow::horseName(int horse) const {
    return 受渡::Narrow(View.Readers().Den.Bamei(horse));
}

// Ninki columns 7 to 9 hold the marks ◎, ○ and △, so m = column - 7; e.g. column 8 is mark 1, "○".
// The horse is the number in column 0. An empty cell turns the mark on and a filled one turns it
// off.
void RaceWindow::toggleMark(int row, int column) {
    static constexpr std::string_view kMarkTexts[3] = {"◎", "○", "△"};
    Cell* cell = grid::DataCell(View.Ninki, row, column);
    const int h = number(View.Ninki.Text(row, 0));
    if (!cell || h < 1) return;
    const int m = column - 7;
    const bool on = cell->Text.empty();
    CurrentMarks.Set(m, h, on);
    cell->Text = on ? std::string(kMarkTexts[m]) : std::string();
    // Only table kinds above 1 depend on the marks, so only they are rebuilt.
    if (TableIndex > 1) showTable(View.Tables().Ninki_Table(TableIndex, CurrentMarks, View.RightTab));
}

Popup RaceWindow::byHeading(const Grid& g, int row, int column, bool right) {
    // Only right clicks on data rows open a menu. The name picked and PopupContext are kept for
    // the menu's commands: a jockey or trainer name opens the race menu, and a horse name opens
    // the watch menu.
    if (!right || row < 1) return Popup::None;
    const std::string heading = g.Text(0, column);
    const std::string text = trimmed(g.Text(row, column));
    if (heading == "騎手") {
        Jockey = text;
        PopupContext = Context::Jockey;
        return Popup::Race;
    }
    if (heading == "調教師") {
        Trainer = text;
        PopupContext = Context::Trainer;
        return Popup::Race;
    }
    if (isHorseHeading(heading)) {
        Horse = text;
        PopupContext = Context::Horse;
        return Popup::Watch;
    }
    return Popup::None;
}

void RaceWindow::lookupTab(int tab) {
    // -1 and any other value outside the right tabs leave the tab as it is.
    if (tab >= 0 && tab < static_cast<int>(オッズ読込::kRightTabs.size())) View.RightTab = tab;
}

// A jockey is looked up and a horse is searched among the day's entries (watch operation 6); a
// trainer is only remembered.
void RaceWindow::doubleByHeading(const Grid& g, int row, int column) {
    const std::string heading = g.Text(0, column);
    const std::string text = trimmed(g.Text(row, column));
    if (heading == "騎手") {
        Jockey = text;
        lookupTab(lookups_->Staff_Jockey(Jockey, Staff));
    } else if (heading == "調教師") {
        Trainer = text;
    } else if (isHorseHeading(heading)) {
        Horse = text;
        lookupTab(lookups_->Watch_Op(kWatchSearch, 受渡::Narrow(Horse), "", Watch, Staff));
    }
}

Popup RaceWindow::Click(GridId id, int row, int column, bool right) {
    if (!Clickable(id, row)) return Popup::None;
    Grid& g = *GridOf(id);
    if (column < 0 || column >= g.ColumnCount()) return Popup::None;
    // On every grid, a left click on the heading row sorts by that column.
    const bool heading = row == 0;
    Cell* cell = grid::DataCell(g, row, column);
    switch (id) {
        case GridId::Ninki:
            if (heading) {
                if (!right) grid::SortByColumn(g, column);
            } else if (right && column == 6) {
                Horse = trimmed(cell->Text);
                PopupContext = Context::Horse;
                return Popup::Watch;
            } else if (!right && column == 1) {
                grid::Toggle(*cell);
            } else if (!right && column >= 7 && column <= 9) {
                toggleMark(row, column);
            }
            return Popup::None;
        case GridId::Card:
            if (heading) {
                if (!right) grid::SortByColumn(g, column);
                return Popup::None;
            }
            if (right) return byHeading(g, row, column, true);
            // Only columns with a highlight colour react, switching between that colour and white.
            if (const auto colour = cardHighlight(g.Text(0, column)))
                cell->Back = isHighlightColour(*cell) ? grid::kWhite : *colour;
            return Popup::None;
        case GridId::Finish:
            if (!heading && right && g.Text(0, column) == "馬名") {
                Horse = trimmed(cell->Text);
                PopupContext = Context::Horse;
                return Popup::Watch;
            }
            return Popup::None;
        case GridId::MarkPairs:
        case GridId::AllPairs:
            if (heading) {
                if (!right) {
                    grid::SortByColumn(g, column);
                    // After sorting, row 1 of the sorted column is selected. On data cells a right
                    // click clears the cell. A left click clears a highlighted or green cell, and
                    // otherwise colours columns 0 to 2 green and the rest with the highlight.
                    g.Select(1, column);
                }
            } else if (right) {
                cell->Back = grid::kWhite;
            } else if (grid::Is(*cell, grid::kHighlight) || grid::Is(*cell, grid::kMarkGreen)) {
                cell->Back = grid::kWhite;
            } else {
                cell->Back = column <= 2 ? grid::kMarkGreen : grid::kHighlight;
            }
            return Popup::None;
        case GridId::MarkTriples:
        case GridId::AllTriples:
            if (heading) {
                if (!right) grid::SortByColumn(g, column);
            } else if (!right) {
                grid::Toggle(*cell);
            }
            return Popup::None;
        case GridId::JockeyTable:
        case GridId::TrainerTable:
            if (heading) {
                if (!right) {
                    // Sorts with the third argument true from column 2 on. A right click takes the
                    // name from column 1.
                    grid::SortByColumn(g, column, column >= 2);
                    g.Select(1, column);
                }
                return Popup::None;
            }
            if (!right) return Popup::None;
            if (id == GridId::JockeyTable) {
                Jockey = trimmed(g.Text(row, 1));
                PopupContext = Context::Jockey;
            } else {
                Trainer = trimmed(g.Text(row, 1));
                PopupContext = Context::Trainer;
            }
            return Popup::Race;
        case GridId::JockeyEntries:
        case GridId::HorseEntries:
            return byHeading(g, row, column, right);
        default:
            break;
    }
    const int kind = MatrixKind(id);
    // Matrix headings and column 0 do nothing. A left click toggles the cell.
    if (kind < 0 || heading || column == 0) return Popup::None;
    if (!right) {
        grid::Toggle(*cell);
        return Popup::None;
    }
    // The horse of the row, for the watched-horse commands.
    if (kind < matrix::kUma) return Popup::None;
    Horse = horseName(number(g.Text(row, 0)));
    PopupContext = Context::Horse;
    return Horse.empty() ? Popup::None : Popup::Watch;
}

void RaceWindow::DoubleClick(GridId id, int row, int column) {
    // Only data rows react.
    if (!Clickable(id, row) || row < 1) return;
    Grid& g = *GridOf(id);
    if (column < 0 || column >= g.ColumnCount()) return;
    // The horse numbers of the popularity analysis rows in their current order, so a sorted grid
    // gives its sorted order.
    auto ninkiOrder = [&] {
        std::vector<int> order;
        for (int r = 1; r < View.Ninki.Rows(); ++r) order.push_back(number(View.Ninki.Text(r, 0)));
        return order;
    };
    switch (id) {
        case GridId::Meetings:
            ChooseListedRace(row);
            return;
        case GridId::Ninki:
            showTable(View.Tables().Ninki_Horse(number(g.Text(row, 0)), ninkiOrder()));
            return;
        case GridId::Card: {
            const std::string heading = g.Text(0, column);
            // Name columns start a lookup; any other card column opens the horse analysis for the
            // horse number in column 1.
            if (heading == "騎手" || heading == "調教師" || isHorseHeading(heading))
                doubleByHeading(g, row, column);
            else
                showTable(View.Tables().Ninki_Horse(number(g.Text(row, 1)), ninkiOrder()));
            return;
        }
        case GridId::JockeyEntries:
        case GridId::HorseEntries:
            doubleByHeading(g, row, column);
            return;
        case GridId::JockeyTable:
            Jockey = trimmed(g.Text(row, 1));
            lookupTab(lookups_->Staff_Jockey(Jockey, Staff));
            return;
        // A double click on a trainer is only remembered.
        case GridId::TrainerTable:
            Trainer = trimmed(g.Text(row, 1));
            return;
        default:
            return;
    }
}

std::string RaceWindow::Tooltip(GridId id, int row, int column) const {
    const Grid* gp = GridOf(id);
    // Headings, out-of-range cells and unknown grids give "".
    if (!gp || row < 1 || row >= gp->Rows() || column < 0 || column >= gp->ColumnCount()) return {};
    const Grid& g = *gp;
    const オッズ読込::RaceReaders& r = View.Readers();
    switch (id) {
        case GridId::Meetings:
            return MeetingTooltip(g, row);
        case GridId::Ninki: {
            // Columns from 11 on show a fixed explanation; the other columns describe the horse in
            // column 0 from the card reader, when its file is loaded.
            if (column >= 11)
                return "オッズ断層値（赤系は単複の数値が２以上．．．）単複ＬＨの数値、単複ＬＨの人気";
            if (!r.Den.File()) return {};
            const int h = number(g.Text(row, 0));
            using 受渡::Wide;
            return " " + Wide(r.Den.Wak(h)) + "枠 " + Wide(std::to_string(h)) + "番 " +
                   Wide(r.Den.Bamei(h)) + " " + Wide(r.Den.Kisi(h)) + " " + r.Den.Minarai(h) + " " +
                   r.Den.Juryo(h) + "kg " + r.Den.Batai(h) + " ( " + r.Den.Zogen(h) + " ) " +
                   r.Tan.Tan(h) + " " + r.Tan.FukL(h) + " -" + r.Tan.FukH(h);
        }
        case GridId::Card: {
            if (!r.Den.File()) return {};
            const int h = number(g.Text(row, 1));
            const std::string text =
                r.Tan.Wak(h) + "枠 " + trimmed(r.Tan.Uma(h)) + "番 " + r.Tan.Bamei(h) + " " +
                trimmed(r.Tan.Tan(h)) + " " + 受渡::Sjis_PadLeft(r.Tan.FukL(h), 6) + "-" +
                受渡::Sjis_PadLeft(r.Tan.FukH(h), 6) + " 人気" + std::to_string(r.Tan.RankTan(h)) +
                "-" + std::to_string(r.Tan.RankFukL(h)) + "-" + std::to_string(r.Tan.RankFukH(h));
            return 受渡::Wide(text) + " ";
        }
        case GridId::MarkPairs:
        case GridId::AllPairs:
            // Columns 3 to 8 are shown with the column 6 places to the right, and columns 9 to 14
            // with the column 6 places to the left; e.g. column 4 shows heading 4, then the texts
            // of columns 10 and 4.
            if (column >= 3 && column <= 8)
                return g.Text(0, column) + " " + g.Text(row, column + 6) + " " + g.Text(row, column);
            if (column >= 9 && column <= 14)
                return g.Text(0, column) + " " + g.Text(row, column) + " " + g.Text(row, column - 6);
            return {};
        case GridId::MarkTriples:
        case GridId::AllTriples:
            // Columns up to 2 show columns 1 and 2; columns 3 and 10 are the trio pair. Columns 4
            // to 9 pair with the column 7 places to the right, and later columns with the column 7
            // places to the left.
            if (column <= 2) return "単人 " + g.Text(row, 1) + " " + g.Text(row, 2);
            if (column == 3 || column == 10)
                return "三連複　" + g.Text(row, 3) + " " + g.Text(row, 10);
            if (column <= 9) return "三連単　" + g.Text(row, column + 7) + " " + g.Text(row, column);
            return "三連単　" + g.Text(row, column) + " " + g.Text(row, column - 7);
        case GridId::JockeyEntries:
        case GridId::HorseEntries: {
            // By the entry columns this shows the track, the post time with "R", the conditions,
            // the surface, the race name, the jockey, the weight and the trainer.
            std::string text = g.Text(row, 1) + " " + g.Text(row, 2) + "R " + g.Text(row, 3);
            for (int c : {4, 17, 13, 14, 18}) text += " " + g.Text(row, c);
            return trimmed(text);
        }
        default:
            return {};
    }
}

// --- Pop-up menus and the watched horses --------------------------------------------

void RaceWindow::PopupPastData() {
    // A trainer context does nothing here.
    const std::string from = std::to_string(Year);
    if (PopupContext == Context::Jockey)
        lookupTab(lookups_->Staff_PastJockey(Jockey, from, OldData, Staff));
    else if (PopupContext == Context::Horse)
        lookupTab(lookups_->Staff_PastHorse(Horse, from, OldData, Staff));
}

void RaceWindow::PopupMeetingData() {
    lookupTab(lookups_->Watch_Op(kWatchSearch, 受渡::Narrow(Horse), "", Watch, Staff));
}

void RaceWindow::PopupHorsePast() {
    lookupTab(lookups_->Staff_PastHorse(Horse, std::to_string(Year), OldData, Staff));
}

void RaceWindow::PopupAddWatched() {
    // A blank horse is ignored; the same name may be added more than once. The new item is
    // unticked, and the label shows the new count, e.g. a third item gives "0003". The comment box
    // takes the loaded race's name.
    if (trimmed(Horse).empty()) return;
    Watch.Items.push_back({受渡::Wide(Horse), "", false});
    Watch.IndexLabel = fourDigits(static_cast<int>(Watch.Items.size()));
    Watch.NameBox = Horse;
    Watch.CommentBox = View.Readers().Den.Hondai();
}

void RaceWindow::WatchClick(int index) {
    // Indexes run from 1; the item is remembered for the buttons and the boxes.
    if (index < 1 || index > static_cast<int>(Watch.Items.size())) return;
    const WatchItem& item = Watch.Items[static_cast<size_t>(index - 1)];
    Watch.Name = trimmed(item.Name);
    Watch.Comment = trimmed(item.Comment);
    Watch.Index = index;
}

void RaceWindow::WatchDoubleClick(int index) {
    // The boxes take the item remembered by the last WatchClick, while the tick toggles the item
    // at `index`.
    if (index < 1 || index > static_cast<int>(Watch.Items.size())) return;
    Watch.NameBox = Watch.Name;
    Watch.CommentBox = Watch.Comment;
    Watch.IndexLabel = fourDigits(Watch.Index);
    WatchItem& item = Watch.Items[static_cast<size_t>(index - 1)];
    item.Ticked = !item.Ticked;
}

void RaceWindow::WatchButton(int op) {
    // Operations 0 to 6, given the remembered name and comment.
    if (op < 0 || op > kWatchSearch) return;
    lookupTab(lookups_->Watch_Op(op, Watch.Name, Watch.Comment, Watch, Staff));
}

void RaceWindow::WatchPastSearch() {
    // Searches the name typed in the box, not the remembered item.
    lookupTab(lookups_->Staff_PastHorse(受渡::Narrow(Watch.NameBox), std::to_string(Year), OldData,
                                        Staff));
}

// --- Closing and the preview ------------------------------------------------------------

RaceWindow::Preview RaceWindow::PreviewOfTab() const {
    using namespace オッズ読込;
    Preview p;
    // Right tabs with no grid here give an empty Preview: the popularity tabs and the chart.
    switch (View.RightTab) {
        case kCardTab: p.Table = &View.Card; break;
        case kMarkPairTab: p.Table = GridOf(GridId::MarkPairs); break;
        case kMarkTripleTab: p.Table = GridOf(GridId::MarkTriples); break;
        case kResultTab: p.Table = &View.Payout; break;
        case kJockeyTab: p.Table = &Staff.JockeyEntries; break;
        case kHorseTab: p.Table = &Staff.HorseEntries; break;
        case kWakTab: p.Table = &View.Matrix[matrix::kWakFuk]; break;
        case kUmaTab: p.Table = &View.Matrix[matrix::kUma]; break;
        case kWideTab: p.Table = &View.Matrix[matrix::kWide]; break;
        case kTan2Tab: p.Table = &View.Matrix[matrix::kTan2]; break;
        case kFuk3Tab: p.Table = &View.Matrix[matrix::kFuk3]; break;
        case kTan3Tab: p.Table = &View.Matrix[matrix::kTan3]; break;
        default: return p;
    }
    // The entry tabs take the looked-up jockey or horse as the title. The other tabs take the
    // card's date, the race name and the tab's name.
    if (View.RightTab == kJockeyTab) {
        p.Title = Jockey;
    } else if (View.RightTab == kHorseTab) {
        p.Title = Horse;
    } else {
        const auto& den = View.Readers().Den;
        p.Title = trimmed(den.DateText() + " " + den.Hondai() + " " + " " +
                          std::string(kRightTabs[static_cast<size_t>(View.RightTab)]));
    }
    return p;
}

Geometry RaceWindow::OpeningPlace() const {
    Geometry g;
    // Each stored setting is read for its leading number and kept at 0 or more, so unreadable or
    // negative settings give 0.
    g.Top = std::max(0L, static_cast<long>(受渡::LeadingNumber(settings_.DenTop)));
    g.Left = std::max(0L, static_cast<long>(受渡::LeadingNumber(settings_.DenLeft)));
    g.Width = std::max(0L, static_cast<long>(受渡::LeadingNumber(settings_.DenWidth)));
    return g;
}

void RaceWindow::Close(const Geometry& where) {
    const std::string ini = 設定::TessaroIniPath(programFolder_);
    // The place is written only when where.Normal is set; the top and left positions are stored at
    // 0 or more.
    if (where.Normal) {
        settings_.DenTop = std::to_string(std::max(0L, where.Top));
        settings_.DenLeft = std::to_string(std::max(0L, where.Left));
        settings_.DenWidth = std::to_string(where.Width);
        API::Ini_Write(ini, "Preview Window", "DenTop", settings_.DenTop);
        API::Ini_Write(ini, "Preview Window", "DenLeft", settings_.DenLeft);
        API::Ini_Write(ini, "Preview Window", "DenWidth", settings_.DenWidth);
    }
    // Drops the loaded race's readers before the settings are written.
    View.Readers_New();
    for (size_t slot = 0; slot < settings_.ViewerLayout.size(); ++slot)
        settings_.ViewerLayout[slot] = View.Layouts[slot];
    for (size_t slot = 0; slot < 設定::kViewerKeys.size(); ++slot)
        API::Ini_Write(ini, "Odds Viewer", 設定::kViewerKeys[slot], std::to_string(View.Layouts[slot]));
    // Saves the watch list; its front-tab answer is not used.
    lookups_->Watch_Op(kWatchSave, Watch.Name, Watch.Comment, Watch, Staff);
    settings_.OldData = OldData ? 1 : 0;
    API::Ini_Write(ini, "Option", "OldData", std::to_string(settings_.OldData));
}

void RaceWindow::error(const std::string& text) const {
    // Messages are dropped when no Error callback is set.
    if (ui_.Error) ui_.Error(text);
}

void RaceWindow::progress(int value, int max) const {
    // Called with (0, 0) after long work to reset the bar; nothing happens without a Progress
    // callback.
    if (ui_.Progress) ui_.Progress(value, max);
}

}  // namespace race_window
