/*
 * Start-up helpers: finding Tessaro's program file, loading the settings, the meeting schedule and
 * the venue table into one QuorinData, and dating files by their last write. LoadQuorin depends on
 * its order of steps. The program folder is stored first because ReloadSchedule builds the
 * schedule path from it. The settings are read before the schedule because the schedule's options
 * take the odds folder from them. Each loader appends its passed-over lines to the shared
 * data.skipped list.
 */
#include "collector/main/startup.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "shared/records/record_file.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/settings/home.h"

namespace collector {

bool TessaroPresent(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        // Both names are tried in each folder. Only a regular file counts, so a directory with
        // either name does not.
        for (const char* name : {"Tessaro", "Tessaro.exe"}) {
            struct stat st {};
            if (::stat(設定::ProgramFile(folder, name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                return true;
        }
    }
    return false;
}

schedule::LoadOptions ScheduleOptions(const 設定::QuorinSettings& settings) {
    schedule::LoadOptions o;
    o.program = schedule::Program::Quorin;
    o.oddsFolder = settings.OdzDir;
    return o;
}

void ReloadSchedule(QuorinData& data) {
    data.schedule.Load(設定::ProgramFile(data.programFolder, schedule::kOvatinfo),
                       ScheduleOptions(data.settings), data.skipped);
}

void LoadQuorin(QuorinData& data, const std::string& programFolder) {
    data.programFolder = programFolder;
    // What a write killed before its rename left beside its file.
    records::RemoveLeftTemporaries(programFolder);
    data.skipped = 設定::Settings_Load(data.settings, programFolder);
    // Leftover temporaries are cleared from the odds folder only when one is set.
    if (!data.settings.OdzDir.empty()) records::RemoveLeftTemporaries(data.settings.OdzDir);
    ReloadSchedule(data);
    data.venues = schedule::VenueTable::Load(設定::ProgramFile(programFolder, schedule::kOvatbaba),
                                             data.skipped);
}

bool WrittenOn(const std::string& path, std::string_view yyyymmdd) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    std::tm tm{};
    const time_t t = st.st_mtim.tv_sec;
    if (::localtime_r(&t, &tm) == nullptr) return false;
    char day[16];
    // The file's modification second, in local time, is formatted as eight digits and compared
    // exactly. Any other spelling of the day never matches.
    std::strftime(day, sizeof day, "%Y%m%d", &tm);
    return yyyymmdd == day;
}

}  // namespace collector
