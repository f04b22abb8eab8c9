#pragma once
// The replay window "リプレイ": the bet file and the days chosen, the replay
// run on the recorded days of the odds folder with the program's settings,
// and its report: the totals, a table of the days, a table of every row and
// the chart of the cumulative profit and loss. The rules are
// replay::ReplayForm's.
#include <QMainWindow>
#include <functional>
#include <memory>

#include "navigator/replay/replay_form.h"

class QChartView;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace replay_ui {

class ReplayWindow : public QMainWindow {
    Q_OBJECT
  public:
    // The settings are the program's and outlive the window.
    ReplayWindow(const 設定::Settings& settings, std::string programFolder,
                 QWidget* parent = nullptr);
    ~ReplayWindow() override;

    // The open dialog (title, start folder, filters): "" when cancelled;
    // tests replace it.
    std::function<QString(const QString&, const QString&, const QString&)> openFile;

    // "参照": chooses the bet file.
    void ChooseBetFile();
    // "実行": plays the days and shows the report.
    void Play();

    replay::ReplayForm& Form() { return form_; }
    QLineEdit* BetFileField() const { return betFile_; }
    QLineEdit* DaysField() const { return days_; }
    QTableWidget* DayTable() const { return dayTable_; }
    QTableWidget* BetTable() const { return betTable_; }
    QChartView* Chart() const { return chart_; }
    QTabWidget* Tabs() const { return tabs_; }
    QString Summary() const;

  private:
    void fillTable(QTableWidget* table, const std::vector<std::string>& headings,
                   const std::vector<std::vector<std::string>>& rows);

    replay::ReplayForm form_;
    QLineEdit* betFile_ = nullptr;
    QLineEdit* days_ = nullptr;
    QPushButton* play_ = nullptr;
    QLabel* summary_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableWidget* dayTable_ = nullptr;
    QTableWidget* betTable_ = nullptr;
    QChartView* chart_ = nullptr;
};

// Opens the main window's replay window (one of it), in front.
void ShowReplayWindow(QWidget& mainWindow, const 設定::Settings& settings,
                      const std::string& programFolder);

}  // namespace replay_ui
