/*
 * Replays a bet file over a range of days and shows the outcome: `replay::ReplayForm` does the
 * replay, and this window only feeds it the two fields and draws its results. The constructor
 * builds the choosers, the summary line and three tabs (days, bets, profit chart), with both
 * tables showing headings only. `Play` copies the fields into the form, runs it while the status
 * bar names each day, then redraws the summary, tables and chart from the form. `ShowReplayWindow`
 * reuses the window already under the main window or makes one that is deleted on closing.
 */
#include "navigator/ui/replay/replay_window.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cctype>

#include "desktop/sizing.h"
#include "navigator/ui/charts/pnl_chart.h"

namespace replay_ui {
namespace {

// `fromStdString` reads the bytes as UTF-8, which the Japanese texts from the form rely on.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The window and its fields in twips.
constexpr int kWidth = 15000, kHeight = 9600, kFieldWidth = 6000;

}  // namespace

ReplayWindow::ReplayWindow(const 設定::Settings& settings, std::string programFolder,
                           QWidget* parent)
    : QMainWindow(parent), form_(settings, std::move(programFolder)) {
    setObjectName("ReplayWindow");
    setWindowTitle(replay::kWindowTitle);
    // `ChooseBetFile` reaches the file dialog only through this member, so replacing it changes
    // how the bet file is picked.
    openFile = [this](const QString& title, const QString& folder, const QString& filters) {
        return QFileDialog::getOpenFileName(this, title, folder, filters);
    };

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* choices = new QGridLayout;
    choices->addWidget(new QLabel("BETファイル", central), 0, 0);
    betFile_ = new QLineEdit(central);
    betFile_->setMinimumWidth(desktop::SizeToPixels(*betFile_, kFieldWidth));
    choices->addWidget(betFile_, 0, 1);
    auto* browse = new QPushButton("参照", central);
    connect(browse, &QPushButton::clicked, this, [this] { ChooseBetFile(); });
    choices->addWidget(browse, 0, 2);
    choices->addWidget(new QLabel("日付", central), 1, 0);
    days_ = new QLineEdit(central);
    days_->setPlaceholderText("20240101..20240131 (空欄: 記録されたすべての日)");
    choices->addWidget(days_, 1, 1);
    play_ = new QPushButton("実行", central);
    connect(play_, &QPushButton::clicked, this, [this] { Play(); });
    choices->addWidget(play_, 1, 2);
    choices->setColumnStretch(1, 1);
    layout->addLayout(choices);
    summary_ = new QLabel(central);
    summary_->setObjectName("summary");
    layout->addWidget(summary_);

    tabs_ = new QTabWidget(central);
    dayTable_ = new QTableWidget(tabs_);
    betTable_ = new QTableWidget(tabs_);
    chart_ = new QChartView(tabs_);
    chart_->setRenderHint(QPainter::Antialiasing);
    for (QTableWidget* t : {dayTable_, betTable_}) {
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->verticalHeader()->setVisible(false);
    }
    tabs_->addTab(dayTable_, "日別");
    tabs_->addTab(betTable_, "買目");
    tabs_->addTab(chart_, "収支グラフ");
    layout->addWidget(tabs_, 1);
    setCentralWidget(central);
    // `statusBar()` creates the bar now, so it is already in the layout when `Play` first writes
    // to it.
    statusBar();
    fillTable(dayTable_, replay::ReplayForm::DayHeadings(), {});
    fillTable(betTable_, replay::ReplayForm::BetHeadings(), {});
    desktop::SizeWindow(*this, kWidth, kHeight);
}

ReplayWindow::~ReplayWindow() = default;

QString ReplayWindow::Summary() const {
    return summary_->text();
}

void ReplayWindow::ChooseBetFile() {
    const QString path =
        openFile("BETファイル", q(form_.BetFolder()), "BETファイル (*.bet);;CSVファイル (*.csv)");
    // A cancelled dialog returns an empty path and leaves the field's text as it was.
    if (!path.isEmpty()) betFile_->setText(path);
}

void ReplayWindow::Play() {
    form_.BetFile = betFile_->text().trimmed().toStdString();
    form_.Days = days_->text().trimmed().toStdString();
    play_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Between days the programs' clock is their own again: the window is
    // drawn and the main window's timers run.
    const bool ok = form_.Play([this](const std::string& date) {
        statusBar()->showMessage(q(date + " を再生中"));
        // Only non-input events are handled, so the window repaints and timers fire, but clicks
        // and keys wait until the replay ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QApplication::restoreOverrideCursor();
    play_->setEnabled(true);
    // On failure the status bar shows the form's problem and the summary is blanked; the tables
    // and chart are redrawn either way.
    statusBar()->showMessage(q(ok ? std::string() : form_.Problem()));
    summary_->setText(ok ? q(form_.Summary()) : QString());
    fillTable(dayTable_, replay::ReplayForm::DayHeadings(), form_.DayRows());
    fillTable(betTable_, replay::ReplayForm::BetHeadings(), form_.BetRows());
    // `setChart` hands the previous chart back without deleting it, so it is kept here and deleted
    // once the new chart is in place.
    QChart* old = chart_->chart();
    chart_->setChart(charts::PnlChart(form_.Result()));
    delete old;
}

void ReplayWindow::fillTable(QTableWidget* table, const std::vector<std::string>& headings,
                             const std::vector<std::vector<std::string>>& rows) {
    // `clear` drops the items and header labels but not the counts, which are set again just
    // below.
    table->clear();
    table->setColumnCount(static_cast<int>(headings.size()));
    table->setRowCount(static_cast<int>(rows.size()));
    QStringList labels;
    for (const std::string& h : headings) labels << q(h);
    table->setHorizontalHeaderLabels(labels);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(q(rows[r][c]));
            // Figures right-aligned, texts left.
            const bool figure =
                !rows[r][c].empty() &&
                (std::isdigit(static_cast<unsigned char>(rows[r][c][0])) || rows[r][c][0] == '-') &&
                c > 0;
            item->setTextAlignment(Qt::AlignVCenter | (figure ? Qt::AlignRight : Qt::AlignLeft));
            table->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    desktop::FitColumns(*table, std::vector<int>(headings.size(), 600));
}

void ShowReplayWindow(QWidget& mainWindow, const 設定::Settings& settings,
                      const std::string& programFolder) {
    // Only direct children are searched, and a closed window has deleted itself, so after closing
    // this builds a fresh one.
    auto* window = mainWindow.findChild<ReplayWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new ReplayWindow(settings, programFolder, &mainWindow);
        // The flag makes this child a separate top-level window while the main window still owns
        // it.
        window->setWindowFlag(Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // `showNormal` also restores a minimised window before it is raised and focused.
    window->showNormal();
    window->raise();
    window->activateWindow();
}

}  // namespace replay_ui
