/*
 * Reads the meeting pages shown in the driver's window into Ovatinfo lines, writes them to the
 * program folder's file, and reloads the schedule from it. Get_KAISAI must start on the meeting
 * overview. It covers up to two sales days, the current one and the other day when the overview
 * links to it. For each day it reads the first meeting page and every other meeting page into one
 * shared MeetingInfoRun. Parsing time is booked as reading in the driver's statistics, and the
 * Quorin program then runs its extra hooks.
 */
#include "webclient/signin/ovat_info.h"

#include "shared/schedule/ovatinfo.h"
#include "shared/settings/home.h"
#include "webclient/pages/meeting_info.h"

namespace web {

OvatInfo::OvatInfo(PageDriver& driver, std::string programFolder)
    : driver_(driver), folder_(std::move(programFolder)) {}

std::string OvatInfo::FilePath() const {
    return 設定::ProgramFile(folder_, schedule::kOvatinfo);
}

KaisaiResult OvatInfo::Get_KAISAI() {
    KaisaiResult result;
    DriverStats& stats = driver_.Stats();
    Document page = driver_.Page_Document();
    std::string otherDay;
    {
        AddTime t(stats.reading);
        result.overview = IsMeetingOverview(page);
        if (result.overview) otherDay = OtherDayAddress(page);
    }
    if (!result.overview) {
        result.problems.push_back(
            "the browser does not show the meeting overview (開催要領); Ovatinfo.txt is left "
            "as it was");
        return result;
    }

    // A page that did not arrive is not read: the browser may still show
    // the page before it, whose races would be written twice.
    auto load = [&](const std::string& address, const char* what) {
        if (driver_.Page_Load(address, "")) {
            page = driver_.Page_Document();
            return true;
        }
        result.problems.push_back(std::string(what) + " could not be loaded: " + address);
        return false;
    };

    MeetingInfoRun run;
    // `g` is the sales day, 1 or 2, and is passed on to ReadMeetingPage.
    for (int g = 1; g <= 2; ++g) {
        if (g == 2) {
            if (otherDay.empty()) break;
            if (!load(otherDay, "the other sales day's overview")) break;
        }
        std::string first;
        {
            AddTime t(stats.reading);
            first = FirstMeetingAddress(page);
        }
        // When the day has no first-meeting address, the overview itself is read; if that load
        // fails, the day is skipped.
        if (!first.empty() && !load(first, "the first meeting page")) continue;
        std::vector<std::string> others;
        {
            AddTime t(stats.reading);
            others = MeetingAddresses(page);
        }
        // When `l` is 0 the current page is read; above 0, others[l-1] is loaded first. Two other
        // addresses give three reads.
        for (size_t l = 0; l <= others.size(); ++l) {
            if (l > 0 && !load(others[l - 1], "a meeting page")) continue;
            AddTime t(stats.reading);
            ReadMeetingPage(page, g, run);
        }
    }
    result.meetings = run.serial;
    result.lines = static_cast<int>(run.lines.size());
    for (const std::string& s : run.skipped) result.problems.push_back(s);

    const std::string path = FilePath();
    // The run's own skipped items are added to the problems before the write.
    result.written = schedule::WriteOvatinfo(path, run.lines);
    if (!result.written) {
        result.problems.push_back("cannot write " + path + "; the old file stays");
    } else if (schedule != nullptr) {
        std::vector<std::string> skipped;
        schedule->Load(path, loadOptions, skipped);
        for (const std::string& s : skipped) result.problems.push_back(s);
    }

    // Only Quorin runs the race-card hook and re-chooses the service base from the last page
    // shown.
    if (driver_.program() == Program::kQuorin) {
        if (missingRaceCards && schedule != nullptr) missingRaceCards(*schedule);
        driver_.Service().ChooseBase(driver_.Page_Html());
        if (finished) finished();
    }
    return result;
}

}  // namespace web
