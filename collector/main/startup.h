#pragma once
// Quorin's start: one instance per program folder, only beside Tessaro's
// program file, then its settings (both files), the meeting schedule and the
// venue table.
#include <string>
#include <string_view>
#include <vector>

#include "shared/schedule/schedule.h"
#include "shared/schedule/venues.h"
#include "shared/settings/instance_lock.h"
#include "shared/settings/quorin_settings.h"

namespace collector {

inline constexpr const char* kProgramName = "Quorin";
inline constexpr const char* kAlreadyRunning = 設定::kAlreadyRunning;
inline constexpr const char* kTessaroMissing = "Tessaro.exe が必要です";

// One Quorin per program folder ("Quorin.lock" in the folder).
class InstanceLock : public 設定::InstanceLock {
  public:
    bool Acquire(const std::string& programFolder) {
        return 設定::InstanceLock::Acquire(programFolder, kProgramName);
    }
};

// Tessaro's program file ("Tessaro", or "Tessaro.exe" as copied from a
// Windows installation) in one of the folders.
bool TessaroPresent(const std::vector<std::string>& folders);

// What the start reads.
struct QuorinData {
    std::string programFolder;  // ends in "/"
    設定::QuorinSettings settings;
    schedule::MeetingSchedule schedule;
    schedule::VenueTable venues;
    // Lines of the settings, the schedule and the venue table that were
    // passed over, one message each.
    std::vector<std::string> skipped;
};

// Reads the settings, then the meeting schedule ("Ovatinfo.txt") and the
// venue table ("Ovatbaba.txt") of the program folder. Missing files give
// the defaults: no folders, no meetings, every venue with every kind.
void LoadQuorin(QuorinData& data, const std::string& programFolder);
// Reloads the schedule from "Ovatinfo.txt" with the odds folder in use.
void ReloadSchedule(QuorinData& data);
// The schedule's load options with the odds folder in use.
schedule::LoadOptions ScheduleOptions(const 設定::QuorinSettings& settings);

// True when the file was last written on the given day (yyyymmdd, local).
bool WrittenOn(const std::string& path, std::string_view yyyymmdd);

}  // namespace collector
