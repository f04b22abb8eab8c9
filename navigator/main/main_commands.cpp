/*
 * Carries out the main window's commands on a shared TessaroData record and a bet list owned by
 * MainCommands. It reaches the window only through the Host callbacks, which may be left empty,
 * for status panels and for stopping sends. ChooseAccount writes "PatNumber" to the ini file at
 * once, SetLeadTime changes only the record, and Close writes the remembered choices to the ini
 * file. Reading a bet file, and edits that report a change, end with Total, which refreshes panel
 * 4. Free functions turn an open outcome, an odds fill result and a balance file into the texts
 * the window shows.
 */
#include "navigator/main/main_commands.h"

#include <string_view>

#include "navigator/bets/bet_commands.h"
#include "navigator/bets/bet_odds.h"
#include "shared/race/folders.h"
#include "shared/race/text.h"
#include "shared/records/bank_file.h"
#include "shared/settings/ini.h"
#include "shared/settings/version.h"

namespace navigator {

namespace {

// Only '/' counts as a separator, so "bets/a.bet" gives "a.bet" and a path without '/' comes back
// whole.
std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Accepts an optional leading '-' followed by at least one ASCII digit, so "", "-", "+5", " 5" and
// "1.5" are all false.
bool isWholeNumber(std::string_view text) {
    if (text.empty()) return false;
    size_t i = text.front() == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// A getter's value as "#,##0" + suffix (grouped) or "##0" + suffix; any
// other text as it is.
std::string formatted(const std::string& value, std::string_view suffix, bool group) {
    // Rejected text comes back unchanged and without the suffix; accepted text is reparsed, so
    // ("-05", "BET", false) gives "-5BET".
    if (!isWholeNumber(value)) return value;
    const long long n = std::stoll(value);
    return (group ? bets::Grouped(n) : std::to_string(n)) + std::string(suffix);
}

}  // namespace

MainCommands::MainCommands(TessaroData& data, Host host) : data_(data), host_(std::move(host)) {}

// With no status callback the text is dropped, which lets a test run the commands without a
// window.
void MainCommands::status(int panel, const std::string& text) {
    if (host_.status) host_.status(panel, text);
}

// ----- Account and deposits -----

int MainCommands::Account() const {
    // Only the result is clamped; a bad stored PatNumber stays in the record until ChooseAccount
    // or Close writes a valid one.
    const int a = data_.settings.PatNumber;
    return a >= 0 && a < kAccounts ? a : 0;
}

void MainCommands::ChooseAccount(int account) {
    // An out-of-range account changes neither the record nor the file, and the write's result is
    // not checked.
    if (account < 0 || account >= kAccounts) return;
    data_.settings.PatNumber = account;
    API::Ini_Write(data_.iniPath, "Option", "PatNumber", std::to_string(account));
}

const 設定::Account& MainCommands::AccountValues() const {
    // Indexes through Account(), so a bad stored PatNumber reads account 0's values.
    return data_.settings.Accounts[static_cast<size_t>(Account())];
}

const std::string& MainCommands::Deposit(int account) const {
    // Out-of-range accounts get one static empty string, so the returned reference stays valid
    // after the call.
    static const std::string none;
    if (account < 0 || account >= kAccounts) return none;
    return deposits_[static_cast<size_t>(account)];
}

void MainCommands::SetDeposit(int account, const std::string& amount) {
    if (account < 0 || account >= kAccounts) return;
    // Empty text is kept as "0" so the panel never shows a blank; any other text is kept as given,
    // without a digit check.
    deposits_[static_cast<size_t>(account)] = amount.empty() ? "0" : amount;
}

void MainCommands::DepositFromKeypad(int account, long long yen) {
    SetDeposit(account, std::to_string(yen));
}

void MainCommands::DepositFromList(int account) {
    SetDeposit(account, std::to_string(bets::TotalOf(list_).sum));
}

DepositRow MainCommands::DepositRowFor(int account) const {
    // An out-of-range account gets bank 0 instead of indexing BankName, but its number is still
    // passed on to DepositRowOf.
    const int bank = account >= 0 && account < kAccounts
                         ? data_.settings.BankName[static_cast<size_t>(account)]
                         : 0;
    return DepositRowOf(account, bank);
}

// ----- Bet list -----

void MainCommands::Total() {
    // The fill step is rebuilt from the schedule and the settings' odds conditions on every call;
    // Bet_Total is told through "BetOdds" whether to run it.
    const bets::ListStep fill =
        bets::OddsFillStep(data_.schedule, bets::OddsConditionsOf(data_.settings));
    status(4, BET読込::Bet_Total(list_, data_.settings.BetOdds != 0, fill));
}

void MainCommands::NewList() {
    list_.Clear();
    status(4, "");
}

MainCommands::OpenDialog MainCommands::BetOpen(int kind, int mode) {
    // Only replacing the list (mode 0) stops sending; appending leaves a send running.
    if (mode == 0 && host_.stopSending) host_.stopSending();
    OpenDialog d;
    d.title = std::string(BET読込::kOpenTitle);
    d.folder = data_.settings.BetDir;
    d.filters = BET読込::Bet_OpenFilters(data_.schedule, kind);
    return d;
}

bool MainCommands::OpenOutcome::HasProblems() const {
    // Any one of the three is enough: a read error, at least one line note, or rows dropped by the
    // row limit.
    return !outcome.read.error.empty() || !outcome.read.notes.empty() || outcome.add.dropped > 0;
}

std::vector<std::string> MainCommands::OpenOutcome::Messages() const {
    return outcome.Messages(fileName);
}

MainCommands::OpenOutcome MainCommands::ReadBetFile(const std::string& path, int mode) {
    OpenOutcome o;
    o.fileName = fileNameOf(path);
    // The reading message appears only for ".bet" files and is cleared before the total replaces
    // it.
    const bool bet = bets::KindOfPath(path) == bets::BetFileKind::Bet;
    if (bet) status(4, kReadingBets);
    bets::ReadOptions options;
    options.uraTan2 = data_.settings.UraTan2 != 0;
    options.uraTan3 = data_.settings.UraTan3 != 0;
    o.outcome = bets::KaimeYomi(options).Pbet_Input(list_, path, mode);
    // Counts bets read, not rows added, so a file whose bets were all dropped by the row limit
    // still counts as changed and is totalled.
    o.changed = !o.outcome.read.bets.empty();
    status(kFilePanel, (o.changed ? "読込 " : "読込なし ") + o.fileName);
    if (bet) status(4, "");
    // Without a change the odds fill is skipped; panel 4 gets the existing list's plain total text
    // instead.
    if (o.changed)
        Total();
    else
        status(4, bets::TotalText(list_));
    return o;
}

BET読込::SaveResult MainCommands::Save() {
    // The folder tree is made only when there are rows, meetings and a bet folder; Bet_Save is
    // called in every case and reports through its result.
    if (!list_.Empty() && data_.schedule.Count() > 0 && !data_.settings.BetDir.empty())
        Directory作成::MakeFolderTree(data_.settings.BetDir);
    BET読込::SaveResult r = BET読込::Bet_Save(list_, data_.schedule, data_.settings.BetDir);
    // With no '/' in the path, find_last_of gives npos and npos + 1 wraps to 0, so the whole path
    // is shown.
    if (r.ok) status(kFilePanel, "保存 " + r.path.substr(r.path.find_last_of('/') + 1));
    return r;
}

bool MainCommands::Edit(int item) {
    // Items 5 and 8 and anything above 10 return false without touching the list; Total runs only
    // when Bet_Edit reports a change.
    static constexpr int kItems[] = {0, 1, 2, 3, 4, 6, 7, 9, 10};
    bool known = false;
    for (int i : kItems) known = known || i == item;
    if (!known) return false;
    if (BET読込::Bet_Edit(list_, item)) Total();
    return true;
}

void MainCommands::OddsFill() {
    const bets::OddsLookupResult r =
        BETオッズ::Odds_Fill(list_, data_.schedule, bets::OddsConditionsOf(data_.settings));
    status(1, OddsFillText(r, data_.schedule.Count() > 0, list_.Count()));
}

std::string OddsFillText(const bets::OddsLookupResult& result, bool meetings, int rows) {
    // Checked in this order, so meetings with 3 rows and 0 loads give the no-odds-file text, and
    // no meetings wins over everything.
    if (!meetings) return "オッズ取込: 開催情報がありません";
    if (rows == 0) return "オッズ取込: 買目がありません";
    if (result.loads == 0) return "オッズ取込: オッズファイルがありません";
    return "オッズ取込: " + std::to_string(result.loads) + " ファイル";
}

void MainCommands::SetLeadTime(int position) {
    // Positions 0..30 are taken, others are ignored; only the record changes, and Close writes
    // "BetTime" later.
    if (position < 0 || position > 30) return;
    data_.settings.BetTime = position;
}

// ----- Archive -----

オッズ保存::Context MainCommands::ArchiveContext(オッズ保存::Ui ui) const {
    // The context keeps a pointer to data_.schedule, so it is usable only while that TessaroData
    // lives.
    オッズ保存::Context c;
    c.program = オッズ保存::Program::Tessaro;
    c.oddsFolder = data_.settings.OdzDir;
    c.archiveFolder = data_.settings.LzhDir;
    c.workFolder = オッズ保存::WorkFolder(kProgramName, data_.programFolder);
    c.programFolder = data_.programFolder;
    c.betFolder = data_.settings.BetDir;
    c.logFolder = data_.settings.LogDir;
    c.schedule = &data_.schedule;
    c.ui = std::move(ui);
    return c;
}

std::vector<FileNoteRow> FileNoteRows(const MainCommands::OpenOutcome& o) {
    std::vector<FileNoteRow> rows;
    if (!o.outcome.read.error.empty())
        rows.push_back({"", "読み込めません", o.outcome.read.error, o.fileName});
    for (const bets::LineNote& n : o.outcome.read.notes)
        rows.push_back({n.line > 0 ? std::to_string(n.line) : std::string(),
                        n.skipped ? "読み込まず" : "一部を無視", n.reason, n.text});
    if (o.outcome.add.dropped > 0)
        rows.push_back({"", "追加せず",
                        std::to_string(o.outcome.add.dropped) + " 件の買目はリストの上限（" +
                            std::to_string(bets::kFileRows) + " 行）を超えるため追加しません",
                        ""});
    return rows;
}

std::string FileNoteSummary(const MainCommands::OpenOutcome& o) {
    // A read error wins over everything; otherwise "no bets" replaces the added count when nothing
    // was read, and the skipped-lines sentence is added in either case.
    if (!o.outcome.read.error.empty())
        return o.fileName + " を読み込めません。リストは変わっていません。";
    int skipped = 0;
    for (const bets::LineNote& n : o.outcome.read.notes) skipped += n.skipped ? 1 : 0;
    std::string text =
        o.fileName + ": " + std::to_string(o.outcome.add.added) + " 件の買目を読み込みました。";
    if (!o.changed) text = o.fileName + ": 買目がありません。リストは変わっていません。";
    if (skipped > 0) text += "読み込めなかった行が " + std::to_string(skipped) + " 行あります。";
    return text;
}

// ----- Information -----

std::string BalanceText(const std::string& programFolder, int account) {
    records::OvatBank bank;
    std::string text;
    // When the balance file cannot be read the result is ""; each line starts with "\n", so a
    // non-empty result starts with a line break.
    if (bank.Pat_Bank(account, programFolder)) {
        const bool first = account == 0;
        auto line = [&](std::string_view label, const std::string& value, std::string_view suffix,
                        bool group = true) {
            text += "\n" + std::string(label) + "\t" +
                    (first ? formatted(value, suffix, group) : value);
        };
        line("銀行預金金額", bank.Bank(), "円");
        line("当日購入金額", bank.Buy(), "円");
        line("当日払戻／返還金額", bank.Pay(), "円");
        line("購入限度額", bank.Max(), "円");
        line("購入可能件数", bank.Bet(), "BET", false);
    }
    return text;
}

std::string InformationText(const std::string& programFolder, int account, const std::string& title,
                            const std::string& programFileTime) {
    // With an empty balance text the message starts with two line breaks before the title.
    return BalanceText(programFolder, account) + "\n\n" + title + "\n" + programFileTime + "\n";
}

std::string MainCommands::Information(const std::string& programFileTime) const {
    return InformationText(data_.programFolder, Account(), MainTitle(設定::kVersion),
                           programFileTime);
}

// ----- Closing -----

bool MainCommands::Close(bool normalState, Position now) {
    設定::Settings& s = data_.settings;
    const std::string& ini = data_.iniPath;
    // KeepPosition runs first, so the position values stored below are those in the record after
    // it.
    KeepPosition(s, normalState, now);
    bool ok = true;
    auto store = [&](std::string_view section, std::string_view key, const std::string& value) {
        // Ini_Write is evaluated before ok, so every write is still tried after a failure and ok
        // stays false once any write fails.
        ok = API::Ini_Write(ini, section, key, value) && ok;
    };
    if (normalState) {
        store("Preview Window", "MainTop", s.MainTop);
        store("Preview Window", "MainLeft", s.MainLeft);
    }
    store("Tessaro", "Version", std::string(設定::kVersion));
    store("Bet Money", "Money", 受渡::NumberText(s.Money));
    store("Bet Money", "MoneySum", 受渡::NumberText(s.MoneySum));
    store("Bet Money", "MoneyPay", std::to_string(s.MoneyPay));
    store("Bet Option", "BetTohyo0", std::to_string(s.BetTohyo[0]));
    store("Bet Option", "BetTohyo1", std::to_string(s.BetTohyo[1]));
    store("Bet Option", "BetTime", std::to_string(s.BetTime));
    // Writes Account() rather than PatNumber, so an out-of-range stored value goes to the file as
    // 0.
    store("Option", "PatNumber", std::to_string(Account()));
    for (int i = 0; i < 4; ++i)
        store("Bet Option", "BetList" + std::to_string(i),
              std::to_string(s.BetList[static_cast<size_t>(i)]));
    // Runs whether or not the writes succeeded, with an empty Ui.
    オッズ保存::Archive_ClearTmpOnExit(ArchiveContext({}));
    return ok;
}

}  // namespace navigator
