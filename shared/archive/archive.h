#pragma once
// The odds archive of both programs: the race files of a meeting packed
// into one LZH archive in the archive folder ("大井20081225S.lzh"), archives
// unpacked again for viewing ("Tmp/" of the archive folder) or back into the
// odds folder, odds files moved from the root of the odds folder into their
// year folders, and files deleted on request.
//
// What the archive keeps is never lost on the way:
// - an archive is checked by reading it back (every member's CRC, and its
//   size and CRC-32 against what was packed) before it replaces the one in
//   the archive folder; members of the old archive whose files are gone
//   from the odds folder are carried into the new one;
// - a file of the odds folder is deleted only when the archive of its
//   meeting holds it, read back and compared;
// - unpacking is all or nothing (a damaged archive leaves the work folder
//   empty and nothing placed), member paths never leave the work folder, and
//   an odds file that differs from the archive's copy is not overwritten.
//
// Long runs keep the windows alive through `WaitMs`. Results are reports;
// the operations also tell the user through `Ui` as the programs do.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace schedule {
class MeetingSchedule;
}

namespace オッズ保存 {

enum class Program { Quorin, Tessaro };

// How an operation talks to the user. Unset members do nothing; an unset
// `ask` answers No.
struct Ui {
    std::function<void(const std::string&)> status;  // panel 3 of the status bar; "" clears it
    std::function<bool(const std::string&)> ask;     // a Yes/No question: true for Yes
    std::function<void(const std::string&)> info;    // an information message
    std::function<void(const std::string&)> error;   // an error message
};

// Everything the operations work on. Folders end in "/".
struct Context {
    Program program = Program::Tessaro;
    std::string oddsFolder;     // Quorin: "" when not set
    std::string archiveFolder;  // Quorin: "" when not set
    std::string workFolder;     // private work folder (WorkFolder)
    std::string programFolder;  // holds "Ovatinfo.txt"
    std::string betFolder;      // Tessaro: bet files (Archive_Delete 1, 2)
    std::string logFolder;      // Tessaro: bet logs (Archive_Delete 3)
    const schedule::MeetingSchedule* schedule = nullptr;  // the day's meetings
    Ui ui;
};

// What an operation did.
struct Report {
    bool ok = false;                  // done without a fault (nothing to do is ok)
    std::vector<std::string> done;    // archives written; files placed, moved or deleted
    std::vector<std::string> kept;    // files left as they were, each with its reason
    std::vector<std::string> errors;  // faults, in the words shown to the user
};

// The status-bar text after an operation: its first fault and how many
// there were, else how many files it wrote, placed, moved or deleted and how
// many it left as they were; "" when it did nothing.
std::string ReportText(const Report& report);

inline constexpr std::string_view kScheduleFile = "Ovatinfo.txt";
inline constexpr std::string_view kTmp = "Tmp/";

// The private work folder of a program (one per program and program folder)
// below the system's temporary folder, with a trailing "/".
std::string WorkFolder(std::string_view programName, std::string_view programFolder);
// The archive of a meeting: MeetingKey + "S.lzh".
std::string ArchiveName(std::string_view meetingKey);

// Creates the archive folder, its "Tmp/" and the work folder (private to
// this user) and empties the work folder; Quorin also deletes the race files
// of "Tmp/". False, with an error shown, when the folders cannot be made.
bool Archive_Prepare(const Context& ctx);
// Tessaro: deletes the race files and ".txt" files of the archive's "Tmp/".
void Archive_ClearTmp(const Context& ctx);
// Tessaro on closing: deletes the race files of the archive's "Tmp/".
void Archive_ClearTmpOnExit(const Context& ctx);

// Packs meetings into archives: mode 0 the day's meetings (with a copy of
// the meeting schedule named by the date in the first archive of each
// date), mode 1 every meeting of this year's folder. A meeting's archive
// holds its race files and its ".pay" and ".den3". A meeting without race
// files gets no archive.
Report Archive_Save(const Context& ctx, int mode);

// Unpacks one archive of the archive folder: destination 0 the archive's
// "Tmp/", 1 the odds folder, each file into the year folder of its own
// date. Shows nothing: the caller tells the user what the report says.
Report Archive_Extract(const Context& ctx, const std::string& archiveName, int destination);

// Quorin: unpacks the archive of each of the day's meetings into the odds
// folder. Meetings without an archive are passed over and named.
Report Archive_ExtractMeetings(const Context& ctx);

// Moves the odds files from the root of the odds folder into their year
// folders. A file whose twin already lies there is not moved (an error),
// unless the two are the same, when the root copy goes.
Report Archive_ToYearFolders(const Context& ctx);

// Tessaro at start-up: while the setting "OdzFolder" is 0 and the root of
// the odds folder holds ".tan" files, asks to move them into year folders
// (and does on Yes); then stores "OdzFolder=1" in the settings file either
// way. Returns the value of "OdzFolder" now.
int Archive_StartupCheck(const Context& ctx, int odzFolder, const std::string& settingsFile);

// Deletes files after a question: kind 0 odds files of the year folder, 1
// bet files, 2 comma files, 3 logs (and the payouts of the year folder).
// Files of the odds folder go only when their meeting's archive holds them.
Report Archive_Delete(const Context& ctx, int kind);

}  // namespace オッズ保存
