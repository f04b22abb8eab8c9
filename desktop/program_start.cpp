/*
 * Start-up helpers shared by both programs. They build the usage text for each program name and
 * answer help and version requests through 設定::AnswerHelpOrVersion. They also read the
 * command-line arguments without the program path and look up option values. Refuse reports a
 * problem on stderr and, on platforms with a screen, in a message box; PrepareProgramFolder uses
 * it when the program folder cannot be made.
 */
#include "desktop/program_start.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>
#include <string>
#include <string_view>

#include "shared/settings/command_line.h"
#include "shared/settings/home.h"

namespace desktop {
namespace {

// The folder options are common to both usage texts and sit between each program's usage lines and
// its own options.
constexpr const char* kFolderOptions =
    "  --home DIR         the program folder (settings, meeting schedule, accounts);\n"
    "                     else $OVAT_HOME, else the program's own folder, or when\n"
    "                     installed $XDG_DATA_HOME/ovat-navigator/ (made at the first\n"
    "                     start)\n"
    "  --service URL      the betting service's entry address (https, or http on\n"
    "                     this machine for the stand-in service ovat-sim)\n";

std::string usage(std::string_view program) {
    // Any program name other than "Quorin" gets the Tessaro text.
    if (program == "Quorin")
        return std::string(
                   "usage: Quorin [--home DIR] [--service URL] [--screenshots DIR]\n"
                   "              [--clock HH:MM[:SS]] [--speed X]\n") +
               kFolderOptions +
               "  --clock HH:MM[:SS] take today at that time as the time now, running on\n"
               "                     from there (a stand-in service's clock set so)\n"
               "  --speed X          the clock runs X times as fast (0.1 to 3600; from\n"
               "                     --clock, else from now): timed collection plays a\n"
               "                     stand-in service's fast day at its times\n" +
               "  --screenshots DIR  show the main window, read the day's meetings when a\n"
               "                     service is given, write both tabs to DIR as PNG files\n"
               "                     and end\n";
    return std::string(
               "usage: Tessaro [--home DIR] [--service URL] [--open FILE] "
               "[--screenshots DIR]\n") +
           kFolderOptions +
           "  --open FILE        a bet file (.bet or .csv) read into the list at start\n"
           "  --screenshots DIR  show the main window (after reading the meetings when a\n"
           "                     service is given), write it, the bet panel, both settings\n"
           "                     dialogs and the help window to DIR as PNG files and end\n";
}

}  // namespace

bool AnswerHelpOrVersion(const char* program, int argc, char** argv) {
    return 設定::AnswerHelpOrVersion(program, usage(program), argc, argv);
}

std::vector<std::string> Arguments() {
    std::vector<std::string> args;
    // mid(1) drops the first argument, the program's path, so only the options remain.
    for (const QString& a : QCoreApplication::arguments().mid(1)) args.push_back(a.toStdString());
    return args;
}

std::string OptionValue(const std::vector<std::string>& args, const std::string& name) {
    // The separated form "--home DIR" is searched first and wins over "--home=DIR" wherever either
    // appears; the bound i + 1 < size skips a trailing name with no value after it. Example:
    // {"--home", "/x"} gives "/x".
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) return args[i + 1];
    const std::string prefix = name + "=";
    for (const std::string& a : args)
        if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
    // A missing option and one given an empty value both give "", so callers cannot tell them
    // apart.
    return "";
}

void Refuse(const char* program, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", program, text.c_str());
    const QString platform = QGuiApplication::platformName();
    // The offscreen and minimal platforms have no screen to show a box on, so only the stderr line
    // is written there.
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QString::fromUtf8(program), QString::fromStdString(text));
}

bool PrepareProgramFolder(const char* program, const std::string& folder) {
    if (設定::MakeUserProgramFolder(folder)) return true;
    // The reason goes to stderr and, with a screen, to a message box; false lets the caller stop
    // the start-up.
    Refuse(program, "プログラムフォルダ " + folder + " を作成できません。");
    return false;
}

}  // namespace desktop
