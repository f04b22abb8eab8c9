/*
 * Backs the replay form. It resolves the bet and odds folders from the settings and runs the
 * replay with the chosen bet file and days. It then turns the report into a summary line and two
 * tables. Each Play clears the report and the problem first, so Summary, DayRows and BetRows show
 * only the last Play's result, and an empty report after a failure.
 */
#include "navigator/replay/replay_form.h"

#include <filesystem>
#include <system_error>

#include "navigator/bets/bet_list.h"
#include "shared/race/naming.h"

namespace replay {
namespace {

// Writes the sign itself and groups the magnitude, so -12345 becomes "-" followed by the grouped
// 12345.
std::string yen(long long v) {
    return (v < 0 ? "-" : "") + bets::Grouped(v < 0 ? -v : v);
}

// "20240102" becomes "2024/01/02", and any other length is shown as given.
std::string slashed(const std::string& date) {
    return date.size() == 8 ? date.substr(0, 4) + "/" + date.substr(4, 2) + "/" + date.substr(6)
                            : date;
}

// One table row in the column order of DayHeadings.
std::vector<std::string> figures(const std::string& label, const Figures& f) {
    return {label,
            yen(f.money.purchase),
            yen(f.money.payout),
            yen(f.money.refund),
            yen(f.money.PL()),
            std::to_string(f.bets),
            std::to_string(f.hits),
            Percent(f.HitRate()),
            Percent(f.ReturnRate()),
            std::to_string(f.longestLosingRun),
            yen(f.drawdown)};
}

}  // namespace

ReplayForm::ReplayForm(const 設定::Settings& settings, std::string programFolder)
    : settings_(settings), programFolder_(std::move(programFolder)) {}

std::string ReplayForm::BetFolder() const {
    return race::DataFolder(settings_.BetDir, programFolder_, "Bet");
}

std::string ReplayForm::OddsFolder() const {
    return race::DataFolder(settings_.OdzDir, programFolder_, "Odz");
}

// Fails when no bet file exists. A days text, if given, must parse; otherwise every recorded day
// of the odds folder is used. The settings are copied with their accounts cleared before Run.
bool ReplayForm::Play(const std::function<void(const std::string&)>& progress) {
    problem_.clear();
    report_ = {};
    std::error_code ec;
    if (BetFile.empty() || !std::filesystem::is_regular_file(BetFile, ec)) {
        problem_ = kNoBetFile;
        return false;
    }
    Options o;
    o.betFile = BetFile;
    o.recorded = OddsFolder();
    o.settings = settings_;
    o.settings.Accounts = {};
    if (!Days.empty() && !ParseDays(Days, o.dates, problem_)) return false;
    if (Days.empty()) o.dates = RecordedDays(o.recorded);
    if (o.dates.empty()) {
        problem_ = std::string(kNoDays) + " (" + o.recorded + ")";
        return false;
    }
    report_ = Run(o, progress);
    // Success needs at least one played day. Otherwise the first problem Run gave is shown, or the
    // no-days message when there is none.
    if (report_.days.empty()) {
        problem_ = report_.problems.empty() ? std::string(kNoDays) : report_.problems.front();
        return false;
    }
    return true;
}

std::string ReplayForm::Summary() const {
    const Figures& f = report_.total;
    // The payout figure adds payouts and refunds together, while the result comes from the money's
    // own PL.
    return std::to_string(report_.days.size()) + "日  購入 " + yen(f.money.purchase) + "円  払戻 " +
           yen(f.money.payout + f.money.refund) + "円  収支 " + yen(f.money.PL()) + "円\n的中率 " +
           Percent(f.HitRate()) + "  回収率 " + Percent(f.ReturnRate()) + "  最長連敗 " +
           std::to_string(f.longestLosingRun) + "  最大ドローダウン " + yen(f.drawdown) + "円";
}

const std::vector<std::string>& ReplayForm::DayHeadings() {
    static const std::vector<std::string> h = {"日付",
                                               "購入",
                                               "払戻",
                                               "返還",
                                               "収支",
                                               "購入数",
                                               "的中数",
                                               "的中率",
                                               "回収率",
                                               "最長連敗",
                                               "最大ドローダウン"};
    return h;
}

std::vector<std::vector<std::string>> ReplayForm::DayRows() const {
    std::vector<std::vector<std::string>> rows;
    for (const DayReport& d : report_.days) rows.push_back(figures(slashed(d.date), d.figures));
    // The total row is added only when some day was played.
    if (!report_.days.empty()) rows.push_back(figures("合計", report_.total));
    return rows;
}

const std::vector<std::string>& ReplayForm::BetHeadings() {
    static const std::vector<std::string> h = {"日付", "行",   "馬場", "レース", "式別",
                                               "組番", "状態", "時刻", "オッズ", "金額",
                                               "結果", "配当", "払戻", "収支",   "理由"};
    return h;
}

std::vector<std::vector<std::string>> ReplayForm::BetRows() const {
    std::vector<std::vector<std::string>> rows;
    for (const DayReport& d : report_.days)
        for (const RowReport& r : d.rows) {
            const bool bought = r.state == RowState::Bought;
            // The columns follow BetHeadings. The race gets an "R" suffix. Payout and result are
            // filled only for bought rows.
            rows.push_back({slashed(d.date), std::to_string(r.row), r.venue, r.race + "R", r.type,
                            r.numbers, StateText(r.state), r.time, r.odds, yen(r.stake), r.outcome,
                            r.amount, bought ? yen(r.money.payout + r.money.refund) : std::string(),
                            bought ? yen(r.money.PL()) : std::string(), r.reason});
        }
    return rows;
}

}  // namespace replay
