/*
 * Loads the schedule file into meetings of up to twelve races and derives times from it. Load
 * clears its state and splits the file into lines. It reports and skips lines that have the wrong
 * length, bad key bytes or no readable date, and starts a meeting whenever the venue changes. It
 * fills race slots by number and can read head counts from race card files. After the lines, it
 * computes the first day's end, the previous day's close and the odds year folder; the parse
 * helpers read dates and times from page text.
 */
#include "shared/schedule/schedule.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "shared/race/clock.h"
#include "shared/race/cp932.h"
#include "shared/race/folders.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/records/race_card.h"
#include "shared/records/record_file.h"
#include "shared/schedule/grade.h"
#include "shared/schedule/ovatinfo.h"

namespace schedule {
namespace {

using records::FieldAt;

// True when the field is Shift-JIS text; a double-byte character cut off at
// the field's end (as fixed-width writers leave it) is allowed.
bool validField(std::string_view bytes) {
    // Steps through the bytes by each lead byte's character length. A last character running past
    // the end is cut off before the check, so a two-byte character split at the field's end does
    // not fail it.
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t n =
            static_cast<size_t>(cp932::charLength(static_cast<unsigned char>(bytes[i])));
        if (i + n > bytes.size()) {
            bytes = bytes.substr(0, i);
            break;
        }
        i += n;
    }
    return cp932::isValid(bytes);
}

std::string text(std::string_view line, const FieldAt& f) {
    return records::TextField(line, 0, f);
}

std::string numberText(std::string_view line, const FieldAt& f) {
    // Reads the leading number of the raw bytes and writes it back as text, so the field's padding
    // is not kept.
    return 受渡::NumberText(受渡::LeadingNumber(records::RawField(line, 0, f)));
}

std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::string hhmm(int minutes, bool colon) {
    char buf[16];
    // For 905 minutes, this gives "15:05" with a colon and "1505" without.
    std::snprintf(buf, sizeof buf, colon ? "%02d:%02d" : "%02d%02d", minutes / 60, minutes % 60);
    return buf;
}

long dayNumber(int y, int m, int d) {
    using namespace std::chrono;
    // Days since 1970-01-01, so two dates can be compared as a difference in days.
    return sys_days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}}
        .time_since_epoch()
        .count();
}

bool realDate(int y, int m, int d) {
    using namespace std::chrono;
    // False for dates such as 2/30, or 2/29 in a year that is not a leap year.
    return year_month_day{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}}
        .ok();
}

// The numbers written in a text, in order (full-width digits count;
// numbers of more than 4 digits read as -1).
std::vector<int> numbersIn(std::string_view raw) {
    const std::string t = 受渡::Narrow(raw);
    std::vector<int> numbers;
    for (size_t i = 0; i < t.size();) {
        if (t[i] < '0' || t[i] > '9') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
        // Runs longer than four digits become -1, so atoi never reads a long run.
        numbers.push_back(j - i <= 4 ? std::atoi(t.substr(i, j - i).c_str()) : -1);
        i = j;
    }
    return numbers;
}

}  // namespace

int MinutesOf(std::string_view t) {
    // Accepts only "H:MM" or "HH:MM": the colon at position 1 or 2, exactly two digits after it,
    // digits elsewhere. Hours are not limited. "9:05" gives 545, while "9:5" and "9:60" give -1.
    t = sjis::trim(t);
    const size_t colon = t.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || t.size() - colon - 1 != 2)
        return -1;
    for (size_t i = 0; i < t.size(); ++i)
        if (i != colon && (t[i] < '0' || t[i] > '9')) return -1;
    const int h = std::atoi(std::string(t.substr(0, colon)).c_str());
    const int m = std::atoi(std::string(t.substr(colon + 1)).c_str());
    return m < 60 ? h * 60 + m : -1;
}

bool ParseDate(std::string_view text, int& y, int& mo, int& d) {
    const std::vector<int> n = numbersIn(text);
    size_t k = 0;
    y = 0;
    // A first number of 1000 or more is the year; otherwise the first two numbers are the month
    // and day. "2024年5月3日" gives 2024/5/3, and "5/3(土)" gives year 0, month 5 and day 3.
    if (!n.empty() && n[0] >= 1000) {
        y = n[0];
        k = 1;
    }
    if (n.size() < k + 2) return false;
    mo = n[k];
    d = n[k + 1];
    if (mo < 1 || mo > 12 || d < 1 || d > 31) return false;
    if (y == 0) {
        // No year on the page: the year that puts the date nearest today.
        const std::string today = clock_::Yyyymmdd(clock_::Now());
        const int ty = std::atoi(today.substr(0, 4).c_str());
        const long now = dayNumber(ty, std::atoi(today.substr(4, 2).c_str()),
                                   std::atoi(today.substr(6, 2).c_str()));
        long best = -1;
        // Tries last, this and next year, skipping invalid dates; on a tie the earlier year is
        // kept. On 2025-01-02, "12/30" picks 2024, which is 3 days away rather than 362. If no
        // candidate is valid, y stays 0 and the check below fails.
        for (int cand = ty - 1; cand <= ty + 1; ++cand) {
            if (!realDate(cand, mo, d)) continue;
            const long dist = std::labs(dayNumber(cand, mo, d) - now);
            if (best < 0 || dist < best) {
                best = dist;
                y = cand;
            }
        }
    }
    return y >= 1900 && y <= 9999 && realDate(y, mo, d);
}

int ParseTime(std::string_view text) {
    const std::vector<int> n = numbersIn(text);
    // The first two numbers are hours and minutes; hours up to 47 pass, so "25:10" gives 1510.
    if (n.size() < 2 || n[0] > 47 || n[1] > 59) return -1;
    return n[0] * 60 + n[1];
}

std::string Meeting::Key() const {
    return race::MeetingKey(venue, date);
}

const ScheduleRace* MeetingSchedule::Race(int meeting, int race) const {
    // Meeting and race numbers count from 1, and races are indexed by their number, so index 0 is
    // never used.
    if (meeting < 1 || meeting > Count() || race < 1 || race > 12) return nullptr;
    return &At(meeting).races[static_cast<size_t>(race)];
}

bool MeetingSchedule::Load(const std::string& path, const LoadOptions& options,
                           std::vector<std::string>& skipped) {
    using namespace info;
    // All derived state is cleared first, so a missing or empty file leaves nothing from an
    // earlier load.
    meetings_.clear();
    endOfDay_ = 0;
    lastPostTime_.clear();
    previousDayClose_.clear();
    yearFolder_.clear();

    std::optional<std::string> bytes = records::ReadWholeFile(path);
    // Keeps just the file name for messages; a path without '/' gives npos + 1 = 0, so the whole
    // path is used.
    const std::string file = path.substr(path.find_last_of('/') + 1);
    auto report = [&](size_t lineNo, const std::string& what) {
        skipped.push_back(file + " line " + std::to_string(lineNo) + ": " + what);
    };
    size_t lineNo = 0;
    for (std::string_view line :
         bytes ? records::SplitLines(*bytes) : std::vector<std::string_view>{}) {
        ++lineNo;
        // Blank lines are skipped without a report but still counted, so reported line numbers
        // match the file.
        if (sjis::trim(line).empty()) continue;
        if (line.size() != static_cast<size_t>(kLineLength)) {
            report(lineNo, std::to_string(line.size()) + " bytes instead of 500, skipped");
            continue;
        }
        bool keyFieldsValid = true, otherFieldsValid = true;
        for (const FieldAt& f : kFields) {
            // Each field is checked alone. Bad bytes in venue, date, stamp, race or post time drop
            // the line; elsewhere the line is kept.
            if (validField(records::RawField(line, 0, f))) continue;
            const bool key = f.offset == Venue.offset || f.offset == Date.offset ||
                             f.offset == Stamp.offset || f.offset == info::Race.offset ||
                             f.offset == PostTime.offset;
            (key ? keyFieldsValid : otherFieldsValid) = false;
        }
        if (!keyFieldsValid) {
            report(lineNo, "venue, date, race or post time is not Shift-JIS text, skipped");
            continue;
        }
        int y = 0, mo = 0, d = 0;
        const std::string date = text(line, Date);
        if (!ParseDate(date, y, mo, d)) {
            report(lineNo, "no meeting date in \"" + date + "\", skipped");
            continue;
        }
        // Reported only after the date parsed, so a line dropped for its date gets a single
        // message.
        if (!otherFieldsValid) report(lineNo, "bytes that are not Shift-JIS text read as \"?\"");

        const std::string venue = text(line, Venue);
        // Only the venue is compared, not the date. The meeting's fields come from its first kept
        // line.
        if (meetings_.empty() || meetings_.back().venue != venue) {
            Meeting m;
            m.dayGroup = numberText(line, DayGroup);
            m.serial = numberText(line, Serial);
            m.pageUrl = text(line, MeetingUrl);
            m.venue = venue;
            m.venueCode = numberText(line, VenueCode);
            m.year = std::to_string(y);
            m.month = twoDigits(mo);
            m.day = twoDigits(d);
            // A stamp that does not parse (-1) is clamped to 0, giving "0000".
            m.timeStamp = hhmm(std::max(ParseTime(text(line, Stamp)), 0), false);
            m.dateSlash = m.year + "/" + m.month + "/" + m.day;
            m.date = m.year + m.month + m.day;
            const std::string weather = text(line, Weather);
            // Splits at the full-width slash into weather and going; a field with "-／-" leaves
            // both empty.
            const size_t slash = weather.find("／");
            if (slash != std::string::npos && weather.find("-／-") == std::string::npos) {
                m.weather = std::string(sjis::trim(weather.substr(0, slash)));
                m.going = std::string(sjis::trim(weather.substr(slash + std::string("／").size())));
            }
            m.round = text(line, Round);
            m.dayOfMeeting = text(line, Day);
            meetings_.push_back(std::move(m));
        }
        Meeting& m = meetings_.back();

        const double raceNo = 受渡::LeadingNumber(records::RawField(line, 0, info::Race));
        // A race field that reads as 0 is skipped without a report, though the meeting it may have
        // started stays.
        if (raceNo == 0) continue;
        // Rejects 13 or 2.5 alike; the cast test catches fractions.
        if (raceNo < 1 || raceNo > 12 || raceNo != static_cast<int>(raceNo)) {
            report(lineNo, "race number " + 受渡::NumberText(raceNo) + " is not 1 to 12, skipped");
            continue;
        }
        const int r = static_cast<int>(raceNo);
        // A later line with the same race number overwrites this slot.
        ScheduleRace& slot = m.races[static_cast<size_t>(r)];
        slot.number = text(line, info::Race);
        slot.postTime = text(line, PostTime);
        slot.name = cp932::toUtf8(records::RawField(line, 0, Name));
        slot.grade =
            options.program == Program::Quorin ? GradeQuorin(slot.name) : GradeTessaro(slot.name);
        // Only the first 6 of the field's 8 bytes are trimmed and converted.
        slot.saleStatus = cp932::toUtf8(sjis::trim(records::RawField(line, 0, Sale).substr(0, 6)));
        slot.column7 = cp932::toUtf8(records::RawField(line, 0, Column7));
        slot.cardUrl = text(line, CardUrl);
        slot.resultUrl = text(line, ResultUrl);
        slot.oddsUrl = text(line, OddsUrl);
        slot.headCount.clear();
        // The race of the meeting's last kept line, which need not be the highest number.
        m.lastRace = r;

        if (!options.oddsFolder.empty()) {
            // Head count comes from the race card named by meeting key and race. For Quorin, a
            // card with fewer than 2 runners has its ".den" file deleted, though its count is
            // still kept.
            const std::string stem = race::RaceStem(options.oddsFolder, race::RaceName(m.Key(), r));
            records::DenRecord card;
            card.Load(stem);
            if (!card.Bytes().empty()) {
                slot.headCount = card.Text(records::den::Tosu);
                if (options.program == Program::Quorin && card.Tosu() < 2)
                    ::unlink((stem + ".den").c_str());
            }
        }
    }

    // End of day and the previous day's closing time.
    int latestOther = -1;
    // First-day races set the end of day to the latest post time plus 15 minutes, written as HHMM:
    // 16:40 is 1000 minutes, plus 15 is 1015, giving 1655.
    for (const Meeting& m : meetings_) {
        const bool firstDay = m.date == meetings_.front().date;
        for (int r = 1; r <= 12; ++r) {
            const int t = MinutesOf(m.races[static_cast<size_t>(r)].postTime);
            if (t < 0) continue;
            if (firstDay) {
                const int end = t + 15;
                const int mark = (end / 60) * 100 + end % 60;
                if (mark > endOfDay_) {
                    endOfDay_ = mark;
                    lastPostTime_ = m.races[static_cast<size_t>(r)].postTime;
                }
            } else if (t - 2 > latestOther) {
                latestOther = std::max(t - 2, 0);
            }
        }
    }
    // With no other day, the close falls back to the first day's last post time, which is empty
    // when none parsed.
    previousDayClose_ = latestOther >= 0 ? hhmm(latestOther, true) : lastPostTime_;

    // The odds year folder.
    if (!options.oddsFolder.empty() && Directory作成::IsFolder(options.oddsFolder)) {
        std::string folder = options.oddsFolder;
        Directory作成::EnsureTrailingSeparator(folder);
        // Uses the first meeting's year, or the current year when nothing loaded; the folder is
        // created only for Quorin.
        const std::string year = meetings_.empty() ? clock_::Yyyymmdd(clock_::Now()).substr(0, 4)
                                                   : meetings_.front().year;
        yearFolder_ = folder + year + race::kSep;
        if (options.program == Program::Quorin) Directory作成::MakeFolderTree(yearFolder_);
    }
    // True whenever the file was read, even if every line was skipped.
    return bytes.has_value();
}

}  // namespace schedule
