/*
 * Fills the post-time board from a meeting schedule and gives its alarms a lead of minutes before
 * each post time. Build makes one row per meeting, keeps a meeting's next race when the old table
 * held the same key, shades races whose start has passed, and picks the first race still to come
 * as the next race. AlarmTick then walks each of today's rows from its next race, rings the cells
 * whose moment matches the current minute, shades them and moves the row on. Both methods write
 * status panels 2 and 3. Moments are compared as "yyyymmddhhmm" strings, which sort in time order.
 */
#include "navigator/automation/post_board.h"

#include <chrono>

#include "shared/race/text.h"
#include "shared/schedule/schedule.h"

namespace automation {

namespace {

// "yyyymmddhhmm" of the date yyyymmdd at "hh:mm" minus `minutesBefore`;
// "" when either is not one.
std::string momentOf(std::string_view date, std::string_view hhmm, int minutesBefore) {
    // MinutesOf gives a negative value for text that is not a time. Each of the date's eight
    // characters is checked as a digit below, so stoi cannot throw.
    const int minutes = schedule::MinutesOf(hhmm);
    if (minutes < 0 || date.size() != 8) return "";
    int y = 0, m = 0, d = 0;
    for (size_t i = 0; i < 8; ++i)
        if (date[i] < '0' || date[i] > '9') return "";
    y = std::stoi(std::string(date.substr(0, 4)));
    m = std::stoi(std::string(date.substr(4, 2)));
    d = std::stoi(std::string(date.substr(6, 2)));
    // Subtracting through the clock lets the moment cross midnight: post "00:05" with 10 minutes
    // before gives 23:55 of the day before.
    const clock_::TimePoint t = clock_::MakeLocal(y, m, d, minutes / 60, minutes % 60) -
                                std::chrono::minutes(minutesBefore);
    return clock_::YyyymmddHhmm(t);
}

}  // namespace

Rgb FlashColour(int meeting) {
    switch (meeting) {
        case 1: return {0, 255, 0};
        case 2: return {255, 255, 0};
        case 3: return {255, 0, 255};
        default: return {0, 255, 255};
    }
}

// For example, startTime 3 gives a lead of 15 minutes. Startup 0 or 7 gives 0, and the alarm rings
// in the post minute itself.
int BoardLead(int startTime) {
    return startTime >= 1 && startTime <= 6 ? 5 * startTime : 0;
}

void PostBoard::Build(const schedule::MeetingSchedule& schedule, clock_::TimePoint now,
                      int startTime) {
    // The next race of a meeting still on the board is kept; a schedule
    // reloaded with other meetings starts them afresh.
    std::vector<Row> rows(static_cast<size_t>(schedule.Count()));
    for (int i = 1; i <= schedule.Count(); ++i) {
        const schedule::Meeting& m = schedule.At(i);
        Row& row = rows[static_cast<size_t>(i - 1)];
        row.key = m.Key();
        row.date = m.date;
        // A next race is carried over only through an equal key. A meeting new to the board starts
        // at 0 and takes its next race from the post times below.
        for (const Row& old : rows_)
            if (old.key == row.key) row.next = old.next;
    }
    rows_ = std::move(rows);
    lead_ = BoardLead(startTime);
    // With no meetings the panels are cleared and the build ends before At(1) is read. The timer
    // flag keeps its value.
    if (rows_.empty()) {
        panel2_.clear();
        panel3_.clear();
        return;
    }

    const std::string nowText = clock_::YyyymmddHhmm(now);
    for (int i = 1; i <= schedule.Count(); ++i) {
        const schedule::Meeting& m = schedule.At(i);
        Row& row = rows_[static_cast<size_t>(i - 1)];
        row.cells[0].text = m.venue;
        for (int j = 1; j <= kBoardRaces; ++j) {
            const std::string post(sjis::trim(m.races[static_cast<size_t>(j)].postTime));
            BoardCell& cell = row.cells[static_cast<size_t>(j)];
            if (post.empty()) continue;
            cell.text = post;
            const std::string start = momentOf(m.date, post, 0);
            // Strictly later: in the post minute itself the race is not shaded and can still
            // become the next race. Only a row whose next is still 0 takes the first race to come,
            // so a carried-over next race stays even when that race has started since.
            if (!start.empty() && nowText > start) {
                cell.shaded = true;
            } else if (row.next == 0) {
                row.next = j;
            }
        }
    }

    const schedule::Meeting& first = schedule.At(1);
    // Only the first meeting decides the panels: its venue and weather while it has a race to
    // come, otherwise the meeting count in full-width digits and the closed text.
    if (rows_[0].next != 0) {
        panel2_ = first.venue + " " + first.weather;
        panel3_.clear();
    } else {
        panel2_ = "開催" + 受渡::FullWidthNumber(schedule.Count()) + "場所";
        panel3_ = std::string(kBoardClosedText);
    }
    bool toCome = false;
    for (const Row& row : rows_) toCome = toCome || row.next != 0;
    if (first.date == clock_::Yyyymmdd(now) && toCome) timerOn_ = true;
}

std::vector<BoardAlarm> PostBoard::AlarmTick(clock_::TimePoint now) {
    std::vector<BoardAlarm> alarms;
    const std::string today = clock_::Yyyymmdd(now), nowText = clock_::YyyymmddHhmm(now);
    for (size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        // A meeting of another day (a next-day sale) is not run today: its
        // post times would ring at the wrong races.
        if (row.next < 1 || row.next > kBoardRaces || row.date != today) continue;
        for (int j = row.next; j <= kBoardRaces; ++j) {
            BoardCell& cell = row.cells[static_cast<size_t>(j)];
            if (cell.text.empty()) continue;
            // An alarm rings only when post time minus lead equals the current minute exactly.
            // Ticks come every ten seconds, so several fall in one minute; moving next past the
            // cell keeps the later ones from ringing it again.
            if (momentOf(today, cell.text, lead_) != nowText) continue;
            BoardAlarm a;
            a.meeting = static_cast<int>(i) + 1;
            a.race = j;
            a.venue = row.cells[0].text;
            a.post = cell.text;
            a.panel2 = a.venue + " " + std::to_string(j) + "R";
            a.panel3 = cell.text;
            // When several alarms ring in one tick, the panels keep the last one.
            panel2_ = a.panel2;
            panel3_ = a.panel3;
            cell.shaded = true;
            row.next = j + 1;
            alarms.push_back(std::move(a));
        }
    }
    return alarms;
}

// Meeting must be 1..Meetings() and column 0..12; the index is not checked here.
const BoardCell& PostBoard::Cell(int meeting, int column) const {
    return rows_[static_cast<size_t>(meeting - 1)].cells[static_cast<size_t>(column)];
}

int PostBoard::NextRace(int meeting) const {
    return rows_[static_cast<size_t>(meeting - 1)].next;
}

}  // namespace automation
