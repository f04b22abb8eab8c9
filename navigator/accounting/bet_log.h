#pragma once
// The bet log: one text file a day in the log folder, named by the receipt
// date ("20240105.log"), one line per receipt the service gave. It is the
// only record of what was bought, so it is only ever appended to.
//
// A line is a fixed-width CP932 image of the receipt. It is written in the
// long form (120 bet slots of 52 bytes, 6290 bytes); the short form (50 slots
// of 44 bytes, 2250 bytes) of earlier logs is still read.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace accounting {

// The two line forms.
struct LogForm {
    int slots;
    long slotWidth;
    long body;
    long length;
};
inline constexpr LogForm kLongForm{120, 52, 6240, 6290};
inline constexpr LogForm kShortForm{50, 44, 2200, 2250};

// A field of a line or of a bet slot: offset from 0 and width in bytes.
struct LogField {
    long offset;
    long width;
};
namespace logline {
inline constexpr LogField Year{0, 4}, Month{4, 2}, Day{6, 2}, Hour{8, 2}, Minute{10, 2},
    Time{0, 12}, Number{12, 4}, Reserved{16, 10}, Account{26, 1};
inline constexpr long kBodyAt = 27;
// After the body.
inline constexpr LogField Total{0, 10}, Limit{10, 9}, BetsLeft{19, 4};
// Slot fields in the order mark, number, venue, race, bet type, method,
// selection, stake.
enum SlotField { Mark, No, Venue, Race, Type, Method, Selection, Stake };
inline constexpr LogField kLongSlot[] = {{0, 2},  {2, 3},  {5, 14},  {19, 3},
                                         {22, 6}, {28, 4}, {32, 10}, {42, 10}};
inline constexpr LogField kShortSlot[] = {{0, 2},  {2, 3},  {5, 6},   {11, 3},
                                          {14, 6}, {20, 4}, {24, 10}, {34, 10}};
}  // namespace logline

// One bet of a receipt as the receipt page shows it (UTF-8 texts).
struct LogBet {
    std::string mark;       // "○" accepted, "×" refused
    std::string number;     // 番号: its line number on the receipt
    std::string venue;      // 場名, "大井（前日）" for a bet sold the day before
    std::string race;       // レース: "11R"
    std::string type;       // 式別: bet type name
    std::string method;     // 方式
    std::string selection;  // 馬/組番: "3", "3-12", "3→12→5"
    std::string stake;      // 投票金額 as shown: "1,000円"
};

// A receipt to log. There is deliberately no field for the reserved part of
// the line, which is always written blank: nothing of the account's
// sign-in values can reach the log.
struct Receipt {
    std::string time;          // 受付日時 as yyyymmddhhmm; "" when the page showed none
    std::string number;        // 受付番号
    int account = 0;           // 0..2
    std::vector<LogBet> bets;  // at most 120 go into the line
    std::string total;         // 合計 as shown: "1,500円"
    std::string limit;         // 購入限度額 as a plain number
    std::string betsLeft;      // 購入可能件数 as a plain number
};

// The long-form line of a receipt (CP932, 6290 bytes, no line end). Texts
// are cut to their fields at a character boundary; control characters
// become blanks, so a line never breaks. A total too long for its field
// loses its "円", then its separators.
std::string LogLine(const Receipt& receipt);

// The day file of a log folder: folder + yyyymmdd + ".log".
std::string LogPath(std::string_view logFolder, std::string_view yyyymmdd);

struct AppendResult {
    bool ok = false;
    std::string path;  // the file written (or that could not be written)
    // What the caller should show: the reason of a failure, or what was
    // done about a receipt without a date or with too many bets.
    std::vector<std::string> notes;
};

// Appends the receipt's line to the day file of its receipt date (creating
// the folder): one write at the end of the file, on the disk before it
// returns; the lines already there are never touched. A last line left
// incomplete by a crash is first ended, so that the new line stays whole.
// A receipt without a valid date goes to the log of today (the line keeps
// its blank time).
AppendResult Log_Append(std::string_view logFolder, const Receipt& receipt);

// Bet slot i of the current line decoded at once: texts trimmed, venue as
// `Baba`, the race number of `RaceNo`, the service code of `SikiNo`, the
// selection as `UmaBan` with its numbers `Uma1` to `Uma3`, `UmaNo`, and
// the stake in yen.
struct LogSlot {
    std::string mark, venue, race, type, method, selection, umaNo;
    int raceNo = 0, betType = 0;
    std::array<int, 3> picks{};
    std::optional<long long> stake;
};

// Reader of a log file.
class pLog {
  public:
    // Reads all lines that are not blank. Lines that are not of either form
    // (a short line, an incomplete last line) are passed over and told in
    // Notes(). Nothing happens when the file does not exist.
    void LOG_Open(const std::string& path);
    // Makes line i (1..Count) current.
    void LOG_Read(int i);
    void LOG_Close() {}

    bool File() const { return file_; }
    int Count() const { return static_cast<int>(lines_.size()); }
    // Bet slots of the current line: 120 or 50.
    int LOG_BET_Count() const { return form_ ? form_->slots : 0; }
    bool LongForm() const { return form_ == &kLongForm; }
    // The line of the file that the current line is (from 1).
    int FileLine() const { return current_ >= 1 ? lineNumbers_[current_ - 1] : 0; }
    const std::vector<std::string>& Notes() const { return notes_; }

    // The current line.
    std::string Year() const { return lineField(logline::Year); }
    std::string Month() const { return lineField(logline::Month); }
    std::string Day() const { return lineField(logline::Day); }
    std::string Hour() const { return lineField(logline::Hour); }
    std::string Minute() const { return lineField(logline::Minute); }
    std::string Date8() const { return Year() + Month() + Day(); }
    // "2024年 01月 05日 10時 35分"; "" when the time is not one.
    std::string DateTime() const;
    std::string No4() const { return lineField(logline::Number); }
    std::string No8() const;
    std::string PatNumber() const;
    // The total field without its "円" (" 100,000" of " 100,000円").
    std::string SumMoney() const;
    std::string Money() const { return tailField(logline::Limit); }
    std::string BetMai() const { return tailField(logline::BetsLeft); }
    // The total in whole yen; nothing when the field holds no amount.
    std::optional<long long> SumYen() const;

    // Bet slot i (1..LOG_BET_Count) of the current line.
    bool Used(int i) const;  // the slot holds a bet (its venue is not blank)
    std::string Keka(int i) const { return slotField(i, logline::Mark); }
    std::string No(int i) const;
    std::string Maeuri(int i) const;
    std::string Baba(int i) const;
    std::string Race(int i) const { return slotField(i, logline::Race); }
    std::string RaceNo(int i) const;
    std::string Siki(int i) const { return slotField(i, logline::Type); }
    std::string SikiNo(int i) const;
    std::string Hosiki(int i) const { return slotField(i, logline::Method); }
    std::string UmaBan(int i) const;
    int Uma1(int i) const { return picks(i)[0]; }
    int Uma2(int i) const { return picks(i)[1]; }
    int Uma3(int i) const { return picks(i)[2]; }
    std::string UmaNo(int i) const;
    std::string BetMoney(int i) const;
    std::string Tanka(int i) const;
    // The stake in whole yen (with or without "円"); nothing when none.
    std::optional<long long> StakeYen(int i) const;
    LogSlot Slot(int i) const;

  private:
    int betType(int i) const;
    std::array<int, 3> picks(int i) const;
    std::string_view slotBytes(int i, logline::SlotField f) const;
    std::string slotField(int i, logline::SlotField f) const;
    std::string lineField(LogField f) const;
    std::string tailField(LogField f) const;

    bool file_ = false;
    std::vector<std::string> lines_;
    std::vector<int> lineNumbers_;
    std::vector<std::string> notes_;
    int current_ = 0;
    const LogForm* form_ = nullptr;
    // The current line and its parts.
    std::string_view line() const;
    std::string_view body() const;
    std::string_view tail() const;
};

}  // namespace accounting
