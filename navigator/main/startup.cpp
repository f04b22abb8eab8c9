/*
 * Runs the start-up reads into one shared TessaroData: the settings file, leftover temporary
 * files, window positions, page wait, then the meeting schedule. StartupProblems and
 * NoMeetingsText build the user's messages only from the flags and lists those steps leave in
 * TessaroData. They therefore give correct results only after LoadSettings and LoadSchedule have
 * run.
 */
#include "navigator/main/startup.h"

#include <unistd.h>

#include "shared/records/record_file.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/settings/home.h"
#include "shared/settings/ini.h"

namespace navigator {

// The window title, "Tessaro ver " followed by the version: version "1.2" gives "Tessaro ver 1.2".
std::string MainTitle(std::string_view version) {
    return std::string(kProgramName) + " ver " + std::string(version);
}

std::string VersionPanel(std::string_view version) {
    return "ver " + std::string(version);
}

// Order: paths, then the version write, the settings load, removal of temporaries, the readability
// check, window positions and page wait. The temporaries are removed after the load because the
// data folders are only known then.
void LoadSettings(TessaroData& data, const std::string& programFolder, std::string_view version) {
    data.programFolder = programFolder;
    data.iniPath = 設定::TessaroIniPath(programFolder);
    const bool exists = ::access(data.iniPath.c_str(), F_OK) == 0;
    // A file that is there is told the version first; a missing one becomes
    // the skeleton, which carries the version, when the settings are read.
    if (exists) API::Ini_Write(data.iniPath, "Tessaro", "Version", version);
    // Runs after the version write, so a file that exists is read with its new version.
    data.load = 設定::Settings_Load(data.settings, programFolder, version);
    // What a write killed before its rename left beside its file.
    for (const std::string& folder : {programFolder, data.settings.LogDir, data.settings.BetDir})
        if (!folder.empty()) records::RemoveLeftTemporaries(folder);
    // Readability is checked by reading the whole file; false is what StartupProblems reports as
    // unreadable.
    data.iniReadable = records::ReadWholeFile(data.iniPath).has_value();
    設定::Settings_LoadPositions(data.settings, data.iniPath);
    // The page wait follows from the stored NetSpeed.
    data.pageWaitMs = 設定::PollWaitMs(data.settings.NetSpeed);
}

// Sets only the program and the odds folder; every other option keeps its default.
schedule::LoadOptions ScheduleOptions(const 設定::Settings& settings) {
    schedule::LoadOptions o;
    o.program = schedule::Program::Tessaro;
    o.oddsFolder = settings.OdzDir;
    return o;
}

// Clears the skipped lines first, so a reload does not pile them up. The file's existence is
// recorded separately, so NoMeetingsText can tell a missing file from an empty one.
void LoadSchedule(TessaroData& data) {
    const std::string path = 設定::ProgramFile(data.programFolder, schedule::kOvatinfo);
    data.scheduleSkipped.clear();
    data.scheduleFound = ::access(path.c_str(), F_OK) == 0;
    data.schedule.Load(path, ScheduleOptions(data.settings), data.scheduleSkipped);
}

// An unreadable settings file is reported alone; skipped lines are listed only when the file was
// read.
std::vector<std::string> StartupProblems(const TessaroData& data) {
    std::vector<std::string> out;
    const std::string ini(設定::kTessaroIni);
    if (!data.iniReadable) {
        out.push_back(ini +
                      " を読み込めません。既定の設定で起動します（ファイルはそのまま残し、"
                      "設定は書き込みません）。");
    } else if (!data.load.skipped.empty()) {
        out.push_back(ini + " の読めない行を飛ばしました（その行の設定は既定値になります）:");
        for (const std::string& line : data.load.skipped) out.push_back("  " + line);
    }
    if (!data.scheduleSkipped.empty()) {
        out.push_back(std::string(schedule::kOvatinfo) + " の読めない行を飛ばしました:");
        for (const std::string& line : data.scheduleSkipped) out.push_back("  " + line);
    }
    return out;
}

// Empty when there is at least one meeting; otherwise the text depends on whether the schedule
// file was found.
std::string NoMeetingsText(const TessaroData& data) {
    if (data.schedule.Count() > 0) return "";
    if (!data.scheduleFound)
        return std::string(schedule::kOvatinfo) +
               " がありません。「開催情報取得」で本日の開催を読み込んでください。";
    return std::string(schedule::kOvatinfo) +
           " に開催がありません。「開催情報取得」で読み込み直してください。";
}

}  // namespace navigator
