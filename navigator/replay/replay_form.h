#pragma once
// The rules of the replay window "リプレイ" (Tessaro's menu "オプション(&O)"):
// the bet file and the days chosen, the replay run with the program's
// settings on the recorded days of its odds folder, and the report as the
// window's texts and tables.
#include <functional>
#include <string>
#include <vector>

#include "navigator/replay/replay.h"
#include "shared/settings/settings.h"

namespace replay {

inline constexpr const char* kWindowTitle = "リプレイ";
inline constexpr const char* kNoBetFile = "BETファイルを選んでください";
inline constexpr const char* kNoDays = "記録された日がありません";

class ReplayForm {
  public:
    // The settings are the program's and outlive the form.
    ReplayForm(const 設定::Settings& settings, std::string programFolder);

    // The bet file, and the days: "" every recorded day of the odds folder,
    // else dates as ovat-replay takes them ("20240102", "20240101..20240131",
    // "20240102,20240105").
    std::string BetFile, Days;

    // Where the open dialog starts (the bet folder), and where the days are
    // read from (the odds folder).
    std::string BetFolder() const;
    std::string OddsFolder() const;

    // Plays the days with the settings as they are now; false, with
    // Problem(), when the choices are not right or no day could be played.
    bool Play(const std::function<void(const std::string& date)>& progress = {});
    const std::string& Problem() const { return problem_; }
    const Report& Result() const { return report_; }

    // The totals in two lines.
    std::string Summary() const;
    static const std::vector<std::string>& DayHeadings();
    std::vector<std::vector<std::string>> DayRows() const;  // the days, then "合計"
    static const std::vector<std::string>& BetHeadings();
    std::vector<std::vector<std::string>> BetRows() const;  // every row of every day

  private:
    const 設定::Settings& settings_;
    std::string programFolder_;
    std::string problem_;
    Report report_;
};

}  // namespace replay
