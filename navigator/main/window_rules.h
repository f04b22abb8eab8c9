#pragma once
// The rules of the navigator's main window as plain functions and tables:
// its size and position, the status bar's panels, the meeting and race
// lists, the toolbar lists, the deposit panel's captions, the bet list's
// tooltips, and every menu, item and toolbar button with the command it
// stands for. The window only builds itself from them and shows results.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/bets/bet_list.h"
#include "shared/race/clock.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/settings.h"

namespace navigator {

// ----- Size and position (twips) -----

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kWindowWidth = 12090, kWindowHeight = 7890;
// Resizing keeps the window at least this wide.
inline constexpr int kMinimumWidth = 12825;

struct Position {
    int top = 0, left = 0;  // twips
};
// "MainTop" and "MainLeft" of the settings; a negative value becomes 0.
Position MainPosition(const 設定::Settings& settings);
// The position to keep on closing: only a window in normal state (neither
// minimised nor maximised) stores where it is.
void KeepPosition(設定::Settings& settings, bool normalState, Position now);

// ----- Status bar -----

enum class PanelAlign { Left, Centre, Right };
struct PanelLayout {
    int width;  // twips; 0 stretches
    PanelAlign align;
    bool raised;
};
inline constexpr std::array<PanelLayout, 7> kPanels = {{
    {0, PanelAlign::Left, false},
    {1500, PanelAlign::Centre, false},
    {800, PanelAlign::Centre, true},
    {2200, PanelAlign::Left, false},
    {1800, PanelAlign::Right, false},
    {1800, PanelAlign::Right, false},
    {1800, PanelAlign::Right, false},
}};
inline constexpr const char* kSendModePanel = "送出モード";
inline constexpr const char* kReadingBets = "BET読込中。。。";
// Panel 6 (not used otherwise) names the last bet file read or written.
inline constexpr int kFilePanel = 6;

// Panel 2: the first meeting's date "yy年m月d日" and the short weekday in
// parentheses ("24年1月2日(火)"); today's date the same way without meetings.
std::string DatePanel(const schedule::MeetingSchedule& meetings, clock_::TimePoint now);

// ----- Meeting lists -----

// One item per meeting: venue, a blank, weather, "：", going.
std::vector<std::string> MeetingItems(const schedule::MeetingSchedule& meetings);
// The races of meeting i (1..Count) whose post time holds ":": a blank, the
// race number, a blank, the head count as two digits, "頭 ", the post time.
std::vector<std::string> RaceItems(const schedule::MeetingSchedule& meetings, int meeting);

// ----- Toolbar lists -----

// "予約日", then today and the next 7 days as "yy/mm/dd".
std::vector<std::string> ReservationDates(clock_::TimePoint now);
// The reservation hour and minute lists are the bet panel's
// (PanelHourItems, PanelMinuteItems).
// "発走前", then "01 分前" … "30 分前"; its position is "BetTime".
std::vector<std::string> BetTimeItems();
inline constexpr const char* kLeadTimeTip = "発走時間○分前投票";

// ----- Deposit panel -----

inline constexpr int kAccounts = 3;
inline constexpr const char* kAccountListTip = "投票口座の指定";
inline constexpr const char* kListButton = "Ａ";
inline constexpr const char* kListButtonTip = "買目リストより読込";
inline constexpr const char* kDepositFrame = "単価配分設定およびネットバンク入金";

// The bank lists, indexed by "BankName0" … "BankName2" (0: none chosen).
inline constexpr std::array<std::string_view, 11> kBankLongNames = {
    "投票口座", "ＪＮＢ",     "楽天銀行",           "指定銀行",     "埼玉りそな銀行", "横浜銀行",
    "千葉銀行", "みずほ銀行", "三菱東京ＵＦＪ銀行", "三井住友銀行", "イーバンク"};
inline constexpr std::array<std::string_view, 11> kBankShortNames = {
    "銀行種類", "ＪＮＢ", "楽天銀行", "指定銀行", "埼玉銀行",  "横浜銀行",
    "千葉銀行", "みずほ", "三菱東京", "三井住友", "イーバンク"};

struct DepositRow {
    std::string accountItem;  // entry of the account list
    std::string button;       // the deposit button's caption
    std::string buttonTip;
};
// Account 0..2 with its bank index: with a bank, the bank's long name, its
// short name and "<long name> ネットバンク入金"; without one (0, or an index
// beyond the list), "１投票口座", "1NB入金" and "１ネットバンク入金".
DepositRow DepositRowOf(int account, int bankIndex);

// ----- Bet list -----

// The list's tooltip as the mouse moves over it: a blank, the selected
// row's number (0 when none), " / ", the row count.
std::string ListHoverTip(int selectedRow, int count);
// A clicked row's tooltip: its number and the count right-aligned in 4,
// joined by "/", a blank, the venue, a blank, the race, "R " and the type.
std::string RowClickTip(int row, int count, const bets::BetRow& bet);

// ----- Commands -----

enum class Command {
    None,
    // Bet list and files
    NewList,   // toolbar "新規": empty the list and panel 4
    OpenBet,   // Bet_Open(0, mode)
    OpenCsv,   // Bet_Open(1, mode)
    SaveBet,   // Bet_Save
    EditItem,  // the edit menu by index (Bet_Edit, the panel's items)
    OddsFill,  // "オッズ取込"
    // Archive
    DeleteFiles,  // "削除": kind 0 odds, 1 BET, 2 CSV, 3 LOG
    ToYearFolders,
    SaveYearOdds,
    SaveMeetingOdds,
    // Service
    ServicePage,    // IE_Menu(item)
    ReadMeetings,   // Login_Open mode 1
    LoginSettings,  // Login_Form
    Site,           // IE_Link(n)
    Hokkaido,       // the Hokkaido association's page in the default browser
    // Sending (the scheduler and the submission)
    Reserve,        // "予約(&T)": 0 一括投票, 1 強制投票, 2 １０秒後開始
    CancelReserve,  // "予約取消": sets the stop flag
    Send,           // "実行(&R)": mode 0, 1, 2, 3, 9
    BulkSend,       // toolbar 5: 0 "一括投票", 1 "一括投票（仕事中）"
    AccountSend,    // toolbar 6 "指定口座投票"
    // Windows of their own
    RaceWindow,
    PayoutList,
    NoteBet,
    PostTimeBoard,
    Replay,  // "リプレイ": the bet list's file played on recorded days
    NetBankDeposit,
    NetBankSettlement,
    Conditions,      // "投票設定"
    SettingsDialog,  // "初期設定"
    SettingsFile,    // "設定ファイル"
    // Help and the rest
    Information,
    Help,
    Notes,  // 0 "Tessaro補足.txt", 1 "Quorin補足.txt"
    Close,
};

struct Item {
    std::string_view caption;  // "" for a separator
    Command command = Command::None;
    int argument = 0;
    std::vector<Item> submenu;  // a submenu when not empty
};
struct Menu {
    std::string_view caption;
    std::vector<Item> items;
};
// The menu bar, in order; the last entry ("閉じる(&X)") is an item of the
// bar itself.
const std::vector<Menu>& MainMenus();
// The edit menu (also the list's pop-up menu); item i of the menu is edit
// index i, separators included.
const std::vector<Item>& EditItems();

struct ToolButton {
    std::string_view tip;    // the tooltip, also the action's text
    std::string_view glyph;  // what the drawn icon shows
    Command command;
    int argument = 0;
};
// The seven toolbars in order.
const std::vector<std::vector<ToolButton>>& Toolbars();

// The message of a command whose window or run comes with a later version
// of the program.
std::string NotYetText(std::string_view what);

// ----- The Hokkaido association's page -----
inline constexpr const char* kHokkaidoPage = "https://www.hokkaido-racing.example/";

}  // namespace navigator
