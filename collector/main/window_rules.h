#pragma once
// The rules of the collector's main window as plain functions: the texts of
// its lists and captions, the check rule of the meeting and race lists, the
// paddock grid's clicks and tooltips, the paddock table after the meeting
// information was read, the browser mode label, the odds folder check and
// the version box. The window only shows their results.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collector/schedule/paddock.h"
#include "shared/race/clock.h"
#include "shared/schedule/schedule.h"

namespace collector {

// ----- Texts -----

inline constexpr const char* kMainTabCaption = " オッズダウンロード";
inline constexpr const char* kPaddockTabCaption = " 詳細指定ダウンロード";
inline constexpr const char* kPaddockFrameCaption =
    "馬場別詳細設定 （設定したあとにパドックボタンをクリック） ○可  △未確定　×不可　●確定";
inline constexpr const char* kCheckOneKind = "ひとつ以上チェックしてください";
inline constexpr const char* kSetFolder = "フォルダを設定してください";
inline constexpr const char* kCreateFolder = "フォルダを作成しますか";
inline constexpr const char* kFolderNotFound = "フォルダが見つかりません";
inline constexpr const char* kServiceStoppedPanel3 = "OVAT4 サービス停止";
inline constexpr const char* kAllMeetings = "全馬場";
inline constexpr const char* kAllRaces = "全Ｒ";
inline constexpr const char* kMeetingChooserHead = "開催馬場";
inline constexpr const char* kCountChooserHead = "開催数";

// The ten check boxes "自動取得する情報" ("Tan=" … "Pay=").
inline constexpr std::array<const char*, 10> kKindBoxes = {
    "単複", "枠連", "馬複", "馬単", "ワイド", "三連複", "三連単", "出馬表", "成績", "払戻"};

// "取得間隔": 0, 5, … 120 minutes, right-justified to 3 bytes, " 分".
std::vector<std::string> IntervalItems();
// "発走前取得": 0 … 30 minutes, right-justified to 2 bytes, "分前".
std::vector<std::string> BeforePostItems();
// Start and end time lists: hours "10" … "21", minutes "00" … "55".
std::vector<std::string> HourItems();
std::vector<std::string> MinuteItems();
inline constexpr int kFirstHour = 10;

// The meeting list: "全馬場", then venue, day of meeting, "日".
std::vector<std::string> MeetingListItems(const schedule::MeetingSchedule& meetings);
// The race list: "全Ｒ", then "01R" … "12R".
std::vector<std::string> RaceListItems();
// The count chooser: "開催数", then "開催 (１)" … "開催 (８)".
std::vector<std::string> CountChooserItems();
// The meeting chooser for a paddock table of `slots` meetings: "開催馬場",
// then per slot "開催  (" + the slot in full-width digits + ")" for a count
// chosen by hand, or the meeting's venue and date.
std::vector<std::string> MeetingChooserItems(const schedule::MeetingSchedule& meetings, int slots,
                                             bool bySchedule);

// ----- The meeting and race lists -----

// A check or uncheck of item `index` in a list whose item 0 is "all"
// ("全馬場", "全Ｒ"). Ticking item 0 clears every other item; ticking another
// item clears item 0. The flags are what the list shows.
void CheckListItem(std::vector<bool>& checks, size_t index, bool checked);

// ----- The paddock grid (13 columns, 10 rows) -----

// Row 0: race numbers 1..12 in columns 1..12; column 0: these kinds 1..9.
inline constexpr std::array<const char*, 9> kPaddockRows = {
    "単複", "枠連", "馬複", "馬単", "ワイド", "三連複", "三連単", "出馬表", "成績"};

// A press on grid cell (row, column) of meeting slot `meeting` (0 = none
// chosen). Left button: a body cell toggles "○" (empty and "△" become "○",
// "○" becomes empty); a race number or kind name marks "○" on every cell of
// that race or kind that is not "×". Right button: a race number or kind
// name empties those cells. Nothing on the corner, on "×", or without a
// meeting. True when the table changed.
bool PaddockPress(PaddockTable& table, int meeting, int row, int column, bool leftButton);
// "全て選択" / "全て解除" (meeting 0: every meeting), "選択" / "解除" (one
// meeting): every cell that is not "×" becomes "○" / empty.
void PaddockSetAll(PaddockTable& table, int meeting, bool select);

// The tooltip of body cell (row 1..9, column 1..12) for a meeting: venue,
// race number in full-width digits, "Ｒ ", head count, "頭 ", the row's kind,
// " 発走", post time in full-width characters; "" when the race does not
// exist.
std::string PaddockTip(const schedule::Meeting& meeting, int row, int column);

// The paddock table after the meeting information was read: every meeting
// of the day, cells copied from the old table for the meetings it covered
// and "○" for the others, then kept only where the kind's check box is on
// or the cell is "×". The count becomes the schedule's.
void RefreshPaddock(PaddockTable& table, int meetings, const std::array<bool, 10>& checked);

// ----- Browser mode -----

// "現在：" + the name of a stored mode ("ＩＥ７", "ＩＥ８", "ＩＥ９", "ＩＥ10",
// "ＩＥ１１", "Edgeモード"); "err" without a stored value. A value not in
// the table is shown as "現在：" + the value.
std::string BrowserModeLabel(const std::optional<std::string>& stored);
inline constexpr const char* kIe7Mode = "7000";
inline constexpr const char* kIe11Mode = "11000";

// ----- Odds folder -----

enum class FolderState { NotSet, Missing, Present };
FolderState OddsFolderState(const std::string& folder);
// The question before a collection into a missing odds folder.
std::string CreateFolderQuestion(const std::string& folder);

// ----- Menus and boxes -----

// "ver " + version + " FileDate " + the program file's date and time, a
// blank line, the odds and archive folders, and a line per meeting.
std::string VersionText(std::string_view version, const std::string& programFile,
                        const std::string& oddsFolder, const std::string& archiveFolder,
                        const schedule::MeetingSchedule& meetings);
// The hidden race card deletion items: "出馬表の削除（開催yy/mm/dd）" with the
// date "Ovatinfo.txt" was written, "出馬表の削除（本日yy/mm/dd）" with today.
std::string DeleteCardsCaption(bool today, const std::string& scheduleFile, clock_::TimePoint now);

// "Quorin ver x.y.z".
std::string MainTitle(std::string_view version);

}  // namespace collector
