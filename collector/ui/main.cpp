// Quorin, the odds collector.
//
//   Quorin [--home DIR] [--service URL] [--screenshots DIR]
//          [--clock HH:MM[:SS]] [--speed X]
//
// --home DIR (or OVAT_HOME): the program folder with the settings and the
// meeting schedule; by default the folder of the program (installed:
// $XDG_DATA_HOME/ovat-navigator/). --service URL:
// the betting service's entry address (https, or http on this machine for
// the stand-in service). --screenshots DIR: shows the main window, reads the
// day's meetings when a service is given, writes both tabs to DIR as PNG
// files and ends. --clock and --speed: the time of day starts at HH:MM
// today (else now) and runs X times as fast, so that timed collection plays
// a stand-in service's fast day at that day's times.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "collector/main/archive_menu.h"
#include "collector/main/startup.h"
#include "collector/run/acquisition_runner.h"
#include "collector/ui/main_window.h"
#include "desktop/program_start.h"
#include "shared/race/clock_speed.h"
#include "shared/settings/home.h"
#include "shared/settings/wait.h"
#include "webclient/browser/browser_windows.h"
#include "webclient/browser/webengine_host.h"

namespace {

// Both tabs of the window as PNG files, after "開催要項" when `signIn`;
// false when one cannot be written.
bool screenshots(collector::MainWindow& window, const QString& folder, bool signIn) {
    QDir().mkpath(folder);
    if (signIn)
        if (auto* meetings = window.findChild<QPushButton*>("meetingsButton")) meetings->click();
    auto* tabs = window.findChild<QTabWidget*>("tabs");
    bool ok = true;
    const char* names[] = {"quorin-main.png", "quorin-paddock.png"};
    for (int i = 0; i < 2 && tabs != nullptr; ++i) {
        tabs->setCurrentIndex(i);
        if (i == 1)
            if (auto* state = window.findChild<QPushButton*>("stateButton")) state->click();
        QCoreApplication::processEvents();
        const QString path = QDir(folder).filePath(QString::fromUtf8(names[i]));
        ok = window.grab().save(path) && ok;
        std::printf("%s\n", path.toUtf8().constData());
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (desktop::AnswerHelpOrVersion(collector::kProgramName, argc, argv)) return 0;
    web::PrepareWebEngine();
    QApplication app(argc, argv);
    const std::vector<std::string> args = desktop::Arguments();
    SetEventPump([] { QCoreApplication::processEvents(); });

    // The clock first: a bad value is refused before anything else.
    const clock_::OptionClock clock(desktop::OptionValue(args, "--clock"),
                                    desktop::OptionValue(args, "--speed"));
    if (!clock.Problem().empty()) {
        desktop::Refuse(collector::kProgramName, clock.Problem());
        return 2;
    }

    const std::string home = 設定::ProgramFolder(args);
    if (!desktop::PrepareProgramFolder(collector::kProgramName, home)) return 1;
    collector::InstanceLock lock;
    if (!lock.Acquire(home)) {
        desktop::Refuse(collector::kProgramName, collector::kAlreadyRunning);
        return 1;
    }
    if (!collector::TessaroPresent({home, 設定::ExecutableFolder()})) {
        desktop::Refuse(collector::kProgramName, collector::kTessaroMissing);
        return 1;
    }

    std::unique_ptr<web::PageDriver> driver = web::MakePageDriver(web::Program::kQuorin);
    const std::string service = desktop::OptionValue(args, "--service");
    if (!service.empty()) {
        const web::AddressCheck check = driver->Service().SetEntryUrl(service);
        if (!check.ok) {
            desktop::Refuse(collector::kProgramName, check.message);
            return 2;
        }
    }

    int code = 0;
    {
        collector::MainWindow window(home, *driver);
        window.SetRunner(std::make_unique<collector::AcquisitionRunner>(window.Collection()));
        window.SetArchive(collector::QuorinArchive(
            [&window] { return window.ArchiveContext(); },
            [&window](const std::string& text) { window.SetPanel(3, text); }));
        QObject::connect(&window, &collector::MainWindow::closed, &app, &QApplication::quit);
        window.show();
        if (const std::string shots = desktop::OptionValue(args, "--screenshots"); !shots.empty()) {
            code = screenshots(window, QString::fromStdString(shots), !service.empty()) ? 0 : 1;
        } else {
            code = app.exec();
        }
    }
    driver.reset();
    web::CloseUserWindows();
    SetEventPump({});
    SetEventWait({});
    return code;
}
