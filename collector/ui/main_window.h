#pragma once
// Quorin's main window: start and end times, the interval and before-post
// lists, the tab of the information kinds and race lists, the tab of the
// paddock grid, the status bar, the menus and the one-second timer. It shows
// the settings, the schedule and the paddock table, forwards its commands to
// the sign-in, the collection run and the archive, and leaves every decision
// to the logic of collector/main/.
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collector/main/archive_commands.h"
#include "collector/main/collection_run.h"
#include "collector/main/main_loop.h"
#include "collector/main/startup.h"
#include "collector/run/acquisition.h"
#include "collector/schedule/paddock.h"
#include "shared/archive/archive.h"
#include "webclient/signin/login.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTabWidget;

namespace web {
class PageDriver;
}

namespace collector {

class PaddockGrid;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // Reads the settings, the schedule and the venue table of the program
    // folder and builds the window (start-up steps 3 to 6). The page driver
    // is the program's (its browser window holds the session).
    MainWindow(const std::string& programFolder, web::PageDriver& driver,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // The collection run. Without one the run commands say so in panel 3.
    void SetRunner(std::unique_ptr<CollectionRunner> runner);
    // The window's collection run, built with the window on its page driver,
    // sign-in, settings, venue table and stop flag (the program's runner runs
    // it). It also fetches the missing race cards after the meeting
    // information was read, whichever command read it.
    Acquisition& Collection() { return *acquisition_; }
    // What the odds archive works on now: the folders, the schedule, and
    // panel 3 and the message boxes to talk to the user.
    オッズ保存::Context ArchiveContext();
    // The odds archive: menu items without an entry stay disabled; the
    // start-up check runs at once when there is one.
    void SetArchive(ArchiveCommands commands);

    // Message boxes; tests replace them.
    struct Dialogs {
        std::function<bool(const QString& text)> question;  // Yes / No
        std::function<void(const QString& text)> error;
        std::function<void(const QString& text)> information;
    } dialogs;

    // One tick of the one-second timer.
    void Tick();
    bool TimerActive() const { return timer_.isActive(); }
    // True while a run or a sign-in of the window is under way.
    bool Busy() const { return busy_ > 0; }

    QString Panel(int number) const;
    QuorinData& Data() { return data_; }
    ログイン::Client& Client() { return *client_; }
    PaddockTable& Paddock() { return paddock_; }
    MainLoop& Loop() { return loop_; }
    // Status panel 3 and, for the run, the progress as the run reports it.
    void SetPanel(int number, const std::string& text);
    void Progress(const std::string& text);

  Q_SIGNALS:
    // The window was closed: the program ends.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildWindow();
    void buildMenus();
    QWidget* buildTimes();
    QWidget* buildMainTab();
    QWidget* buildPaddockTab();
    void loadControls();
    void fillMeetingList();
    void fillMeetingChooser(bool keepSelection);
    void showGrid();
    int chosenMeeting() const;
    void syncLoop();
    void setBusy(bool busy);
    // Commands that start runs are off during one; archive items need an entry.
    void refreshCommands();

    // Commands.
    void readMeetings();
    void oneOff(int mode);
    void startTimed(int mode);
    void showState();
    void stop();
    void setBrowserMode(const char* value);
    void onListChanged(QListWidget* list, std::vector<bool>& flags, QListWidgetItem* item);
    void onCountChosen(int index);
    void onGridPressed(int row, int column, bool left);
    void paddockAll(bool everyMeeting, bool select);
    void openHelp();
    void closeHelp();
    void showVersion();
    void afterMeetingsRead();

    // Whether a run may write into the odds folder; asks to create it.
    bool oddsFolderReady(bool askToCreate);
    Choices choices() const;
    bool collect(int mode);
    ログイン::Values account() const;
    std::string programFile(const char* name) const;
    RunWindow runWindow();

    QuorinData data_;
    web::PageDriver& driver_;
    std::unique_ptr<ログイン::Client> client_;
    std::unique_ptr<Acquisition> acquisition_;
    PaddockTable paddock_;
    MainLoop loop_;
    QTimer timer_;
    std::unique_ptr<CollectionRunner> runner_;
    ArchiveCommands archive_;
    int busy_ = 0;
    std::vector<bool> meetingFlags_;
    std::vector<bool> raceFlags_;

    // Controls.
    QComboBox *startHour_ = nullptr, *startMinute_ = nullptr, *endHour_ = nullptr,
              *endMinute_ = nullptr, *interval_ = nullptr, *beforePost_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    std::array<QCheckBox*, 10> kindBoxes_{};
    QCheckBox *latestOnly_ = nullptr, *hideBrowser_ = nullptr, *minimize_ = nullptr;
    QLabel* browserMode_ = nullptr;
    QListWidget *meetingList_ = nullptr, *raceList_ = nullptr;
    QComboBox *meetingChooser_ = nullptr, *countChooser_ = nullptr;
    PaddockGrid* grid_ = nullptr;
    std::array<QLabel*, 4> panels_{};
    std::vector<QPushButton*> runButtons_;
    std::vector<QAction*> runActions_;
    std::vector<std::pair<QAction*, std::function<void()> ArchiveCommands::*>> archiveActions_;
};

}  // namespace collector
