#pragma once
// The rules of the settings dialog "初期設定", apart from the widgets: its
// items and captions, the controls that change the record in use at once,
// the browser mode kept in "Tessaro.ini", the problems of a damaged
// settings file, and what "OK" checks and stores.
//
// Sign-in values never travel back into the dialog: the form tells only
// whether a value is set; a value typed in the dialog replaces the one in
// use on "OK", an account marked to be cleared loses its four values.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace 設定 {
struct Settings;
struct Account;
}  // namespace 設定

namespace navigator {

struct FolderField {
    std::string_view caption;      // frame caption
    std::string_view key;          // "[Dir Directory]" key
    std::string_view browseTitle;  // title of the folder browser
};
inline constexpr std::array<FolderField, 4> kFolderFields = {{
    {"ダウンロードオッズ保存先", "OdzDir", "オッズファイル保存先を選択してください。"},
    {"LZHオッズ保存先", "LzhDir", "圧縮ファイル保存先を選択してください。"},
    {"BETファイル保存先", "BetDir", "BETファイルフォルダを選択してください。"},
    {"BETログ保存先", "LogDir", "ログファイル保存先を選択してください。"},
}};
// The four values of an account: labels in the order of 設定::Account.
inline constexpr std::array<std::string_view, 4> kAccountLabels = {
    "利用者ID", "加入者番号", "暗証番号", "ネットバンク認証パスワード"};
inline constexpr std::array<std::string_view, 11> kBankItems = {
    "銀行種類", "ＪＮＢ",     "楽天銀行",           "指定銀行",     "埼玉りそな銀行", "横浜銀行",
    "千葉銀行", "みずほ銀行", "三菱東京ＵＦＪ銀行", "三井住友銀行", "イーバンク"};
inline constexpr std::array<std::string_view, 3> kSpeedItems = {"高速", "中速", "低速"};
inline constexpr std::array<std::string_view, 3> kSpeedTips = {"実測１Ｍ以上", "実測５００ｋｂ",
                                                               "１２８ｋｂ"};
// The post-time board's lead times "00 分前" .. "30 分前".
std::vector<std::string> LeadTimeItems();

// A folder box's text as the folder setting: trimmed, "\" read as the
// folder separator, the separator appended; "" for a blank box or a lone
// separator.
std::string FolderSetting(std::string_view boxText);
// The question before creating a missing folder.
std::string CreateFolderQuestion(const std::string& folder);

// The browser mode in "Tessaro.ini": "Tessaro.exe=" under
// "[FEATURE_BROWSER_EMULATION]", nothing when the file has no such value.
std::optional<std::string> ReadBrowserMode(const std::string& settingsFile);

// The switches of the dialog that change the record at once.
enum class SettingSwitch {
    Start,
    BetFile,
    BetStart,
    BetOdds,
    UraTan2,
    UraTan3,
    SendMsg,
    NetBankCheck
};

class SettingsForm {
  public:
    // The settings must outlive the form.
    SettingsForm(設定::Settings& settings, std::string settingsFile);

    // The folder boxes (the folder settings in use at first).
    std::array<std::string, 4> folders;
    // The folder browser's start: folder i in use without its separator.
    std::string BrowseStart(int i) const;
    // A folder chosen in the browser: into box i with its separator; a
    // lone separator or an empty choice leaves the box as it was.
    void FolderChosen(int i, const std::string& chosen);

    // Whether value `field` (0..3) of account `account` (0..2) is set.
    bool HasValue(int account, int field) const;
    // A value typed into a box; empty or blank keeps the value in use.
    void Type(int account, int field, std::string value);
    // Clears the four values of the account on "OK" (typed values after
    // this still count).
    void ClearAccount(int account);

    // At once in the record.
    void SetSwitch(SettingSwitch which, bool on);
    bool Switch(SettingSwitch which) const;
    void SetNetSpeed(int index);
    int Speed() const;
    void SetStartTime(int position);
    int StartTime() const;
    void SetAutoDeposit(int account, bool on);
    bool AutoDeposit(int account) const;
    // Bank list of account k: the bank index in use becomes the position
    // when it is 0 to 3 and 3 for any later one, the bank name its item;
    // "OK" stores the position itself.
    void ChooseBank(int account, int position);
    int BankPosition(int account) const { return bankPositions_[static_cast<size_t>(account)]; }
    // The poll wait of the line speed in use.
    long PollWaitMs() const;

    // The browser mode label ("現在：ＩＥ７", "err" when none is stored).
    std::string BrowserModeLabel() const;
    // "ＩＥ７モード" / "ＩＥ１１モード": writes the value unless it is
    // already stored. True when written.
    bool SetBrowserMode(std::string_view value);

    // What is wrong with the settings file, one line each (unreadable,
    // lines passed over); empty when nothing is.
    std::vector<std::string> FileProblems() const;

    // "OK": the folders (a missing one is created when `ask` says yes,
    // else its setting becomes empty), the accounts, then everything into
    // the settings file in its order. Returns what could not be written;
    // empty when all went.
    std::vector<std::string> Ok(const std::function<bool(const std::string&)>& ask);

  private:
    設定::Settings& settings_;
    std::string file_;
    std::array<std::array<std::optional<std::string>, 4>, 3> typed_;
    std::array<bool, 3> cleared_{};
    std::array<int, 3> bankPositions_{};
};

}  // namespace navigator
