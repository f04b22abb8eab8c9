// Tessaro's main window with a full day's list, offscreen: opening a
// 900-row bet file into the list (read, rows made, total, the view shown
// again and painted) and restaking every row from the edit menu (all rows
// checked, a unit stake, the total, the view painted). Both are what a
// person waits for after a click.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <sstream>

#include "bench/bet_files.h"
#include "navigator/ui/bet_list_view.h"
#include "navigator/ui/main_window.h"
#include "shared/race/cp932.h"
#include "webclient/browser/fake_host.h"

namespace {

constexpr int kListRows = 900;

QApplication& app() {
    static int argc = 1;
    static char name[] = "navigator_window_bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> a = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *a;
}

// The first 900 lines of the benchmarks' bet file: one bet each.
std::string betFile900(const std::string& folder) {
    std::istringstream all(benchbets::BetText(false));
    std::string text, line;
    for (int i = 0; i < kListRows && std::getline(all, line); ++i) text += line + "\n";
    const std::string path = folder + "/day.bet";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A shown main window on a fresh program folder with the file to open.
struct Window {
    benchbets::BenchFolder folder;
    std::unique_ptr<web::PageDriver> driver;
    std::unique_ptr<navigator::MainWindow> window;
    std::string file;

    Window() {
        app();
        auto factory = [] { return std::make_unique<web::FakeWindow>(); };
        driver = std::make_unique<web::PageDriver>(web::Program::kTessaro, factory, factory);
        window = std::make_unique<navigator::MainWindow>(folder.path() + "/", *driver);
        window->dialogs.warning = [](const QString&) {};
        window->dialogs.information = [](const QString&) {};
        window->dialogs.fileNotes = [](const std::string&,
                                       const std::vector<navigator::FileNoteRow>&) {};
        file = betFile900(folder.path());
        window->dialogs.openFile = [this](const QString&, const QString&, const QString&) {
            return QString::fromStdString(file);
        };
        window->resize(1200, 800);
        window->Start();
        QCoreApplication::processEvents();
    }
    ~Window() {
        window->close();
        window.reset();
        driver.reset();
    }

    // What the person sees after the command: the list painted.
    void paint() {
        QCoreApplication::processEvents();
        window->View().viewport()->repaint();
    }
};

void BM_OpenFile900(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        w.window->OpenBets(0, 0);
        w.paint();
    }
    if (w.window->List().Count() != kListRows)
        state.SkipWithError("the list does not hold 900 rows");
    state.counters["rows"] = w.window->List().Count();
}
BENCHMARK(BM_OpenFile900)->Unit(benchmark::kMillisecond);

void BM_RestakeAll900(benchmark::State& state) {
    Window w;
    w.window->OpenBets(0, 0);
    int stake = 0;
    for (auto _ : state) {
        w.window->Run(navigator::Command::EditItem, 9);      // "全選択"
        w.window->Run(navigator::Command::EditItem, stake);  // "100" … "500"
        w.paint();
        stake = (stake + 1) % 5;
    }
    if (w.window->List().Row(kListRows)[bets::Stake].empty()) state.SkipWithError("not restaked");
    state.counters["rows"] = w.window->List().Count();
}
BENCHMARK(BM_RestakeAll900)->Unit(benchmark::kMillisecond);

}  // namespace
