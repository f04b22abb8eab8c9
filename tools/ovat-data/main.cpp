// ovat-data: look at the collector's data files from the command line.
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "shared/settings/command_line.h"
#include "tools/ovat-data/commands.h"

namespace {

// Writes the text to the given stream and returns code, so callers can write "return usage(...)"
// to print it and exit in one step.
int usage(std::ostream& out, int code) {
    out << "usage: ovat-data dump FILE [--at HHMM | --record N]\n"
           "                                        the chosen snapshot of a data file as JSON\n"
           "       ovat-data rank FILE [--at HHMM]   the popularity ranking of an odds snapshot\n"
           "       ovat-data demo DIR                a sample race written into DIR/<year>/\n"
           "       ovat-data demo DIR --days N       N days of the stand-in service up to today\n"
           "                                        saved as the collector saves them (odds\n"
           "                                        folder DIR) and a sample bet file\n"
           "                                        DIR/sample.bet, to try ovat-replay on\n"
           "       ovat-data chart FILE --out PNG [--combo N-N[-N]] [--bet NAME]\n"
           "                                        the odds movement of FILE's race up to\n"
           "                                        post (win and place odds, with --combo one\n"
           "                                        combination of FILE's bet type or of --bet),\n"
           "                                        final odds marked, as a PNG picture\n"
           "       ovat-data export DIR --out FILE.csv [--cards FILE.csv]\n"
           "                                        every odds snapshot below DIR as one CSV\n"
           "                                        table (UTF-8, header row; a row per\n"
           "                                        combination and bet type: date, venue,\n"
           "                                        race, kind, bet, record, time, final,\n"
           "                                        combination, odds, upper, scratched, rank);\n"
           "                                        --cards: the race cards with their results,\n"
           "                                        a row per horse, as a second table\n"
           "       ovat-data dump FILE [--race N]   race cards, results, payouts (.den .sei .pay\n"
           "                                        .den3), Ovatinfo.txt and Ovatbaba.txt as JSON\n"
           "       ovat-data bets FILE.bet|FILE.csv [--uratan2] [--uratan3] [--home DIR [--odds]]\n"
           "                                        the rows a bet file gives as JSON, one a "
           "line;\n"
           "                                        skipped lines and why on stderr; --odds:\n"
           "                                        with current odds and the marks of the odds\n"
           "                                        conditions (Tessaro.ini, Ovatinfo.txt of DIR)\n"
           "       ovat-data log FILE.log            the receipts of a bet log as JSON, one a line\n"
           "       ovat-data pnl --log FILE.log --odds-folder DIR\n"
           "                                        the day's hits, payouts and profit and loss\n"
           "       ovat-data set-account N [--home DIR]\n"
           "                                        store account N (1-3) in Tessaro.ini: user "
           "ID,\n"
           "                                        subscriber number, PIN and net-bank password,\n"
           "                                        one a line, from standard input\n";
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::ostringstream usageText;
    // The same text is captured in a string to serve as the help text. The code passed here is
    // ignored.
    usage(usageText, 0);
    // When the arguments asked for help or a version and were answered, the program ends with 0
    // here, before any command is looked up.
    if (設定::AnswerHelpOrVersion("ovat-data", usageText.str(), argc, argv)) return 0;
    using Command = int (*)(const ovatdata::Args&, std::ostream&, std::ostream&);
    // Maps each command word to its handler. Every handler gets the words after the command, plus
    // stdout and stderr, and its return value becomes the exit code.
    const std::map<std::string, Command> commands = {
        {"dump", ovatdata::Dump},
        {"rank", ovatdata::Rank},
        {"demo", ovatdata::Demo},
        {"export", ovatdata::Export},
        {"chart", ovatdata::Chart},
        {"set-account", ovatdata::SetAccountCommand},
        {"bets", ovatdata::Bets},
        {"log", ovatdata::Log},
        {"pnl", ovatdata::Pnl},
    };
    // Without a command word, the usage goes to stderr with exit code 2, the same code the
    // handlers use for bad arguments.
    if (argc < 2) return usage(std::cerr, 2);
    const std::string name = argv[1];
    // These help words are also accepted as the command word, and they print to stdout with
    // success.
    if (name == "--help" || name == "-h" || name == "help") return usage(std::cout, 0);
    auto it = commands.find(name);
    if (it == commands.end()) {
        std::cerr << "ovat-data: unknown command \"" << name << "\"\n";
        // An unknown command prints its name and then the full usage, both on stderr.
        return usage(std::cerr, 2);
    }
    // Only argv[2] onward is passed, so each handler parses just its own arguments.
    ovatdata::Args args(argv + 2, argv + argc);
    return it->second(args, std::cout, std::cerr);
}
