#pragma once
// The bet list (買目): the rows Tessaro is to send, in display order. A row
// is 19 text cells in column order plus a check mark and a selection state;
// every command of the navigator reads and writes these cells.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace bets {

// The columns of a row. Cell 0 is the row's own text, 1..18 its sub-items.
enum Col : int {
    Venue = 0,         // 馬場: venue name, with "（前日）" for the next day's races
    Race = 1,          // 発走: race number 1..12
    Type = 2,          // 式別: bet type name
    First = 3,         // 軸: first number (or a popularity rank before the odds lookup)
    Second = 4,        // 相1
    Third = 5,         // 相2
    Odds = 6,          // オッズ
    Stake = 7,         // 金額: yen, a multiple of 100
    Mark = 8,          // 送出: "" to send, "×" not to send, "△" waiting, "○" sent
    Method = 9,        // 投票方式
    Time = 10,         // 投票時間: "" at once, "自動", or "hh:mm"
    Result = 11,       // 成績
    Payout = 12,       // 配当
    Hit = 13,          // 結果
    MeetingDate = 14,  // 開催日: meeting key written by the odds lookup
    PostTime = 15,     // 発走時間: "hh:mm" from the meeting schedule
    Target = 16,       // 自動単価: amount for the stake rule
    Rule = 17,         // 単価計算: stake rule name
    RuleId = 18,       // ID: stake rule index 0..2, "" for none
};
inline constexpr int kColumns = 19;

enum class Align { Left, Centre, Right };
struct ColumnInfo {
    std::string_view heading;
    int width;  // twips
    Align align;
};
inline constexpr std::array<ColumnInfo, kColumns> kColumnInfo = {{
    {"馬場", 1500, Align::Left},       {"発走", 600, Align::Centre},
    {"式別", 800, Align::Centre},      {"軸", 600, Align::Centre},
    {"相1", 500, Align::Centre},       {"相2", 500, Align::Centre},
    {"オッズ", 1000, Align::Right},    {"金額", 800, Align::Right},
    {"送出", 600, Align::Centre},      {"投票方式", 1200, Align::Centre},
    {"投票時間", 1000, Align::Centre}, {"成績", 1200, Align::Centre},
    {"配当", 1000, Align::Right},      {"結果", 600, Align::Centre},
    {"開催日", 1500, Align::Centre},   {"発走時間", 1000, Align::Centre},
    {"自動単価", 1000, Align::Centre}, {"単価計算", 1000, Align::Centre},
    {"ID", 500, Align::Centre},
}};
inline constexpr int kFontPoints = 10;

// Limits set by the fillers of the list (the list has none of its own).
inline constexpr int kFileRows = 1800;    // bet files: per file and rows after reading
inline constexpr int kMatrixRows = 3000;  // the race window's odds matrices

// Send marks.
inline constexpr std::string_view kNotToSend = "×";
inline constexpr std::string_view kWaiting = "△";
inline constexpr std::string_view kSent = "○";

// Methods (投票方式) and send times.
inline constexpr std::string_view kByNumber = "馬番別";
inline constexpr std::string_view kByPopularity = "人気別";
inline constexpr std::string_view kByWin = "単勝別";
inline constexpr std::string_view kByPlaceLow = "複勝L別";
inline constexpr std::string_view kByPlaceHigh = "複勝H別";
inline constexpr std::string_view kAuto = "自動";

// The mark of a bet on the next day's races, sold the day before.
inline constexpr std::string_view kPreviousDay = "（前日）";
// A venue text split into the venue name and the previous-day mark.
struct VenueText {
    std::string name;
    bool previousDay = false;
};
VenueText SplitVenue(std::string_view text);

// The stake rules of the stake planner, by index (column 18).
inline constexpr std::array<std::string_view, 3> kRules = {"平均払戻", "目標払戻", "目標利益"};

struct BetRow {
    std::array<std::string, kColumns> cells;
    bool checked = false;
    bool selected = false;

    std::string& operator[](int column) { return cells[static_cast<size_t>(column)]; }
    const std::string& operator[](int column) const { return cells[static_cast<size_t>(column)]; }
};

// The list. Rows are numbered from 1 in display order.
class BetList {
  public:
    int Count() const { return static_cast<int>(rows_.size()); }
    bool Empty() const { return rows_.empty(); }
    BetRow& Row(int n) { return rows_[static_cast<size_t>(n - 1)]; }
    const BetRow& Row(int n) const { return rows_[static_cast<size_t>(n - 1)]; }
    std::vector<BetRow>& Rows() { return rows_; }
    const std::vector<BetRow>& Rows() const { return rows_; }

    void Add(BetRow row) { rows_.push_back(std::move(row)); }
    void Clear() { rows_.clear(); }
    // Deletes every checked row; returns how many went.
    int RemoveChecked();
    void CheckAll(bool on);

  private:
    std::vector<BetRow> rows_;
};

// The whole-yen value of a stake cell; 0 when it holds none.
long long StakeOf(std::string_view cell);

// A whole number grouped by thousands with at least `minDigits` digits:
// "#,##0" is Grouped(n), "#,#00" Grouped(n, 2).
std::string Grouped(long long n, int minDigits = 1);

// Count and sum of the rows still to be sent (empty send mark).
struct Total {
    int count = 0;
    long long sum = 0;
};
Total TotalOf(const BetList& list);
// The status-bar text of a total: count right-aligned in 4 bytes, "枚 ",
// the sum grouped by thousands (at least two digits) right-aligned in 9
// bytes, "円"; "" for an empty list.
std::string TotalText(const BetList& list);

}  // namespace bets
