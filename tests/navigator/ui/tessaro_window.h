/*
 * Shared fixture for Tessaro's window tests, built on a fresh temporary program folder. SetUp
 * fixes the clock and swaps the desktop opener for a recorder. open() builds MainWindow on a
 * PageDriver, points every dialog hook at the vectors and switches below, and calls Start. The
 * lookup helpers find toolbar buttons, menus, items and children by their exact text or name, and
 * record a failure when nothing matches. TearDown takes everything down in the reverse order and
 * clears the global hooks, so no later test sees a lambda bound to this fixture.
 */
#pragma once
// The fixture of Tessaro's window tests: a fresh program folder, the clock
// at 2024-01-02 10:00, the window on a page driver whose windows are fakes
// (or the stand-in service), every dialog captured, bet files and a meeting
// schedule written as Tessaro reads them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/help_window.h"
#include "navigator/ui/bet_list_view.h"
#include "navigator/ui/file_notes_dialog.h"
#include "navigator/ui/main_window.h"
#include "shared/race/cp932.h"
#include "shared/schedule/ovatinfo.h"
#include "shared/settings/ini.h"
#include "shared/settings/settings.h"
#include "shared/settings/version.h"
#include "tests/support/schedule_lines.h"
#include "tests/support/temp_folder.h"
#include "tests/webclient/sim_site.h"
#include "webclient/browser/fake_host.h"

namespace tessarotest {

using namespace navigator;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, because
// nothing is streamed into s.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream writes the bytes unchanged, since binary mode stops newline translation. It
// is closed at the end of the statement.
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A bet file in CP932 with CR LF line ends.
inline void writeBets(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    // Each line is converted to CP932 before CR LF is appended, so the last line is terminated
    // too.
    for (const std::string& l : lines) bytes += cp932::fromUtf8(l) + "\r\n";
    writeFile(path, bytes);
}

inline const std::vector<std::string> kBetLines = {
    "大井 11R 馬単 1-2-3 500",            // 3 exactas
    "12R 枠複 1-2 300",                   // the venue of the line before
    "大井 11R 三連複 1-2,3,4 1000 自動",  // 2 trios, timed by the post time
    "大井 10R 単勝 5 12.5 250",           // win 5 at 200 yen, odds 12.5
};
// The number of list rows the sample lines expand to, counted line by line from their comments: 3
// + 1 + 2 + 1 = 7.
constexpr int kBetRows = 3 + 1 + 2 + 1;

// Copies each row's 19 cells in list order, so whole lists can be compared with one equality
// check.
inline std::vector<std::array<std::string, 19>> cellsOf(const bets::BetList& list) {
    std::vector<std::array<std::string, 19>> out;
    for (const auto& r : list.Rows()) out.push_back(r.cells);
    return out;
}

class TessaroWindow : public ::testing::Test {
  protected:
    // The clock lambda reads `now`, so a test can move time by assigning to it. The opener records
    // local URLs as file paths and all other URLs as text, and reports success.
    void SetUp() override {
        now = clock_::MakeLocal(2024, 1, 2, 10, 0);
        clock_::SetNow([this] { return now; });
        desktop::SetDesktopOpener([this](const QUrl& url) {
            opened.push_back(
                (url.isLocalFile() ? url.toLocalFile() : url.toString()).toStdString());
            return true;
        });
    }
    // The window is destroyed before the driver because it was built on a reference to *driver.
    // Pending events are handled before the hooks are cleared.
    void TearDown() override {
        if (window) window->close();
        window.reset();
        driver.reset();
        desktop::CloseHelp(desktop::HelpBook::Tessaro);
        QCoreApplication::processEvents();
        desktop::SetDesktopOpener({});
        clock_::SetNow({});
    }

    // The trailing slash lets the other paths be formed by plain concatenation.
    std::string home() const { return temp.path().string() + "/"; }
    std::string ini() const { return home() + "Tessaro.ini"; }
    std::string betFolder() const { return home() + "Bet/"; }

    // Today's meetings at 大井 and 川崎, races 10 to 12.
    void writeSchedule() {
        // Races r = 10, 11 and 12 post at 15:30, 16:30 and 17:30, all later than the fixed 10:00.
        std::vector<std::string> lines;
        for (const char* venue : {"大井", "川崎"})
            for (int r = 10; r <= 12; ++r)
                lines.push_back(schedule::OvatinfoLine(
                    testsupport::RaceLine(venue, r, std::to_string(r + 5) + ":30")));
        // ASSERT_TRUE here ends only writeSchedule, not the calling test.
        ASSERT_TRUE(schedule::WriteOvatinfo(home() + "Ovatinfo.txt", lines));
    }

    // A given sim site supplies the driver. Otherwise an existing driver is kept, so restart()
    // reuses it. Only the first call without a site makes one whose windows are FakeWindows.
    void open(webtest::SimSite* site = nullptr) {
        if (site != nullptr) {
            driver = site->Driver(web::Program::kTessaro);
        } else if (!driver) {
            auto factory = [] { return std::make_unique<web::FakeWindow>(); };
            driver = std::make_unique<web::PageDriver>(web::Program::kTessaro, factory, factory);
        }
        window = std::make_unique<MainWindow>(home(), *driver);
        // Every question gets the current `answer`, so a test sets it before the action that asks.
        window->dialogs.question = [this](const QString& t) {
            questions.push_back(t.toStdString());
            return answer;
        };
        window->dialogs.error = [this](const QString& t) { errors.push_back(t.toStdString()); };
        window->dialogs.warning = [this](const QString& t) { warnings.push_back(t.toStdString()); };
        window->dialogs.information = [this](const QString& t) {
            infos.push_back(t.toStdString());
        };
        // Records the call's title, folder and filters, and hands back `chosen` as the picked
        // file.
        window->dialogs.openFile = [this](const QString& title, const QString& folder,
                                          const QString& filters) {
            openCalls.push_back({title.toStdString(), folder.toStdString(), filters.toStdString()});
            return QString::fromStdString(chosen);
        };
        window->dialogs.fileNotes = [this](const std::string& summary,
                                           const std::vector<FileNoteRow>& rows) {
            noteSummaries.push_back(summary);
            noteRows = rows;
        };
        window->dialogs.run = [this](QDialog& d) {
            ranDialogs.push_back(d.windowTitle().toStdString());
            if (onDialog) onDialog(d);
        };
        window->Start();
    }

    // Reopens on the same folder and driver, so the new window reads whatever the old one saved
    // there.
    void restart() {
        window->close();
        window.reset();
        open();
    }

    // Looks the child up by object name. If it is missing, the test gets a non-fatal failure and
    // this returns nullptr.
    template <class T>
    T* child(const char* name) {
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Searches every toolbar in turn and returns the first action whose tooltip matches exactly.
    QAction* toolbarAction(const char* tip) {
        for (QToolBar* bar : window->findChildren<QToolBar*>())
            for (QAction* a : bar->actions())
                if (a->toolTip() == QString::fromUtf8(tip)) return a;
        ADD_FAILURE() << "no toolbar button " << tip;
        return nullptr;
    }
    // Only top-level menu-bar captions are compared; item() then searches inside the menu that was
    // found.
    QMenu* menu(const char* caption) {
        for (QAction* a : window->menuBar()->actions())
            if (a->text() == QString::fromUtf8(caption)) return a->menu();
        ADD_FAILURE() << "no menu " << caption;
        return nullptr;
    }
    QAction* item(QMenu* m, const char* caption) {
        for (QAction* a : m->actions())
            if (a->text() == QString::fromUtf8(caption)) return a;
        ADD_FAILURE() << "no item " << caption;
        return nullptr;
    }
    QStringList items(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    std::string panel(int n) { return window->Panel(n).toStdString(); }
    // Reads the key from Tessaro.ini in the program folder.
    std::string iniValue(const char* section, const char* key) {
        return API::Ini_Read(ini(), section, key);
    }

    // Chooses `file` in the next open dialog and runs the toolbar button.
    void openWith(const char* tip, const std::string& file) {
        // `chosen` has to be set before the trigger, because the openFile hook returns it during
        // that call.
        chosen = file;
        toolbarAction(tip)->trigger();
    }

    // The window on today's meetings with the sample bet file "in.bet" of
    // the bet folder opened; its rows.
    std::vector<std::array<std::string, 19>> openSample() {
        // The schedule is written before open() so the window starts with the meetings. The folder
        // is created before the bet file is written into it.
        writeSchedule();
        open();
        std::filesystem::create_directories(betFolder());
        writeBets(betFolder() + "in.bet", kBetLines);
        openWith("開く", betFolder() + "in.bet");
        return cellsOf(window->List());
    }

    testsupport::TempFolder temp;
    clock_::TimePoint now;
    std::unique_ptr<web::PageDriver> driver;
    std::unique_ptr<MainWindow> window;
    // False by default, so every question is answered no unless a test says otherwise.
    bool answer = false;
    std::string chosen;
    struct OpenCall {
        std::string title, folder, filters;
    };
    std::vector<OpenCall> openCalls;
    std::vector<std::string> questions, errors, warnings, infos, opened, noteSummaries;
    std::vector<FileNoteRow> noteRows;
    // The window's modal dialogs: their titles, and what a test does in them
    // (nothing: they close as cancelled).
    std::vector<std::string> ranDialogs;
    std::function<void(QDialog&)> onDialog;
};

}  // namespace tessarotest
