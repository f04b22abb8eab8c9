/*
 * Runs a bet file over recorded days from the command line and reports the result. Run parses the
 * options, checks that the bet file exists, and builds replay::Options from the settings of the
 * program folder. The days are either every recorded day of a folder, or parsed dates read from
 * the odds folder named in those settings. replay::Run reports each day on err as it goes, the
 * text report goes to out, and with --out the same text, two CSV files and a profit and loss chart
 * are written into that folder. Usage and write problems return 2, no recorded days or an empty
 * report returns 1, and anything else returns 0.
 */
#include "tools/ovat-replay/ovat_replay.h"

#include <QChart>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "navigator/replay/replay.h"
#include "navigator/ui/charts/odds_chart.h"
#include "navigator/ui/charts/pnl_chart.h"
#include "shared/race/naming.h"
#include "shared/settings/command_line.h"
#include "shared/settings/home.h"

namespace ovatreplay {
namespace {

namespace fs = std::filesystem;

// Printed after every parse error, and returned by Usage.
constexpr const char* kUsage =
    "usage: ovat-replay --bets FILE.bet --days DIR|YYYYMMDD[..YYYYMMDD][,...] [--home DIR]\n"
    "                   [--out DIR] [--result-delay MIN]\n"
    "  --bets FILE          the bet file (.bet or .csv) to play\n"
    "  --days DIR           every recorded day of the odds folder DIR (its year folders)\n"
    "  --days 20240102      one day, a range 20240101..20240131 or a list a,b of the odds\n"
    "                       folder of the program folder's settings\n"
    "  --home DIR           the program folder: Tessaro.ini gives the odds conditions, the\n"
    "                       stake rules, the lead time and the loss and profit rules\n"
    "                       (else $OVAT_HOME, else the folder of ovat-replay)\n"
    "  --out DIR            also write replay.txt, replay-rows.csv, replay-days.csv and the\n"
    "                       cumulative profit and loss replay-pnl.png into DIR\n"
    "  --result-delay MIN   a race's result counts as saved MIN minutes after post (5)\n"
    "Each day is played from 10:00 with the scheduler of Tessaro's automatic sending\n"
    "(一括投票): rows go at their lead time before post at the odds saved by then, are\n"
    "bought as the service would take them and judged by the day's results and payout\n"
    "lists. Nothing is sent to any service and nothing of the program folder is written.\n";

struct Options {
    std::string bets, days, home, out;
    // The default of 5 minutes matches the "(5)" in the usage text.
    int resultDelay = 5;
};

// Returns "" on success, or else the problem to print before the usage. Options that take a value
// refuse an empty one.
std::string parse(const std::vector<std::string>& args, Options& o) {
    bool homeGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            return 設定::NextValue(args, i, into) && !into.empty();
        };
        std::string v;
        if (a == "--bets") {
            if (!value(o.bets)) return "--bets needs a bet file";
        } else if (a == "--days") {
            if (!value(o.days)) return "--days needs a folder or dates";
        } else if (a == "--home") {
            if (!value(o.home)) return "--home needs a folder";
            homeGiven = true;
        } else if (a.rfind("--home=", 0) == 0) {
            // The 7 characters of "--home=" are cut off, so "--home=/srv/ovat" gives "/srv/ovat".
            o.home = a.substr(7);
            homeGiven = true;
        } else if (a == "--out") {
            if (!value(o.out)) return "--out needs a folder";
        } else if (a == "--result-delay") {
            // At most two digits are accepted, so std::stoi cannot fail and the value stays within
            // 0 to 99. For example, "45" passes, while "120" and "-1" are refused.
            if (!value(v) || v.size() > 2 || v.find_first_not_of("0123456789") != std::string::npos)
                return "--result-delay takes minutes from 0 to 99";
            o.resultDelay = std::stoi(v);
        } else {
            return "unknown option \"" + a + "\"";
        }
    }
    if (o.bets.empty()) return "give the bet file with --bets FILE.bet";
    if (o.days.empty()) return "give the days with --days DIR or --days YYYYMMDD";
    // Without --home, the folder comes from 設定::ProgramFolder.
    if (!homeGiven) o.home = 設定::ProgramFolder(args);
    return "";
}

// The file is truncated and written in binary mode. The result is false if opening or writing
// failed.
bool writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

const char* Usage() { return kUsage; }

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    if (const std::string problem = parse(args, o); !problem.empty()) {
        err << "ovat-replay: " << problem << "\n" << kUsage;
        return 2;
    }
    std::error_code ec;
    // The error_code form reports a missing path as false instead of throwing.
    if (!fs::is_regular_file(o.bets, ec)) {
        err << "ovat-replay: " << o.bets << ": no such bet file\n";
        return 2;
    }
    replay::Options r;
    r.betFile = o.bets;
    r.settings = replay::SettingsOf(o.home);
    r.resultDelay = o.resultDelay;
    // The folder test comes first, so an existing folder is used as a folder even if its name
    // looks like a date.
    if (fs::is_directory(o.days, ec)) {
        r.recorded = o.days;
        r.dates = replay::RecordedDays(o.days);
        if (r.dates.empty()) {
            err << "ovat-replay: " << o.days << ": no recorded days (race cards in year folders)\n";
            return 1;
        }
    } else {
        std::string problem;
        if (!replay::ParseDays(o.days, r.dates, problem)) {
            err << "ovat-replay: --days: " << problem << " (or a folder that does not exist)\n";
            return 2;
        }
        // For a date list, the odds folder comes from the settings' OdzDir, resolved against the
        // program folder.
        r.recorded = race::DataFolder(r.settings.OdzDir, o.home, "Odz");
    }
    if (!o.out.empty()) {
        // Any error from create_directories is ignored here, and the is_directory check that
        // follows decides.
        fs::create_directories(o.out, ec);
        if (!fs::is_directory(o.out, ec)) {
            err << "ovat-replay: cannot make the folder " << o.out << "\n";
            return 2;
        }
    }

    const replay::Report report =
        replay::Run(r, [&err](const std::string& date) { err << "replaying " << date << "\n"; });
    // The text is built once, then used both for out and for the text file.
    std::ostringstream text;
    replay::WriteText(report, text);
    out << text.str();
    if (!o.out.empty()) {
        std::ostringstream rows, days;
        replay::WriteRowsCsv(report, rows);
        replay::WriteDaysCsv(report, days);
        const fs::path dir(o.out);
        // The && stops at the first failed write, so the later files are skipped.
        bool ok = writeFile(dir / kTextFile, text.str()) &&
                  writeFile(dir / kRowsFile, rows.str()) && writeFile(dir / kDaysFile, days.str());
        // Called before any chart is built.
        charts::EnsureApplication();
        const std::unique_ptr<QChart> chart(charts::PnlChart(report));
        // SavePng comes before "&& ok", so the chart is still saved when an earlier write failed,
        // and ok stays false in that case.
        ok = charts::SavePng(*chart, charts::kPngSize,
                             QString::fromStdString((dir / kChartFile).string())) &&
             ok;
        if (!ok) {
            err << "ovat-replay: cannot write the report into " << o.out << "\n";
            return 2;
        }
        err << "wrote " << kTextFile << ", " << kRowsFile << ", " << kDaysFile << " and "
            << kChartFile << " into " << o.out << "\n";
    }
    // An empty report returns 1 even when the files were written.
    return report.days.empty() ? 1 : 0;
}

}  // namespace ovatreplay
