#pragma once
// Hits, payouts and profit and loss of the bet list (class BetPay): every
// row whose race has a result is judged against it, its result cells are
// written, and the stakes, payouts and profit of the sent rows are added up.
// The per-venue stop rule ("馬場別判定") closes the rows of a venue that
// reached its loss limit or profit target.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "navigator/accounting/money.h"
#include "navigator/accounting/notes.h"
#include "navigator/accounting/race_result.h"
#include "navigator/bets/bet_commands.h"
#include "navigator/bets/bet_list.h"

namespace 設定 {
struct Settings;
}
namespace schedule {
class MeetingSchedule;
}

namespace accounting {

// Texts written into the rows.
inline constexpr std::string_view kHit = "的中";   // 結果 of a sent row that hit
inline constexpr std::string_view kNoHit = "-";    // 結果 otherwise
inline constexpr std::string_view kClosed = "〆";  // 送出 closed by the stop rule

struct PayOptions {
    std::string oddsFolder;  // with trailing "/"
    bool minCheck = false, maxCheck = false, babaStop = false;
    long long lossLimit = 0;     // yen, 0 or below ("MoneyMin" made negative)
    long long profitTarget = 0;  // yen ("MoneyMax")
    static PayOptions From(const 設定::Settings& s);
};

// The money of one row from its own cells: the stake, the payout of a hit
// (配当 per 100 yen times the stake, whole yen) or the refund (成績 "返還").
PnlFigures FiguresOf(const bets::BetRow& row);

class BetPay {
  public:
    explicit BetPay(PayOptions options) : options_(std::move(options)) {}

    // Judges the list and writes its result cells (成績, 配当, 結果) and the
    // marks; the caller skips it when the day has no meetings.
    void Seiseki(bets::BetList& list);

    // Figures of the sent rows ("○") after the last Seiseki, with the
    // status-bar panels 5 to 7.
    const PnlFigures& Figures() const { return figures_; }
    long long PL() const { return figures_.PL(); }
    // Rows whose mark is "〆", "×" or "○".
    int BetCount() const { return decided_; }
    // Status-bar panel 1: the first row that could not be judged ("" when
    // none).
    std::string Panel1() const { return panel1_; }
    // What could not be judged, one line per reason.
    std::vector<std::string> Notes() const { return notes_.Lines(); }

  private:
    void judgeRows(bets::BetList& list);
    void applyStopRule(bets::BetList& list);

    PayOptions options_;
    PnlFigures figures_;
    int decided_ = 0;
    std::string panel1_;
    NoteTally notes_{"row"};
};

// The content check's and the scheduler's result step: runs BetPay over the
// list (nothing when `schedule` holds no meetings or the list is empty) and
// hands it to `done` for the status bar and the stop rules. `schedule` must
// outlive the step.
bets::ListStep ResultsStep(PayOptions options, const schedule::MeetingSchedule& schedule,
                           std::function<void(const BetPay&)> done = {});

}  // namespace accounting
