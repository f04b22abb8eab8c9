// set-account: store a betting account in "Tessaro.ini" without a window,
// the values read from standard input so that they never appear on a
// command line or in a process list, and never printed.
#include <termios.h>
#include <unistd.h>

#include <array>
#include <iostream>

#include "shared/race/folders.h"
#include "shared/race/text.h"
#include "shared/race/width.h"
#include "shared/records/record_file.h"
#include "shared/settings/home.h"
#include "shared/settings/settings.h"
#include "shared/settings/version.h"
#include "tools/ovat-data/commands.h"

namespace ovatdata {
namespace {

// The labels follow the order in which the four values are read and stored, and they also name a
// value in the notes about dropped characters.
constexpr std::array<const char*, 4> kLabels = {"利用者ID", "加入者番号", "暗証番号",
                                                "ネットバンク認証パスワード"};

// Terminal echo off while secrets are typed; restored on leaving.
class NoEcho {
  public:
    // Does nothing when not asked to or when the terminal settings cannot be read. active_ becomes
    // true only if echo was really turned off, so the destructor restores only what was changed.
    // TCSAFLUSH also discards any input not yet read.
    explicit NoEcho(bool on) {
        if (!on || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~NoEcho() {
        if (active_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    // Copying is forbidden so that the saved settings are restored only once.
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

  private:
    termios saved_{};
    bool active_ = false;
};

}  // namespace

int SetAccount(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    // The account number is the only positional argument: values on the
    // command line would be visible to every user of the machine.
    std::vector<std::string> positional;
    // --home and the value after it, and any --home=..., are left out. Everything else counts as
    // positional, including unknown options, so these make the count check below fail.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--home") {
            ++i;
        } else if (args[i].rfind("--home=", 0) != 0) {
            positional.push_back(args[i]);
        }
    }
    // Exactly one argument of one character from '1' to '3' is accepted; "01" or "4" is refused.
    if (positional.size() != 1 || positional[0].size() != 1 || positional[0][0] < '1' ||
        positional[0][0] > '3') {
        err << "ovat-data set-account: give the account number 1, 2 or 3 and nothing else; "
               "the values are read from standard input\n";
        return 2;
    }
    // Turned into a 0-based index, so "2" gives 1, and 1 is added back only for the message
    // printed at the end.
    const int account = positional[0][0] - '1';
    const std::string home = 設定::ChosenProgramFolder(args);
    if (home.empty()) {
        err << "ovat-data set-account: no program folder: give --home DIR or set OVAT_HOME\n";
        return 2;
    }
    Directory作成::MakeFolderTree(home);
    if (!Directory作成::IsFolder(home)) {
        err << "ovat-data set-account: " << home << " is not a folder and cannot be made one\n";
        return 2;
    }

    // Prompts and hidden echo apply only when reading std::cin from a terminal, so piped input or
    // another stream gets neither.
    const bool terminal = &in == &std::cin && ::isatty(STDIN_FILENO);
    std::array<std::string, 4> values;
    {
        // The inner block ends NoEcho, restoring echo before any notes or results are written.
        NoEcho quiet(terminal);
        for (size_t i = 0; i < values.size(); ++i) {
            if (terminal) err << kLabels[i] << ": " << std::flush;
            // Fewer than four lines returns 2 before anything is written, and the message gives
            // the count of lines read (i).
            if (!std::getline(in, values[i])) {
                if (terminal) err << "\n";
                err << "ovat-data set-account: expected 4 lines on standard input (user ID, "
                       "subscriber number, PIN, net-bank password), got "
                    << i << "; nothing stored\n";
                return 2;
            }
            // A trailing carriage return from CRLF input is removed.
            if (!values[i].empty() && values[i].back() == '\r') values[i].pop_back();
            // The typed Enter was not echoed, so the newline is supplied here.
            if (terminal) err << "\n";
        }
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string kept(sjis::trim(受渡::Narrow(sjis::trim(values[i]))));
        // When the scrambled and unscrambled value differs from the trimmed, narrowed input, only
        // a note is printed. The value is still stored, and the values themselves never appear in
        // the message.
        if (設定::Unscramble(設定::Scramble(values[i])) != kept)
            err << "note: " << kLabels[i]
                << ": only digits and Latin letters are stored; the other characters were "
                   "dropped\n";
    }

    const std::string ini = 設定::TessaroIniPath(home);
    // For as long as this object lives, the texts it hands to the callback are printed to err as
    // notes.
    const records::ScopedModeNotice tightened(
        [&err](const std::string& text) { err << "note: " << text << "\n"; });
    // The skeleton is written only when the file does not exist yet. Creation and write failures
    // return 1, while argument problems return 2.
    if (::access(ini.c_str(), F_OK) != 0 && !設定::Settings_WriteSkeleton(ini, 設定::kVersion)) {
        err << "ovat-data set-account: cannot create " << ini << "\n";
        return 1;
    }
    if (!設定::Settings_StoreAccount(ini, account, {values[0], values[1], values[2], values[3]})) {
        err << "ovat-data set-account: cannot write " << ini << "\n";
        return 1;
    }
    out << "account " << account + 1 << " stored in " << ini << "\n";
    return 0;
}

// Binds std::cin, so the terminal path of SetAccount can apply.
int SetAccountCommand(const Args& args, std::ostream& out, std::ostream& err) {
    return SetAccount(args, std::cin, out, err);
}

}  // namespace ovatdata
