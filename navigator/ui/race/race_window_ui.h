#pragma once
// The race window "オッズビュア" (frmDen): the file and race choosers, the
// two tab sets with every grid, the layout menus, the pop-up menus and the
// status bar. It draws the state of `race_window::RaceWindow` and forwards
// every command to it; the rules are there.
#include <QImage>
#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "navigator/analysis/race_window.h"
#include "navigator/analysis/staff_entries.h"
#include "navigator/bets/bet_list.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTreeWidget;

namespace race_ui {

class OddsChartTab;
class RaceGridModel;

class frmDen : public QMainWindow {
    Q_OBJECT
  public:
    using AddBets = std::function<void(std::vector<bets::BetRow>)>;

    // `settings` and `schedule` are the program's (the window writes its
    // place, layouts and tick back into `settings` and the settings file
    // of `programFolder` on closing); `addBets` takes the rows of "買目の
    // 追加" into the main window's bet list, `listCount` tells how many rows
    // that list holds (none: 0). `lookups` answers the staff and watched-
    // horse commands (none: the window's own over the program folder's
    // year files and "MyHouse.txt"). The window opens at once on
    // the day's meetings; show() it.
    frmDen(設定::Settings& settings, const schedule::MeetingSchedule& schedule,
           std::string programFolder, AddBets addBets, QWidget* parent = nullptr,
           std::function<int()> listCount = {}, race_window::RaceLookups* lookups = nullptr);
    ~frmDen() override;

    // Message boxes; tests replace them.
    struct Dialogs {
        std::function<bool(const QString& text)> question;  // Yes / No
        std::function<void(const QString& text)> error;
        std::function<void(const QString& text)> information;
    } dialogs;
    // "開催要項取得": signs in (reading the meeting information); the menu
    // item is disabled without it. True when the schedule was read anew.
    void SetSignIn(std::function<bool()> signIn);
    // The print preview of a grid's picture with its title; without one the
    // picture goes to the print preview window "プリント".
    void SetPreview(std::function<void(const QImage&, const QString&)> preview);

    race_window::RaceWindow& Logic() { return *logic_; }
    // Redraws everything from the logic's state.
    void Refresh();

    // The widgets, for tests and the screenshots.
    QTableView* View(race_window::GridId id) const;
    QTabWidget* RightTabs() const { return right_; }
    QTabWidget* LeftTabs() const { return left_; }
    OddsChartTab* ChartTab() const { return chart_; }
    QComboBox* MeetingChooser() const { return meeting_; }
    QComboBox* RaceChooser() const { return race_; }
    QComboBox* HourChooser() const { return hour_; }
    QComboBox* MinuteChooser() const { return minute_; }
    QComboBox* AxisChooser(bool trifecta) const { return trifecta ? tan3Axis_ : fukAxis_; }
    QCheckBox* TimeTick() const { return timeTick_; }
    QListWidget* TableList() const { return tableList_; }
    QPushButton* Button(const QString& tooltipOrText) const;
    QMenu* LayoutMenu(int kind) const;
    QTreeWidget* ArchiveList() const { return archives_; }
    QString Panel(int number) const;
    // A grid's picture: every row and column.
    QImage Picture(race_window::GridId id) const;
    // Pictures of every tab of both tab sets, written as PNG files into a
    // folder ("race-right-01-出馬表.png" ...); the files written.
    QStringList Screenshots(const QString& folder);

    // The mouse on a grid cell (the grid's row and column; row 0 the
    // heading row), as the views report it.
    void CellClicked(race_window::GridId id, int row, int column, bool right);
    void CellDoubleClicked(race_window::GridId id, int row, int column);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QTableView* addView(race_window::GridId id, bool headingRow = false);
    QWidget* fileFrame();
    QWidget* raceFrame();
    QWidget* leftTabs();
    QWidget* rightTabs();
    void buildMenus();
    void popup(race_window::Popup which);
    void addBets();
    void preview();
    void refreshChooser(QComboBox* box, const std::vector<std::string>& items, int index,
                        bool enabled = true);
    void refreshArchives();
    void refreshWatch();
    // Sizes the cells of the grids in sight that changed since they were
    // last sized.
    void fitViews();
    // Runs a command of the logic and redraws.
    void run(const std::function<void()>& command);

    // Declared before the logic, which uses them until it goes.
    std::unique_ptr<スタッフ::Progress> staffProgress_;
    std::unique_ptr<race_window::RaceLookups> ownLookups_;
    std::unique_ptr<race_window::RaceWindow> logic_;
    AddBets addBets_;
    std::function<int()> listCount_;
    std::function<bool()> signIn_;
    std::function<void(const QImage&, const QString&)> preview_;
    std::string programFolder_;

    std::map<race_window::GridId, QTableView*> views_;
    std::map<race_window::GridId, RaceGridModel*> models_;
    std::set<race_window::GridId> unfitted_;
    QTabWidget* left_ = nullptr;
    QTabWidget* right_ = nullptr;
    OddsChartTab* chart_ = nullptr;
    QSpinBox* year_ = nullptr;
    QComboBox* month_ = nullptr;
    QComboBox* day_ = nullptr;
    QComboBox* venue_ = nullptr;
    QRadioButton* byDate_ = nullptr;
    QRadioButton* byVenue_ = nullptr;
    QCheckBox* oldData_ = nullptr;
    QListWidget* tableList_ = nullptr;
    QComboBox* meeting_ = nullptr;
    QComboBox* race_ = nullptr;
    QComboBox* hour_ = nullptr;
    QComboBox* minute_ = nullptr;
    QComboBox* fukAxis_ = nullptr;
    QComboBox* tan3Axis_ = nullptr;
    QCheckBox* timeTick_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTreeWidget* archives_ = nullptr;
    QTreeWidget* watch_ = nullptr;
    QLabel* watchIndex_ = nullptr;
    QLineEdit* watchName_ = nullptr;
    QLineEdit* watchComment_ = nullptr;
    QLabel* dataYear_ = nullptr;
    QPushButton* makeData_ = nullptr;
    std::vector<QPushButton*> buttons_;
    std::array<QMenu*, 7> layoutMenus_{};
    QMenu* racePopup_ = nullptr;
    QMenu* watchPopup_ = nullptr;
    QAction* signInAction_ = nullptr;
    std::array<QLabel*, 8> panels_{};
    bool refreshing_ = false;
};

}  // namespace race_ui
