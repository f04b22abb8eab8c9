/*
 * Builds the main window's texts, list items, menus and toolbars from settings, schedule and bet
 * data, and writes the window position back into the settings. Positions are stored as twips text
 * and read back through twips, which turns a negative value into 0. The menu and toolbar tables
 * are built once as function-local statics and returned by reference. Each item pairs a caption
 * with a Command and an int argument that tells apart the items sharing a command.
 */
#include "navigator/main/window_rules.h"

#include <cstdio>
#include <ctime>

#include "shared/race/text.h"

namespace navigator {

namespace {

// Whole number of a twips text ("1234", "1234.5"); negative becomes 0.
int twips(const std::string& text) {
    const double v = 受渡::LeadingNumber(text);
    return v < 0 ? 0 : static_cast<int>(v);
}

// Zero-pads to at least two digits: 7 gives "07" and 123 gives "123".
std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// The CP932 width of a text padded on the left to `width` bytes.
std::string padLeft(const std::string& text, long width) {
    return 受渡::Sjis_PadLeft(text, width);
}

// Uses only the last decimal digit: 12 gives "２".
std::string fullWidthDigit(int n) {
    static constexpr std::array<std::string_view, 10> kDigits = {"０", "１", "２", "３", "４",
                                                                 "５", "６", "７", "８", "９"};
    return std::string(kDigits[static_cast<size_t>(n % 10)]);
}

// The year is cut to its last two digits and zero-padded, while month and day are unpadded. The
// weekday runs from 0 as 日 to 6 as 土.
std::string shortDate(int year, int month, int day, int weekday) {
    static constexpr std::array<std::string_view, 7> kDays = {"日", "月", "火", "水",
                                                              "木", "金", "土"};
    return twoDigits(year % 100) + "年" + std::to_string(month) + "月" + std::to_string(day) +
           "日(" + std::string(kDays[static_cast<size_t>(weekday % 7)]) + ")";
}

// Noon and tm_isdst = -1 keep a daylight-saving shift from moving the day; mktime fills in
// tm_wday, with 0 for Sunday.
int weekdayOf(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    std::mktime(&tm);
    return tm.tm_wday;
}

}  // namespace

// Returns top, then left, each converted by twips.
Position MainPosition(const 設定::Settings& settings) {
    return {twips(settings.MainTop), twips(settings.MainLeft)};
}

// Only a window in its normal state is kept; a negative coordinate is stored as 0.
void KeepPosition(設定::Settings& settings, bool normalState, Position now) {
    if (!normalState) return;
    settings.MainTop = std::to_string(now.top < 0 ? 0 : now.top);
    settings.MainLeft = std::to_string(now.left < 0 ? 0 : now.left);
}

// Uses the date of the first meeting, index 1, when its year, month and day all parse to positive
// numbers; otherwise it uses today's YYYYMMDD from the clock.
std::string DatePanel(const schedule::MeetingSchedule& meetings, clock_::TimePoint now) {
    int y = 0, m = 0, d = 0;
    if (meetings.Count() > 0) {
        const schedule::Meeting& first = meetings.At(1);
        y = static_cast<int>(受渡::LeadingNumber(first.year));
        m = static_cast<int>(受渡::LeadingNumber(first.month));
        d = static_cast<int>(受渡::LeadingNumber(first.day));
    }
    if (y <= 0 || m <= 0 || d <= 0) {
        const std::string today = clock_::Yyyymmdd(now);
        y = std::stoi(today.substr(0, 4));
        m = std::stoi(today.substr(4, 2));
        d = std::stoi(today.substr(6, 2));
    }
    return shortDate(y, m, d, weekdayOf(y, m, d));
}

// One item per meeting, counted from 1: venue, a space, weather, "：" and going.
std::vector<std::string> MeetingItems(const schedule::MeetingSchedule& meetings) {
    std::vector<std::string> out;
    for (int i = 1; i <= meetings.Count(); ++i) {
        const schedule::Meeting& m = meetings.At(i);
        out.push_back(m.venue + " " + m.weather + "：" + m.going);
    }
    return out;
}

// An out-of-range meeting gives an empty list. Races 1..12 are skipped when missing or without a
// post time, so a list position need not match its race number. Race 3 with 9 runners gives " 3
// 09頭 " followed by the post time.
std::vector<std::string> RaceItems(const schedule::MeetingSchedule& meetings, int meeting) {
    std::vector<std::string> out;
    if (meeting < 1 || meeting > meetings.Count()) return out;
    for (int r = 1; r <= 12; ++r) {
        const schedule::ScheduleRace* race = meetings.Race(meeting, r);
        if (race == nullptr || !race->HasTime()) continue;
        const int heads = static_cast<int>(受渡::LeadingNumber(race->headCount));
        out.push_back(" " + std::to_string(r) + " " + twoDigits(heads) + "頭 " + race->postTime);
    }
    return out;
}

// A heading item, then eight dates from today to seven days ahead in 24-hour steps, each cut from
// YYYYMMDD to YY/MM/DD.
std::vector<std::string> ReservationDates(clock_::TimePoint now) {
    std::vector<std::string> out = {"予約日"};
    for (int i = 0; i <= 7; ++i) {
        const std::string d = clock_::Yyyymmdd(now + std::chrono::hours(24 * i));
        out.push_back(d.substr(2, 2) + "/" + d.substr(4, 2) + "/" + d.substr(6, 2));
    }
    return out;
}

// "発走前" followed by 01 to 30 minutes, 31 items in all.
std::vector<std::string> BetTimeItems() {
    std::vector<std::string> out = {"発走前"};
    for (int m = 1; m <= 30; ++m) out.push_back(twoDigits(m) + " 分前");
    return out;
}

// A bank index from 1 up to the last entry of kBankLongNames gives that bank's names. Index 0 or
// out of range gives a numbered row: account 0 gives "１投票口座" and button "1NB入金".
DepositRow DepositRowOf(int account, int bankIndex) {
    DepositRow row;
    const int number = account + 1;
    if (bankIndex > 0 && bankIndex < static_cast<int>(kBankLongNames.size())) {
        const std::string longName(kBankLongNames[static_cast<size_t>(bankIndex)]);
        row.accountItem = longName;
        row.button = std::string(kBankShortNames[static_cast<size_t>(bankIndex)]);
        row.buttonTip = longName + " ネットバンク入金";
    } else {
        row.accountItem = fullWidthDigit(number) + "投票口座";
        row.button = std::to_string(number) + "NB入金";
        row.buttonTip = fullWidthDigit(number) + "ネットバンク入金";
    }
    return row;
}

// Row 3 of 10 gives " 3 / 10".
std::string ListHoverTip(int selectedRow, int count) {
    return " " + std::to_string(selectedRow) + " / " + std::to_string(count);
}

// Row and count are each padded to 4 bytes, followed by the bet's venue, race with "R" and type.
std::string RowClickTip(int row, int count, const bets::BetRow& bet) {
    return padLeft(std::to_string(row), 4) + "/" + padLeft(std::to_string(count), 4) + " " +
           bet[bets::Venue] + " " + bet[bets::Race] + "R " + bet[bets::Type];
}

// Each item's argument equals its position, 0..16. Captionless items with Command::None are
// separators and still use up an index.
const std::vector<Item>& EditItems() {
    static const std::vector<Item> items = {
        {"100", Command::EditItem, 0, {}},
        {"200", Command::EditItem, 1, {}},
        {"300", Command::EditItem, 2, {}},
        {"400", Command::EditItem, 3, {}},
        {"500", Command::EditItem, 4, {}},
        {"", Command::None, 5, {}},
        {"行取消", Command::EditItem, 6, {}},
        {"全取消", Command::EditItem, 7, {}},
        {"", Command::None, 8, {}},
        {"全選択", Command::EditItem, 9, {}},
        {"全解除", Command::EditItem, 10, {}},
        {"", Command::None, 11, {}},
        {"リストへ", Command::EditItem, 12, {}},
        {"差し替え", Command::EditItem, 13, {}},
        {"", Command::None, 14, {}},
        {"平均投資計算", Command::EditItem, 15, {}},
        {"平均払戻計算", Command::EditItem, 16, {}},
    };
    return items;
}

// One shared separator item is reused throughout. The edit menu reuses EditItems, and the last
// menu has no items.
const std::vector<Menu>& MainMenus() {
    using C = Command;
    static const Item sep{"", C::None, 0, {}};
    static const std::vector<Menu> menus = {
        {"ファイル(&F)",
         {{"BET形式", C::OpenBet, 0, {}},
          {"CSV形式", C::OpenCsv, 0, {}},
          {"買目追加",
           C::None,
           0,
           {{"BET形式", C::OpenBet, 1, {}}, {"CSV形式", C::OpenCsv, 1, {}}}},
          sep,
          {"保存（BET形式）", C::SaveBet, 0, {}},
          sep,
          {"削除",
           C::None,
           0,
           {{"オッズ", C::DeleteFiles, 0, {}},
            {"BET", C::DeleteFiles, 1, {}},
            {"CSV", C::DeleteFiles, 2, {}},
            {"LOG", C::DeleteFiles, 3, {}}}},
          {"年度別フォルダオッズファイル移動", C::ToYearFolders, 0, {}},
          sep,
          {"終了", C::Close, 0, {}}}},
        {"ログイン(&L)",
         {{"開催要領", C::ServicePage, 0, {}},
          {"投票入力", C::ServicePage, 1, {}},
          {"照会", C::ServicePage, 2, {}},
          {"口座振替", C::ServicePage, 7, {}},
          {"入金指示", C::ServicePage, 3, {}},
          {"精算指示", C::ServicePage, 4, {}},
          {"Myページ", C::ServicePage, 5, {}},
          {"変更情報一覧", C::ServicePage, 6, {}},
          {"ログアウト", C::ServicePage, 8, {}}}},
        {"予約(&T)",
         {{"一括投票", C::Reserve, 0, {}},
          {"強制投票", C::Reserve, 1, {}},
          {"１０秒後開始", C::Reserve, 2, {}},
          sep,
          {"予約取消", C::CancelReserve, 0, {}}}},
        {"実行(&R)",
         {{"送出", C::Send, 0, {}},
          {"投票内容確認", C::Send, 1, {}},
          {"強制投票", C::Send, 2, {}},
          {"一括投票", C::Send, 3, {}},
          sep,
          {"テストモード", C::Send, 9, {}}}},
        {"編集(&E)", EditItems()},
        {"オプション(&O)",
         {{"オッズビュア", C::RaceWindow, 0, {}},
          {"ノートベット", C::NoteBet, 0, {}},
          {"発走時刻", C::PostTimeBoard, 0, {}},
          {"リプレイ", C::Replay, 0, {}},
          sep,
          {"開催情報取得", C::ReadMeetings, 0, {}},
          sep,
          {"本年オッズ保存", C::SaveYearOdds, 0, {}},
          {"開催オッズ保存", C::SaveMeetingOdds, 0, {}},
          sep,
          {"オッズ取込", C::OddsFill, 0, {}},
          sep,
          {"ネットバンク入金指示", C::NetBankDeposit, 0, {}},
          {"ネットバンク精算指示", C::NetBankSettlement, 0, {}}}},
        {"地方競馬(&N)",
         {{"レース中継", C::Site, 1, {}},
          {"OVAT4公式サイト", C::Site, 2, {}},
          {"出馬表（前５走）", C::Site, 3, {}},
          {"録画放送", C::Site, 4, {}},
          {"NAR サイト", C::Site, 5, {}},
          {"ライブ中継", C::Site, 0, {}},
          sep,
          {"ホッカイドウ競馬", C::Hokkaido, 0, {}}}},
        {"設定(&S)",
         {{"投票設定", C::Conditions, 0, {}},
          {"初期設定", C::SettingsDialog, 0, {}},
          {"設定ファイル", C::SettingsFile, 0, {}},
          {"OVATログイン設定", C::LoginSettings, 0, {}}}},
        {"ヘルプ(&H)",
         {{"目次", C::Help, 0, {}},
          {"補足ファイル（投票）", C::Notes, 0, {}},
          {"補足ファイル（オッズ）", C::Notes, 1, {}}}},
        {"閉じる(&X)", {}},
    };
    return menus;
}

// Seven groups of buttons, each with a caption, a one-character label, a command and an argument.
// The pairs shared with menu items keep the same argument: OpenBet 1 adds and OpenBet 0 opens.
const std::vector<std::vector<ToolButton>>& Toolbars() {
    using C = Command;
    static const std::vector<std::vector<ToolButton>> bars = {
        {{"新規", "新", C::NewList, 0},
         {"保存", "保", C::SaveBet, 0},
         {"追加", "追", C::OpenBet, 1},
         {"開く", "開", C::OpenBet, 0}},
        {{"ログイン", "ロ", C::ServicePage, 0},
         {"投票入力", "投", C::ServicePage, 1},
         {"照会", "照", C::ServicePage, 2}},
        {{"オッズビュア", "オ", C::RaceWindow, 0},
         {"払戻一覧", "払", C::PayoutList, 0},
         {"ノートべっと", "ノ", C::NoteBet, 0}},
        {{"開催情報取得", "催", C::ReadMeetings, 0},
         {"開催オッズ保存", "圧", C::SaveMeetingOdds, 0},
         {"発走時刻", "時", C::PostTimeBoard, 0}},
        {{"一括投票", "括", C::BulkSend, 0}, {"一括投票（仕事中）", "仕", C::BulkSend, 1}},
        {{"指定口座投票", "口", C::AccountSend, 0}},
        {{"情報", "i", C::Information, 0},
         {"ヘルプ", "?", C::Help, 0},
         {"閉じる", "×", C::Close, 0}},
    };
    return bars;
}

// The message shown for a feature this build does not offer, with its name in 「」.
std::string NotYetText(std::string_view what) {
    return "「" + std::string(what) +
           "」はこの版ではまだ使えません。次の版で追加されます（ヘルプの「この版でできること」を"
           "ご覧ください）。";
}

}  // namespace navigator
