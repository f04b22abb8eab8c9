#pragma once
// What the navigator's main window does, without the window: the bet list
// and its files, the edit menu, the list total, the current account and the
// deposit amounts, the choices it remembers, the archive context, the
// information box and the closing steps. The window shows the results and
// asks the user; a test drives the same steps without it.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "navigator/bets/bet_file.h"
#include "navigator/bets/bet_list.h"
#include "navigator/bets/bet_odds.h"
#include "navigator/main/startup.h"
#include "navigator/main/window_rules.h"
#include "shared/archive/archive.h"

namespace navigator {

class MainCommands {
  public:
    struct Host {
        // Status-bar panel 1..7.
        std::function<void(int panel, const std::string& text)> status;
        // Sets the sending stop flag (SendStop).
        std::function<void()> stopSending;
    };

    MainCommands(TessaroData& data, Host host);

    TessaroData& Data() { return data_; }
    const TessaroData& Data() const { return data_; }
    設定::Settings& Settings() { return data_.settings; }
    bets::BetList& List() { return list_; }
    const bets::BetList& List() const { return list_; }

    // ----- The current account and the deposit panel -----

    // 0..2 ("PatNumber"); a stored value out of range counts as 0.
    int Account() const;
    // Makes the account current and stores "PatNumber".
    void ChooseAccount(int account);
    // The current account's four sign-in values (memory only).
    const 設定::Account& AccountValues() const;
    // Deposit amounts in yen as the panel shows them ("0" at start).
    const std::string& Deposit(int account) const;
    void SetDeposit(int account, const std::string& amount);
    // The deposit button: the keypad's amount in yen.
    void DepositFromKeypad(int account, long long yen);
    // "Ａ": the sum of the stakes of the rows still to be sent.
    void DepositFromList(int account);
    // The deposit panel's row of an account.
    DepositRow DepositRowFor(int account) const;

    // "一括投票（仕事中）" sets it, "一括投票" and "指定口座投票" clear it.
    bool runMinimised = false;

    // ----- The bet list -----

    // Bet_Total: panel 4 shows the total (empty for an empty list); with
    // "BetOdds" on the plain odds fill runs over the list.
    void Total();
    // Toolbar "新規": empties the list and panel 4.
    void NewList();

    // What the file-choice dialog of Bet_Open shows.
    struct OpenDialog {
        std::string title;
        std::string folder;
        std::vector<BET読込::OpenFilter> filters;
    };
    // Bet_Open(kind 0 ".bet" / 1 ".csv", mode 0 replace / 1 append) up to the
    // dialog: a new list (mode 0) first stops any sending.
    OpenDialog BetOpen(int kind, int mode);

    // Pbet_Input: reads the chosen file into the list (panel 4 shows
    // "BET読込中。。。" meanwhile), then the total. The outcome tells what
    // was added and every line that was passed over, with its reason.
    struct OpenOutcome {
        bets::KaimeYomi::Outcome outcome;
        std::string fileName;
        bool changed = false;  // the list got rows
        // Anything to tell the user: a file that could not be read, lines
        // passed over or read in part, bets left out by the row limit.
        bool HasProblems() const;
        // One line per problem (the reader's own words).
        std::vector<std::string> Messages() const;
    };
    OpenOutcome ReadBetFile(const std::string& path, int mode);

    // Bet_Save: the list as a new ".bet" file of the bet folder.
    BET読込::SaveResult Save();

    // Edit menu items 0..4, 6, 7, 9, 10 (Bet_Edit), with the total after
    // the items that change stakes or rows. False for the other indexes.
    bool Edit(int item);

    // "オッズ取込": the plain odds fill over the list; panel 1 tells how
    // many odds files were read for how many rows.
    void OddsFill();

    // The lead-time list ("BetTime").
    void SetLeadTime(int position);

    // ----- Archive -----

    // The archive's context with the folders, the schedule and `ui`.
    オッズ保存::Context ArchiveContext(オッズ保存::Ui ui) const;

    // ----- Information box -----

    // The information message for the current account: its balance lines
    // when its balance file exists, then the title and the program file's
    // date and time ("yyyy/mm/dd hh:mm:ss").
    std::string Information(const std::string& programFileTime) const;

    // ----- Closing -----

    // Steps 1, 4 and 5: the position (only from a normal window), the
    // choices into "Tessaro.ini", the archive's "Tmp/" extracts deleted.
    // False when the settings could not be stored.
    bool Close(bool normalState, Position now);

  private:
    void status(int panel, const std::string& text);

    TessaroData& data_;
    Host host_;
    bets::BetList list_;
    std::array<std::string, kAccounts> deposits_ = {"0", "0", "0"};
};

// Panel 1 after "オッズ取込": no meetings, no rows, no odds files, or how
// many odds files were read.
std::string OddsFillText(const bets::OddsLookupResult& result, bool meetings, int rows);

// The lines of a bet file the user is told about, as the rows of a list:
// the line number ("" for the file as a whole), how it was taken, the
// reason, and the line as written.
struct FileNoteRow {
    std::string line, handling, reason, text;
};
std::vector<FileNoteRow> FileNoteRows(const MainCommands::OpenOutcome& outcome);
// The heading of that list: the file, the bets added, the lines passed over.
std::string FileNoteSummary(const MainCommands::OpenOutcome& outcome);

// The balance lines of account 0..2 from its balance file, each after a
// line break, label and value separated by a tab (account 0 with "円" and
// "BET"); "" without a balance file.
std::string BalanceText(const std::string& programFolder, int account);

// The information message of account 0..2 (Part of the balance files):
// the lines of its balance file (account 0 with "円" and "BET"), an empty
// line, the title, the program file's time. Without a balance file only the
// title and time.
std::string InformationText(const std::string& programFolder, int account, const std::string& title,
                            const std::string& programFileTime);

}  // namespace navigator
