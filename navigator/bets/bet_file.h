#pragma once
// Bet files: the free token format ".bet" that people and other programs
// write (and that the save command writes back), and the comma-separated
// ".csv". A file is read line by line into bets before the list is touched;
// a line that cannot be read is passed over with the reason, so the caller
// can show what was left out, and the other lines still load.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/bets/bet_list.h"

namespace schedule {
class MeetingSchedule;
}

namespace bets {

enum class BetFileKind { None, Bet, Csv };
// From the last three characters of the path, in any case.
BetFileKind KindOfPath(std::string_view path);

// The reversal switches of the settings ("UraTan2" 馬単, "UraTan3" 三連単).
struct ReadOptions {
    bool uraTan2 = false;
    bool uraTan3 = false;
};

// Limits of the reader.
inline constexpr long kMaxLineBytes = 1024;
inline constexpr long long kMaxFileBytes = 16 << 20;
inline constexpr int kMaxHorse = 16;
inline constexpr int kMaxBracket = 8;
inline constexpr long long kMaxStake = 99'999'900;

// One bet read from a file, before it becomes a row.
struct BetRecord {
    std::string venue;             // name, with "（前日）" for the next day's races
    int race = 0;                  // 1..12
    int type = 0;                  // service code of the bet type
    std::array<int, 3> numbers{};  // 0 where not given
    std::string odds;              // as written ("12.5"), "" when not given
    long long stake = 0;           // yen, a multiple of 100
    std::string method;            // "" or 人気別 / 単勝別 / 複勝L別 / 複勝H別
    std::string time;              // "", "自動" or "hh:mm"
    long line = 0;                 // line of the file, from 1
};

// A line that was passed over (skipped) or loaded with some of its pieces
// ignored (not skipped).
struct LineNote {
    long line = 0;     // from 1; 0 for the file as a whole
    std::string text;  // the line as read (UTF-8, shortened when long)
    std::string reason;
    bool skipped = true;
};

struct ReadResult {
    BetFileKind kind = BetFileKind::None;
    std::string error;  // the file as a whole could not be read: why
    std::vector<BetRecord> bets;
    std::vector<LineNote> notes;
};

// Reads file bytes of the given kind.
ReadResult ReadBets(std::string_view bytes, BetFileKind kind, const ReadOptions& options);
// Reads a ".bet" or ".csv" file (any other file is refused with an error).
ReadResult ReadBetFile(const std::string& path, const ReadOptions& options);

// The row of a bet.
BetRow RowOf(const BetRecord& bet);

// Adds bets to the list: mode 0 empties the list first, mode 1 appends.
// At most 1800 bets, and no more than 1800 rows in the list afterwards.
struct AddResult {
    int added = 0;
    int dropped = 0;  // bets left out by the row limit
};
AddResult AddBets(BetList& list, const std::vector<BetRecord>& bets, int mode);

// The bet-file reader of the main window and the bet-file watcher.
class KaimeYomi {
  public:
    explicit KaimeYomi(ReadOptions options = {}) : options_(options) {}

    struct Outcome {
        ReadResult read;
        AddResult add;
        // One line per problem for the user: the file's error, the skipped
        // and partly read lines, the bets the row limit left out.
        std::vector<std::string> Messages(std::string_view fileName) const;
    };
    // Reads the file into the list (mode 0 replace, 1 append). The list is
    // touched only when the file gives at least one bet; the caller then
    // recomputes the total (Bet_Total).
    Outcome Pbet_Input(BetList& list, const std::string& path, int mode) const;

  private:
    ReadOptions options_;
};

}  // namespace bets

namespace BET読込 {

// One saved ".bet" line of a row (CP932 bytes, without CR LF): venue (16),
// race (2), "R  ", type (8), time (6), method (10), numbers (8), odds (8),
// stake (8). A value that fills its field gets a blank before it, so every
// line reads back however long its values are.
std::string BetLine(const bets::BetRow& row);

// The date text of bet file names: the first meeting's date "yymmdd", or
// today's when the schedule holds no meeting.
std::string DateText(const schedule::MeetingSchedule& schedule);

struct SaveResult {
    bool ok = false;
    std::string path;     // the file written
    std::string message;  // for the user when nothing was written
};
// Writes the list as a new ".bet" file in the bet folder (with trailing
// "/"): date text, the next free two-digit number, ".bet". Nothing for an
// empty list.
SaveResult Bet_Save(const bets::BetList& list, const schedule::MeetingSchedule& schedule,
                    const std::string& betFolder);

// The filters of the open dialog (title "ファイルを開く", started in the bet
// folder) for kind 0 ".bet" or 1 ".csv".
struct OpenFilter {
    std::string label, pattern;
};
inline constexpr std::string_view kOpenTitle = "ファイルを開く";
std::vector<OpenFilter> Bet_OpenFilters(const schedule::MeetingSchedule& schedule, int kind);

}  // namespace BET読込
