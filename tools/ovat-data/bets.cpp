// bets FILE.bet|FILE.csv: the rows a bet file gives, as the navigator would
// load them into an empty list, so that a person can see what a file will do
// before it is loaded. Rows go to stdout as JSON, one object a line; the
// lines that were skipped or only partly read go to stderr with the reason.
// With --odds the rows are shown as the content check leaves them: times
// from the meeting schedule, current odds, ranks turned into numbers and
// the marks of the odds conditions of the program folder's settings.
#include <unistd.h>

#include "navigator/bets/bet_commands.h"
#include "navigator/bets/bet_file.h"
#include "navigator/bets/bet_odds.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/ini.h"
#include "shared/settings/settings.h"
#include "tools/ovat-data/commands.h"
#include "shared/json/json.h"

namespace ovatdata {

namespace {

// Times and the odds lookup with the settings and schedule of `home`;
// false, with one line on `err`, when they are not there.
bool LookUpOdds(bets::BetList& list, const std::string& home, std::ostream& err) {
    const std::string ini = 設定::TessaroIniPath(home);
    if (::access(ini.c_str(), R_OK) != 0) {
        err << "ovat-data bets: --odds needs the settings " << ini << "\n";
        return false;
    }
    設定::Settings settings;
    設定::Settings_Load(settings, home, {});
    const std::string info = home + "/" + std::string(schedule::kOvatinfo);
    schedule::MeetingSchedule meetings;
    std::vector<std::string> skipped;
    meetings.Load(info, {schedule::Program::Tessaro, settings.OdzDir}, skipped);
    if (meetings.Count() == 0) {
        err << "ovat-data bets: no meetings in " << info << ", so no odds to look up\n";
        return false;
    }
    開催::Bet_Times(list, meetings);
    const bets::OddsLookupResult r =
        bets::BetOdds(meetings, bets::OddsConditionsOf(settings)).Ninki_Odds(list);
    if (!r.panel1.empty()) err << r.panel1 << "\n";
    return true;
}

}  // namespace

int Bets(const Args& args, std::ostream& out, std::ostream& err) {
    std::string path, home;
    bets::ReadOptions options;
    bool uraTan2 = false, uraTan3 = false, odds = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--odds") {
            odds = true;
        } else if (args[i] == "--uratan2") {
            uraTan2 = true;
        } else if (args[i] == "--uratan3") {
            uraTan3 = true;
        } else if (args[i] == "--home") {
            if (i + 1 == args.size()) {
                err << "ovat-data bets: --home needs a folder\n";
                return 2;
            }
            home = args[++i];
        } else if (args[i].rfind("--", 0) == 0 || !path.empty()) {
            err << "ovat-data bets: unknown argument \"" << args[i] << "\"\n";
            return 2;
        } else {
            path = args[i];
        }
    }
    if (path.empty()) {
        err << "ovat-data bets: no file given\n";
        return 2;
    }
    if (odds && home.empty()) {
        err << "ovat-data bets: --odds needs --home DIR (Tessaro.ini, Ovatinfo.txt)\n";
        return 2;
    }
    if (!home.empty()) {
        // The reversal switches as Tessaro has them; the file is only read.
        const auto ini = API::IniDocument::Load(設定::TessaroIniPath(home));
        options.uraTan2 = 設定::WholeNumber(ini.Read("Bet Option", "UraTan2")) != 0;
        options.uraTan3 = 設定::WholeNumber(ini.Read("Bet Option", "UraTan3")) != 0;
    }
    options.uraTan2 = options.uraTan2 || uraTan2;
    options.uraTan3 = options.uraTan3 || uraTan3;

    bets::BetList list;
    const bets::KaimeYomi::Outcome o = bets::KaimeYomi(options).Pbet_Input(list, path, 0);
    if (odds && !list.Empty() && !LookUpOdds(list, home, err)) return 2;
    for (int n = 1; n <= list.Count(); ++n) {
        Json j(out);
        j.beginObject().key("line").value(o.read.bets[static_cast<size_t>(n - 1)].line);
        for (int c = 0; c < bets::kColumns; ++c)
            j.key(bets::kColumnInfo[static_cast<size_t>(c)].heading).value(list.Row(n)[c]);
        j.endObject();
        out << "\n";
    }
    const std::string name = path.substr(path.find_last_of('/') + 1);
    for (const auto& m : o.Messages(name)) err << m << "\n";
    if (!o.read.error.empty()) return 2;
    return list.Empty() ? 1 : 0;
}

}  // namespace ovatdata
