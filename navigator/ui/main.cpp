// Tessaro, the betting navigator.
//
//   Tessaro [--home DIR] [--service URL] [--open FILE] [--screenshots DIR]
//
// --home DIR (or OVAT_HOME): the program folder with the settings, the
// meeting schedule and the balance files; by default the folder of the
// program (installed: $XDG_DATA_HOME/ovat-navigator/). --service URL: the betting service's entry address (https, or
// http on this machine for the stand-in service). --open FILE: a bet file
// (".bet" or ".csv") read into the list at start. --screenshots DIR: shows
// the main window (after "開催情報取得" when a service is given), writes it,
// the bet panel, the dialogs "投票設定" and "初期設定" and the help window to
// DIR as PNG files and ends.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "desktop/help_window.h"
#include "desktop/program_start.h"
#include "navigator/main/startup.h"
#include "navigator/ui/main_window.h"
#include "navigator/ui/panels/bet_panel.h"
#include "navigator/ui/sending.h"
#include "navigator/ui/start/post_board_window.h"
#include "shared/settings/home.h"
#include "shared/settings/wait.h"
#include "webclient/browser/browser_windows.h"
#include "webclient/browser/webengine_host.h"

namespace {

// The main window, the bet panel, the two settings dialogs and the help
// window as PNG files; false when one cannot be written.
bool screenshots(navigator::MainWindow& window, const QString& folder, bool signIn) {
    QDir().mkpath(folder);
    if (signIn) window.Run(navigator::Command::ReadMeetings, 0);
    QCoreApplication::processEvents();
    bool ok = true;
    auto save = [&](QWidget& w, const char* name) {
        const QString path = QDir(folder).filePath(QString::fromUtf8(name));
        ok = w.grab().save(path) && ok;
        std::printf("%s\n", path.toUtf8().constData());
    };
    save(window, "tessaro-main.png");
    save(window.Panel(), "tessaro-panel.png");
    // The dialogs of "設定(&S)", shown and left without storing.
    const char* names[] = {"tessaro-conditions.png", "tessaro-settings.png"};
    int shown = 0;
    window.dialogs.run = [&](QDialog& dialog) {
        dialog.show();
        QCoreApplication::processEvents();
        save(dialog, names[shown++ % 2]);
        dialog.reject();
    };
    window.Run(navigator::Command::Conditions, 0);
    window.Run(navigator::Command::SettingsDialog, 0);
    if (desktop::ShowHelp(desktop::HelpBook::Tessaro).isEmpty()) {
        QCoreApplication::processEvents();
        if (auto* help = desktop::FindHelp(desktop::HelpBook::Tessaro))
            save(*help, "tessaro-help.png");
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (desktop::AnswerHelpOrVersion(navigator::kProgramName, argc, argv)) return 0;
    web::PrepareWebEngine();
    QApplication app(argc, argv);
    QCoreApplication::processEvents();
    const std::vector<std::string> args = desktop::Arguments();
    SetEventPump([] { QCoreApplication::processEvents(); });

    const std::string home = 設定::ProgramFolder(args);
    if (!desktop::PrepareProgramFolder(navigator::kProgramName, home)) return 1;
    navigator::InstanceLock lock;
    if (!lock.Acquire(home)) {
        desktop::Refuse(navigator::kProgramName, navigator::kAlreadyRunning);
        return 1;
    }

    std::unique_ptr<web::PageDriver> driver = web::MakePageDriver(web::Program::kTessaro);
    const std::string service = desktop::OptionValue(args, "--service");
    if (!service.empty()) {
        const web::AddressCheck check = driver->Service().SetEntryUrl(service);
        if (!check.ok) {
            desktop::Refuse(navigator::kProgramName, check.message);
            return 2;
        }
    }

    int code = 0;
    {
        navigator::MainWindow window(home, *driver);
        navigator::Sending sending(window);
        const std::string shots = desktop::OptionValue(args, "--screenshots");
        if (!shots.empty()) {
            // Pictures only: nothing waits for a person to answer.
            window.dialogs.question = [](const QString&) { return false; };
            window.dialogs.warning = [](const QString& text) {
                std::fprintf(stderr, "%s\n", text.toUtf8().constData());
            };
            window.dialogs.information = window.dialogs.warning;
            window.dialogs.error = window.dialogs.warning;
        }
        QObject::connect(&window, &navigator::MainWindow::closed, &app, &QApplication::quit);
        window.Start();
        if (const std::string file = desktop::OptionValue(args, "--open"); !file.empty()) {
            window.dialogs.openFile = [&file](const QString&, const QString&, const QString&) {
                return QString::fromStdString(file);
            };
            window.OpenBets(0, 0);
        }
        if (!shots.empty()) {
            code = screenshots(window, QString::fromStdString(shots), !service.empty()) ? 0 : 1;
            window.close();
        } else {
            code = app.exec();
        }
    }
    desktop::CloseHelp(desktop::HelpBook::Tessaro);
    driver.reset();
    web::CloseUserWindows();
    SetEventPump({});
    SetEventWait({});
    return code;
}
