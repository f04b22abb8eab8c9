#pragma once
// Tessaro's start as plain steps: one instance per program folder, the
// version written into "Tessaro.ini", the settings (a skeleton when the file
// is missing), the data folders and the page wait, the window positions,
// and the meeting schedule. What could not be read is collected as lines for
// the user; nothing is ever given up silently and nothing stored is lost.
#include <string>
#include <string_view>
#include <vector>

#include "shared/schedule/schedule.h"
#include "shared/settings/instance_lock.h"
#include "shared/settings/settings.h"

namespace navigator {

inline constexpr const char* kProgramName = "Tessaro";
inline constexpr const char* kAlreadyRunning = 設定::kAlreadyRunning;

// One Tessaro per program folder ("Tessaro.lock" in the folder).
class InstanceLock : public 設定::InstanceLock {
  public:
    bool Acquire(const std::string& programFolder) {
        return 設定::InstanceLock::Acquire(programFolder, kProgramName);
    }
};

// "Tessaro ver " + the version: the window title.
std::string MainTitle(std::string_view version);
// "ver " + the version: status-bar panel 3.
std::string VersionPanel(std::string_view version);

// What the start reads and the whole run shares.
struct TessaroData {
    std::string programFolder;  // ends in "/"
    std::string iniPath;        // the program folder's "Tessaro.ini"
    設定::Settings settings;
    設定::LoadResult load;
    // False when "Tessaro.ini" exists but cannot be read: the defaults are in
    // use and the file is left as it is (the store refuses to replace it).
    bool iniReadable = true;
    long pageWaitMs = 200;  // from "NetSpeed"
    schedule::MeetingSchedule schedule;
    std::vector<std::string> scheduleSkipped;  // lines of "Ovatinfo.txt" passed over
    bool scheduleFound = false;                // "Ovatinfo.txt" exists
};

// Start-up steps 2 and 3: "Version" into "[Tessaro]" (the whole skeleton
// when the file is missing), the settings, the window positions, the data
// folders and the page wait.
void LoadSettings(TessaroData& data, const std::string& programFolder, std::string_view version);

// The schedule's load options in use (the odds folder for the head counts).
schedule::LoadOptions ScheduleOptions(const 設定::Settings& settings);
// Start-up step 10 and every later reload: the meeting schedule from
// "Ovatinfo.txt" of the program folder.
void LoadSchedule(TessaroData& data);

// The lines to tell the user after the start: an unreadable or damaged
// "Tessaro.ini" (what was passed over) and the lines of "Ovatinfo.txt" that
// were passed over. Empty when all was read.
std::vector<std::string> StartupProblems(const TessaroData& data);

// What the main window shows where the meeting lists are when the schedule
// has no meeting: why, and how to get one.
std::string NoMeetingsText(const TessaroData& data);

}  // namespace navigator
