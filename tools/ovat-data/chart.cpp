// chart FILE --out PNG [--combo N-N[-N]] [--bet NAME]: a race's odds
// movement drawn as the race window's chart tab draws it, without a window.
#include <QChart>
#include <memory>

#include "navigator/analysis/odds_movement.h"
#include "navigator/ui/charts/odds_chart.h"
#include "shared/race/naming.h"
#include "tools/ovat-data/commands.h"

namespace ovatdata {
namespace {}  // namespace

// Parses the arguments first. Each of --out, --combo and --bet takes the next argument, and a
// missing or empty value is refused. A second positional argument or an unknown flag is an error.
// Every failure writes one line to `err` and returns 2.
int Chart(const Args& args, std::ostream& out, std::ostream& err) {
    std::string path, png, combo, bet;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--out" || a == "--combo" || a == "--bet") {
            if (i + 1 == args.size() || args[i + 1].empty()) {
                err << "ovat-data chart: " << a << " needs a value\n";
                return 2;
            }
            (a == "--out" ? png : a == "--combo" ? combo : bet) = args[++i];
        } else if (a.rfind("--", 0) == 0 || !path.empty()) {
            err << "ovat-data chart: unknown argument \"" << a << "\"\n";
            return 2;
        } else {
            path = a;
        }
    }
    if (path.empty()) {
        err << "ovat-data chart: no file given\n";
        return 2;
    }
    if (png.empty()) {
        err << "ovat-data chart: give the picture's file with --out FILE.png\n";
        return 2;
    }
    const std::string where = "ovat-data chart: " + path + ": ";
    // CheckedOddsFile has already written the problem line, so a null layout only needs exit code
    // 2.
    const odds::OddsLayout* l = CheckedOddsFile(path, where, err);
    if (!l) return 2;
    // The bet type of FILE (.wak: 枠複); none for .tan.
    if (bet.empty() && l->kind != odds::OddsKind::Tan)
        bet = race::BetType::Name(odds::BetTypeOfOdds(l->kind, 0));
    // A .tan file given without --bet leaves `bet` empty, so --combo has no bet type to look in
    // and is refused.
    if (!combo.empty() && bet.empty()) {
        err << where << "--combo needs a file of combination odds or --bet NAME\n";
        return 2;
    }
    // The layout was chosen by the file's extension, so cutting `l->ext` gives the race stem. For
    // example, "d/race.uma" with ".uma" gives "d/race", from which the movement loads
    // "d/race.tan".
    const std::string stem = path.substr(0, path.size() - l->ext.size());
    analysis::OddsMovement movement;
    if (!movement.Load(stem)) {
        err << where << "the race has no readable win odds (" << stem << ".tan)\n";
        return 2;
    }
    if (!combo.empty() && !movement.ChooseCombination(bet, combo)) {
        err << where << bet << " " << combo
            << " is not a combination of the race with saved odds\n";
        return 2;
    }
    // The application is set up only once every check has passed, so a bad command returns before
    // any drawing starts.
    charts::EnsureApplication();
    // The unique_ptr owns the chart and frees it on both the error return and the normal one.
    const std::unique_ptr<QChart> chart(charts::MovementChart(movement));
    if (!charts::SavePng(*chart, charts::kPngSize, QString::fromStdString(png))) {
        err << "ovat-data chart: cannot write " << png << "\n";
        return 2;
    }
    // Prints a line such as "wrote a.png: <title>, 4 snapshots". A combination's label is added
    // only when --combo chose one.
    out << "wrote " << png << ": " << movement.Title() << ", " << movement.Minutes().size()
        << " snapshots";
    if (movement.Combination()) out << ", " << movement.Combination()->label;
    out << "\n";
    return 0;
}

}  // namespace ovatdata
