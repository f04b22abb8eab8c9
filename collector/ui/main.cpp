// Quorin, the odds collector.
//
//   Quorin [--home DIR] [--service URL] [--screenshots DIR]
//
// --home DIR (or OVAT_HOME): the program folder with the settings and the
// meeting schedule; by default the folder of the program. --service URL:
// the betting service's entry address (https, or http on this machine for
// the stand-in service). --screenshots DIR: shows the main window, reads the
// day's meetings when a service is given, writes both tabs to DIR as PNG
// files and ends.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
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
#include "shared/settings/home.h"
#include "shared/settings/wait.h"
#include "webclient/browser/browser_windows.h"
#include "webclient/browser/webengine_host.h"

namespace {

std::string option(const std::vector<std::string>& args, const std::string& name) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) return args[i + 1];
    const std::string prefix = name + "=";
    for (const std::string& a : args)
        if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
    return "";
}

// Tells why the program does not start: on standard error, and in a box
// when there is a screen to show it on.
void refuse(const char* text) {
    std::fprintf(stderr, "%s: %s\n", collector::kProgramName, text);
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QString::fromUtf8(collector::kProgramName),
                              QString::fromUtf8(text));
}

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
    web::PrepareWebEngine();
    QApplication app(argc, argv);
    std::vector<std::string> args;
    for (const QString& a : QCoreApplication::arguments().mid(1)) args.push_back(a.toStdString());
    SetEventPump([] { QCoreApplication::processEvents(); });

    const std::string home = 設定::ProgramFolder(args);
    collector::InstanceLock lock;
    if (!lock.Acquire(home)) {
        refuse(collector::kAlreadyRunning);
        return 1;
    }
    if (!collector::TessaroPresent({home, 設定::ExecutableFolder()})) {
        refuse(collector::kTessaroMissing);
        return 1;
    }

    std::unique_ptr<web::PageDriver> driver = web::MakePageDriver(web::Program::kQuorin);
    const std::string service = option(args, "--service");
    if (!service.empty()) {
        const web::AddressCheck check = driver->Service().SetEntryUrl(service);
        if (!check.ok) {
            refuse(check.message.c_str());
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
        if (const std::string shots = option(args, "--screenshots"); !shots.empty()) {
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
