/*
 * Builds the bet report of a day's bet log and decides whether a file's bytes hold such a report.
 * Bet_Report reads each receipt of the log, matches it by file line to the receipts that BetLog's
 * profit-and-loss pass judged, and writes a block per receipt with each bet's odds, hits and
 * refunds. Totals for the day follow, and then a balance block for each account whose balance file
 * was written on the log's date. Columns are padded by Shift-JIS byte width so the fixed-width
 * layout holds when the text is saved in Shift-JIS.
 */
#include "navigator/accounting/note_report.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "navigator/accounting/bet_log.h"
#include "navigator/accounting/log_pnl.h"
#include "navigator/analysis/bet_type_odds.h"
#include "navigator/analysis/race_load.h"
#include "navigator/bets/bet_list.h"
#include "shared/race/clock.h"
#include "shared/race/cp932.h"
#include "shared/race/naming.h"
#include "shared/race/text.h"
#include "shared/records/bank_file.h"
#include "shared/records/record_file.h"

namespace accounting {
namespace {

std::string blanks(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

// A rule of the report's width; `c` is one byte wide.
std::string rule(std::string_view c) {
    std::string s;
    // The rule is kReportWidth copies of `c`; IsReportFile rebuilds the "=" rule the same way to
    // recognise a report's head.
    for (int i = 0; i < kReportWidth; ++i) s += c;
    return s;
}

// The text trimmed and right- (left-) aligned in `width` bytes. A longer
// text is kept whole: a figure is never cut, its line grows instead.
std::string right(std::string_view text, long width) {
    const std::string t(sjis::trim(text));
    // A text as long as the width or longer comes back trimmed but unpadded: right("1234567", 4)
    // is "1234567".
    return 受渡::Sjis_Len(t) >= width ? t : 受渡::Sjis_PadLeft(t, width);
}
std::string left(std::string_view text, long width) {
    const std::string t(sjis::trim(text));
    return 受渡::Sjis_Len(t) >= width ? t : 受渡::Sjis_PadRight(t, width);
}

std::string yen(long long n) {
    return bets::Grouped(n) + "円";
}

// A figure of a balance file in the "#,##0" form followed by `unit`; a text
// that is no plain amount stays as it is.
std::string figure(std::string_view value, std::string_view unit = "円") {
    const std::string_view t = sjis::trim(value);
    const auto n = YenOf(t);
    // Only digits and commas are formatted, so "12345" becomes "12,345円", while a text with a
    // sign, a point or letters is returned trimmed.
    if (!n || t.find_first_not_of("0123456789,") != std::string_view::npos) return std::string(t);
    return bets::Grouped(*n) + std::string(unit);
}

// The local date yyyymmdd a file was last written; "" when it is not there.
std::string modifiedDate(const std::string& path) {
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(path, ec);
    if (ec) return {};
    // The file clock is converted to the system clock before Clock gives the date, so the date can
    // be compared with the log's yyyymmdd.
    const auto sys = std::chrono::file_clock::to_sys(t);
    return clock_::Yyyymmdd(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
}

// The odds of the bets, race by race: a new race gets new readers, each
// kind loaded as of the report's time, so every bet shows its own odds.
class RaceOdds {
  public:
    RaceOdds(std::string oddsFolder, std::string time)
        : folder_(std::move(oddsFolder)), time_(std::move(time)) {}

    std::string Text(const LoggedBet& bet, const LogSlot& slot) {
        if (bet.meeting.empty() || bet.raceNo == 0) return {};
        const std::string stem = race::RaceStem(folder_, race::RaceName(bet.meeting, bet.raceNo));
        // Readers are rebuilt only when the race changes, so bets in a row on one race share one
        // load of its odds.
        if (!readers_ || stem != stem_) {
            readers_ = std::make_unique<オッズ読込::RaceReaders>();
            readers_->LoadOdds(stem, time_);
            stem_ = stem;
        }
        const オッズ人気::Readers o = readers_->Odds();
        const int a = slot.picks[0], b = slot.picks[1], c = slot.picks[2];
        const std::string low(sjis::trim(analysis::BetTypeOdds(o, slot.betType, a, b, c)));
        const std::string high(sjis::trim(analysis::BetTypeOddsHigh(o, slot.betType, a, b)));
        // With either bound missing only the low odds come back; otherwise "low-high" is
        // right-aligned in 7 bytes.
        if (low.empty() || high.empty()) return low;
        return right(low + "-" + high, 7);
    }

  private:
    std::string folder_, time_, stem_;
    std::unique_ptr<オッズ読込::RaceReaders> readers_;
};

}  // namespace

std::string ReportName(std::string_view logName, int k) {
    // The first eight characters of the log name are its date; k > 0 adds the receipt as three
    // digits, so k 3 gives "LG20240105003.txt".
    std::string name = "LG" + std::string(logName.substr(0, 8));
    if (k > 0) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%03d", k);
        name += buf;
    }
    return name + ".txt";
}

bool IsReportFile(std::string_view bytes) {
    // A saved report starts with CR LF and then the "=" rule, because the report text begins with
    // an empty line and FileBytes turns "\n" into CR LF; the mark must also appear, in its
    // Shift-JIS bytes.
    const std::string head = std::string(records::kCrLf) + rule("=");
    return bytes.starts_with(head) &&
           bytes.find(cp932::fromUtf8(kReportMark)) != std::string_view::npos;
}

BetReport Bet_Report(const ReportSources& src, const std::string& logName, int k) {
    BetReport r;
    const std::string path = src.logFolder + logName;
    pLog log;
    log.LOG_Open(path);
    // A log that cannot be opened gives a report with `ok` false, empty text and notes only.
    if (!log.File()) {
        r.notes = log.Notes();
        r.notes.push_back("the bet log " + path + " is not there");
        return r;
    }
    r.ok = true;
    // The hits, refunds and money of every receipt, as the day's profit and
    // loss judges them.
    const std::string date = logName.substr(0, 8);
    BetLog day(src.logFolder, src.oddsFolder);
    day.SonekiFile(path, date);
    r.notes = day.Notes();
    // Receipts are keyed by the log file line each came from, which is how a log record finds the
    // receipt judged for it.
    std::map<int, const LoggedReceipt*> byLine;
    for (const LoggedReceipt& rec : day.Receipts()) byLine[rec.line] = &rec;

    RaceOdds odds(src.oddsFolder, src.oddsTime);
    std::array<long long, 3> accountRefunds{};
    std::vector<std::string> lines;
    const std::string equals = rule("="), dashes = rule("-"), dots = rule("･");
    for (int i = 1; i <= log.Count(); ++i) {
        log.LOG_Read(i);
        // Every record is read even when one receipt is chosen; only the chosen one, or all when k
        // is 0, goes into the report.
        if (k != 0 && k != i) continue;
        const auto found = byLine.find(log.FileLine());
        // A record with no receipt on its line is left out with a note rather than shown with the
        // wrong figures.
        if (found == byLine.end()) {
            r.notes.push_back("line " + std::to_string(log.FileLine()) + " of " + path +
                              " changed while the report was written, not shown");
            continue;
        }
        const LoggedReceipt& rec = *found->second;
        ++r.receipts;
        lines.push_back("");
        lines.push_back(equals);
        lines.push_back(" " + log.DateTime() + " 受付番号 " + log.No4() + " (" + log.No8() +
                        ") PAT " + std::to_string(rec.account + 1));
        lines.push_back(equals);
        int count = 0;
        for (int s = 1; s <= log.LOG_BET_Count(); ++s) {
            if (!log.Used(s)) continue;
            ++count;
            const LogSlot slot = log.Slot(s);
            const LoggedBet* bet = nullptr;
            for (const LoggedBet& b : rec.bets)
                if (b.slot == s) bet = &b;
            std::string oddsText, outcome;
            // Odds and the hit or refund text are added only for a bet found in the receipt and a
            // race number other than "00".
            if (bet && log.RaceNo(s) != "00") {
                oddsText = odds.Text(*bet, slot);
                if (bet->outcome == Outcome::Hit)
                    outcome = " 払戻 " + right(bet->amount, 10) + " 利益 " +
                              right(std::to_string(bet->payout - bet->stake), 12);
                else if (bet->outcome == Outcome::Refunded)
                    outcome = " 返還あり" + right(std::to_string(bet->payout), 10);
            }
            std::string umaNo = log.UmaNo(s);
            if (umaNo.empty()) umaNo = blanks(8);
            lines.push_back(right(log.No(s), 4) + " " + left(log.Baba(s), 15) + log.RaceNo(s) +
                            "R " + left(log.Siki(s), 7) + umaNo + right(oddsText, 16) +
                            right(log.BetMoney(s), 9) + left(log.Keka(s), 2) + outcome);
        }
        const PnlFigures& f = rec.figures;
        lines.push_back("");
        lines.push_back(dashes);
        lines.push_back(" 購入" + blanks(41) + right(yen(f.purchase), 12));
        lines.push_back(" 払戻" + blanks(41) + right(yen(f.payout), 12));
        lines.push_back(" 返還" + blanks(41) + right(yen(f.refund), 12));
        lines.push_back(" 利益" + blanks(41) + right(yen(f.PL()), 12));
        lines.push_back(" 受付ベット数" + blanks(38) + right(std::to_string(count), 5) + "枚");
        r.figures += f;
        // Refunds are kept per account only for accounts 0 to 2, the three the balance blocks
        // below cover.
        if (rec.account >= 0 && rec.account < 3)
            accountRefunds[static_cast<size_t>(rec.account)] += f.refund;
    }
    // The day: the receipts shown, and the purchase limit and bets left of
    // the log's last line (current after the loop).
    log.LOG_Read(log.Count());
    // The log's last record gives the purchase limit and bets left, whichever receipt was chosen.
    const double betsLeft = 受渡::LeadingNumber(log.BetMai());
    lines.push_back("");
    lines.push_back(dots);
    lines.push_back(" 累計購入額" + blanks(35) + right(yen(r.figures.purchase), 12));
    lines.push_back(" 累計払戻金" + blanks(35) + right(yen(r.figures.payout), 12));
    lines.push_back(" 累計返還額" + blanks(35) + right(yen(r.figures.refund), 12));
    lines.push_back(" 収支計算高" + blanks(35) + right(yen(r.figures.PL()), 12));
    lines.push_back(" 購入限度額" + blanks(35) + log.Money() + "円");
    lines.push_back(" 購入可能件数" + blanks(40) +
                    right(betsLeft == 0 ? std::string() : 受渡::NumberText(betsLeft), 3) + "枚");

    // The accounts whose balance was read on the log's day.
    for (int a = 0; a < 3; ++a) {
        // Account 0 is always considered; later accounts only when set in the sources.
        if (a > 0 && !src.accountSet[static_cast<size_t>(a)]) continue;
        records::OvatBank bank;
        if (!bank.Pat_Bank(a, src.programFolder) || !bank.File()) continue;
        // A balance file not written on the log's date would show another day's figures, so that
        // account is skipped.
        if (modifiedDate(records::BankFilePath(src.programFolder, a)) != date) continue;
        lines.push_back("");
        lines.push_back(dots);
        lines.push_back(" 銀行ロック残高 PAT " + std::to_string(a + 1) + blanks(25) +
                        right(figure(bank.Bank()), 12));
        lines.push_back(" 累計購入額" + blanks(31) + right(figure(bank.Buy()), 16));
        lines.push_back(" 累計払戻金" + blanks(31) + right(figure(bank.Pay()), 16));
        lines.push_back(" 累計返還額" + blanks(31) +
                        right(yen(accountRefunds[static_cast<size_t>(a)]), 16));
        lines.push_back(" 累計計算残高" + blanks(19) + right(figure(bank.Max(), ""), 24) + "円");
    }

    // Lines are joined with "\n" and the text has no final newline.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) r.text += '\n';
        r.text += lines[i];
    }
    return r;
}

}  // namespace accounting
