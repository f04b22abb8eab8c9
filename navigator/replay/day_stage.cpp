/*
 * Turns one recorded day into a replay. Prepare copies the day's race cards into the work folder's
 * "Odz/<year>/", writes a schedule file from their post times and loads it. It then queues every
 * odds record, result file and payout list under the minute of the day at which it should appear.
 * ReleaseUpTo writes the entries due by a minute, and ReleaseMinutes lists the distinct minutes
 * still waiting. Prepare must run first; released_ only moves forward, so a minute below an
 * earlier one releases nothing new.
 */
#include "navigator/replay/day_stage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "navigator/analysis/race_card_readers.h"
#include "shared/race/folders.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/odds_store.h"
#include "shared/records/payouts.h"
#include "shared/records/record_file.h"
#include "shared/schedule/ovatinfo.h"

namespace replay {
namespace {

namespace fs = std::filesystem;

constexpr int kEndOfDay = 24 * 60;

// The leading number of a race text: "10R" gives 10.
int raceNumber(const std::string& text) {
    return static_cast<int>(受渡::LeadingNumber(text));
}

// The minute a snapshot was saved at: its time, the final odds at post
// (the end of the day when the post time is unknown), the day before's
// and any other text at the start of the day.
int savedAt(const std::string& oddsTime, int post) {
    if (oddsTime == odds::kFinalOdds) return post >= 0 ? post : kEndOfDay;
    // Only the leading "hh:mm" counts, so "14:35:20" gives 875; a text shorter than five
    // characters gives 0.
    const int minute = oddsTime.size() >= 5 ? schedule::MinutesOf(oddsTime.substr(0, 5)) : -1;
    return std::max(minute, 0);
}

// Expects "yyyymmdd". stoi drops leading zeros, so "20240102" becomes "2024年1月2日", and non-digits
// make stoi throw.
std::string japaneseDate(const std::string& date) {
    return std::to_string(std::stoi(date.substr(0, 4))) + "年" +
           std::to_string(std::stoi(date.substr(4, 2))) + "月" +
           std::to_string(std::stoi(date.substr(6, 2))) + "日";
}

// The files of one venue and race found in the recorded folder, with each odds file's layout.
struct RaceFiles {
    std::string venue;
    int race = 0;
    std::string den, sei;
    std::vector<std::pair<const odds::OddsLayout*, std::string>> odds;
};

}  // namespace

int DayStage::PostMinute(const std::string& venue, int race) const {
    const auto it = posts_.find({venue, race});
    return it == posts_.end() ? -1 : it->second;
}

// Resets every member first, the queue and its release count included, so a second Prepare starts
// from nothing. It returns false with problem set when the folders, the cards or the schedule file
// fail.
bool DayStage::Prepare(const std::string& recorded, const std::string& date,
                       const std::string& work, const StageOptions& options, std::string& problem) {
    *this = DayStage();
    date_ = date;
    work_ = work.empty() || work.back() == '/' ? work : work + "/";
    odds_ = work_ + "Odz/";
    const std::string year = date.substr(0, 4);
    const std::string from =
        (recorded.empty() || recorded.back() == '/' ? recorded : recorded + "/") + year + "/";
    const std::string to = odds_ + year + "/";
    Directory作成::MakeFolderTree(to);
    if (!Directory作成::IsFolder(to)) {
        problem = "cannot make the folder " + to;
        return false;
    }

    // The day's race files and payout lists.
    std::map<std::pair<std::string, int>, RaceFiles> races;
    std::map<std::string, std::string> pays;  // venue -> file
    std::error_code ec;
    if (!fs::is_directory(from, ec)) {
        problem = "no race cards of " + date + " in " + from;
        return false;
    }
    // Any error ends the scan and is reported after the loop instead of skipping only that entry.
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().stem().string();
        const std::string ext = it->path().extension().string();
        const std::string path = it->path().string();
        // A payout list is named venue then the 8-digit date, so "門別20240102.pay" gives venue
        // "門別".
        if (ext == ".pay" && name.size() > 8 && name.compare(name.size() - 8, 8, date) == 0) {
            pays[name.substr(0, name.size() - 8)] = path;
            continue;
        }
        if (race::StemDate(name) != date) continue;
        RaceFiles& r = races[{race::StemVenue(name), raceNumber(race::StemRaceNo(name))}];
        r.venue = race::StemVenue(name);
        r.race = raceNumber(race::StemRaceNo(name));
        if (ext == ".den") {
            r.den = path;
        } else if (ext == ".sei") {
            r.sei = path;
        } else if (const odds::OddsLayout* l = odds::LayoutOfExt(ext)) {
            r.odds.push_back({l, path});
        }
    }
    if (ec) {
        problem = "cannot read the folder " + from + ": " + ec.message();
        return false;
    }

    // The race cards and the schedule made from them.
    std::map<std::string, std::vector<schedule::InfoLine>> meetings;
    for (auto& [key, r] : races) {
        if (r.den.empty() || r.race < 1 || r.race > 12) continue;
        const std::string staged = to + fs::path(r.den).filename().string();
        fs::copy_file(r.den, staged, fs::copy_options::overwrite_existing, ec);
        analysis::pDen card;
        // The card is read from its staged copy, through the path without its 4-character
        // extension. A failed copy or read is noted and the race skipped.
        if (ec || !card.Pat_Den(staged.substr(0, staged.size() - 4))) {
            notes_.push_back(r.den + ": no race card to read");
            continue;
        }
        const std::string hhmm = card.Hasou();
        // A post time that is not the four digits "hhmm" leaves the race out without a note: no
        // post minute and no schedule line.
        if (hhmm.size() != 4) continue;
        const std::string post = hhmm.substr(0, 2) + ":" + hhmm.substr(2);
        // "1435" becomes "14:35", which is 875 minutes.
        posts_[key] = schedule::MinutesOf(post);
        schedule::InfoLine l;
        // These fields are the same on every line; serial is replaced once the meetings are
        // ordered.
        l.dayGroup = "1";
        l.serial = "1";
        l.date = japaneseDate(date);
        l.timeStamp = "10:00";
        l.venue = r.venue;
        l.round = "01";
        l.dayOfMeeting = "01";
        l.race = std::to_string(r.race) + "R";
        l.postTime = post;
        l.raceName = card.Hondai();
        l.saleStatus = "発売中";
        meetings[r.venue].push_back(std::move(l));
    }
    if (meetings.empty()) {
        problem = "no race cards of " + date + " in " + from;
        return false;
    }
    // Meetings in the order of their first post.
    std::vector<std::pair<int, std::string>> order;
    for (auto& [venue, lines] : meetings) {
        std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
            return raceNumber(a.race) < raceNumber(b.race);
        });
        int first = kEndOfDay;
        for (const auto& l : lines) first = std::min(first, schedule::MinutesOf(l.postTime));
        order.push_back({first, venue});
    }
    // Earliest first post first; meetings that start together follow the venue's string order. The
    // serial counts from 1 in this order.
    std::sort(order.begin(), order.end());
    std::vector<std::string> infoLines;
    int serial = 0;
    for (const auto& [first, venue] : order) {
        ++serial;
        for (schedule::InfoLine& l : meetings[venue]) {
            l.serial = std::to_string(serial);
            infoLines.push_back(schedule::OvatinfoLine(l));
        }
    }
    const std::string info = work_ + std::string(schedule::kOvatinfo);
    if (!schedule::WriteOvatinfo(info, infoLines)) {
        problem = "cannot write " + info;
        return false;
    }
    std::vector<std::string> skipped;
    // Loads the schedule from the file just written; the skipped lines are not looked at.
    schedule_.Load(info, {schedule::Program::Tessaro, odds_}, skipped);

    // What is handed out later: odds records, results, payout lines.
    const auto wanted = [&](const std::string& venue) {
        return options.venues.empty() || options.venues.count(venue) > 0;
    };
    for (auto& [key, r] : races) {
        if (!wanted(r.venue)) continue;
        const int post = PostMinute(r.venue, r.race);
        for (const auto& [layout, path] : r.odds) {
            if (!options.kinds.empty() && options.kinds.count(layout->kind) == 0) continue;
            const std::string staged = to + fs::path(path).filename().string();
            const long count = odds::SnapshotCountOf(layout->kind, path);
            const std::vector<odds::Snapshot> all = odds::ReadAllOf(layout->kind, path);
            if (static_cast<long>(all.size()) != count)
                notes_.push_back(path + ": " +
                                 std::to_string(count - static_cast<long>(all.size())) +
                                 " damaged records passed over");
            // The running maximum keeps each record at or after the one before it, so after the
            // stable sort the records are still appended in file order. Times 10:05 then 09:50
            // give 605 and 605.
            int minute = 0;
            for (const odds::Snapshot& s : all) {
                // A file grows in its recorded order.
                minute = std::max(minute, savedAt(s.Record->OddsTime(), post));
                // Odds records are appended, each ending in CRLF.
                pending_.push_back({minute, staged, std::string(s.Record->Bytes()) + "\r\n", true});
            }
        }
        // The result file appears whole at post plus resultDelay, or at the end of the day without
        // a post time. An unreadable file is passed over.
        if (!r.sei.empty()) {
            if (auto bytes = records::ReadWholeFile(r.sei))
                pending_.push_back({post >= 0 ? post + options.resultDelay : kEndOfDay,
                                    to + fs::path(r.sei).filename().string(), std::move(*bytes),
                                    false});
        }
    }
    for (const auto& [venue, path] : pays) {
        if (!wanted(venue)) continue;
        const auto bytes = records::ReadWholeFile(path);
        if (!bytes) continue;
        std::vector<std::string> lines;
        for (std::string_view l : records::SplitLines(*bytes))
            if (!l.empty()) lines.emplace_back(l);
        // A list must hold exactly one non-empty line per race.
        if (lines.size() != static_cast<size_t>(records::pay::kRaces)) {
            notes_.push_back(path + ": " + std::to_string(lines.size()) + " lines instead of 12");
            continue;
        }
        // Each race's line at its result's moment; the list as it then stands.
        std::map<int, std::vector<int>> byMinute;
        for (int race = 1; race <= records::pay::kRaces; ++race) {
            const int post = PostMinute(venue, race);
            byMinute[post >= 0 ? post + options.resultDelay : kEndOfDay].push_back(race);
        }
        // Races not yet due show the line built for race 0 with no payouts.
        const std::string blank = records::PayLine(venue, date, 0, {});
        std::vector<std::string> shown(lines.size(), blank);
        const std::string staged = to + fs::path(path).filename().string();
        // The map runs in ascending minute, and each step rewrites the whole file with every race
        // due so far. With posts at 10:00 and 10:30 and a delay of 5, minute 605 holds race 1's
        // line and eleven blanks, and minute 635 holds races 1 and 2.
        for (const auto& [minute, list] : byMinute) {
            for (int race : list)
                shown[static_cast<size_t>(race - 1)] = lines[static_cast<size_t>(race - 1)];
            std::string file;
            for (const std::string& l : shown) file += l + "\r\n";
            pending_.push_back({minute, staged, std::move(file), false});
        }
    }
    // The sort is stable, so entries of one minute keep their queued order: odds records stay in
    // file order and a payout list's versions stay in sequence.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.minute < b.minute; });
    return true;
}

void DayStage::ReleaseUpTo(int minute) {
    // Each entry is written once. released_ advances even when the write fails, and the failure
    // only becomes a note.
    for (; released_ < pending_.size() && pending_[released_].minute <= minute; ++released_) {
        const Pending& p = pending_[released_];
        // The stage is thrown away after the day: nothing waits for the disk.
        bool ok = false;
        if (p.append) {
            ok = records::AppendToFile(p.path, p.bytes);
        } else {
            std::ofstream out(p.path, std::ios::binary | std::ios::trunc);
            ok = static_cast<bool>(
                out.write(p.bytes.data(), static_cast<std::streamsize>(p.bytes.size())));
        }
        if (!ok) notes_.push_back("cannot write " + p.path);
    }
}

std::vector<int> DayStage::ReleaseMinutes() const {
    std::vector<int> minutes;
    // The queue is sorted, so comparing with the last minute kept is enough to drop duplicates.
    for (size_t i = released_; i < pending_.size(); ++i)
        if (minutes.empty() || minutes.back() != pending_[i].minute)
            minutes.push_back(pending_[i].minute);
    return minutes;
}

}  // namespace replay
