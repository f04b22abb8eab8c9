#pragma once
// Tessaro's main window frmMain: the seven toolbars with the reservation and
// lead-time lists, the menus, the meeting and race lists, the place of the
// bet panel, the deposit panel, the bet list and the status bar with its
// seven panels. It shows what MainCommands and the window rules give,
// forwards its commands to them, to the sign-in and the archive, and asks
// the user through `dialogs` (tests replace them).
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "navigator/main/main_commands.h"
#include "navigator/main/startup.h"
#include "navigator/main/window_rules.h"
#include "shared/race/clock.h"
#include "webclient/signin/login.h"

class QAction;
class QDialog;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace web {
class PageDriver;
}
namespace race_ui {
class frmDen;
}
namespace notes_ui {
class NoteBetWindow;
}
namespace payouts_ui {
class PayoutListWindow;
}
namespace automation {
class KaimeSend;
}

namespace navigator {

class BetListModel;
class BetListView;
class BetPanel;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // Start-up steps 2 to 9 on the program folder: version, settings,
    // folders, page wait, status bar, position, lists and the bet list. The
    // page driver is the program's (its browser window holds the session).
    MainWindow(const std::string& programFolder, web::PageDriver& driver,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up steps 10 to 12, once the caller has set `dialogs` and
    // `later`: the meeting lists, the window shown, the bet-file watcher,
    // the year-folder question, the post-time board; then what could not be
    // read is told.
    void Start();

    // Message boxes and the file-choice dialog; tests replace them.
    struct Dialogs {
        std::function<bool(const QString& text)> question;  // Yes / No
        std::function<void(const QString& text)> error;
        std::function<void(const QString& text)> warning;
        std::function<void(const QString& text)> information;
        // The open dialog: title, start folder, filters ("a;;b"); "" when
        // cancelled.
        std::function<QString(const QString& title, const QString& folder, const QString& filters)>
            openFile;
        // What a bet file left out, as a list the user can read.
        std::function<void(const std::string& summary, const std::vector<FileNoteRow>& rows)>
            fileNotes;
        // Runs a modal dialog of the window ("投票設定", "初期設定").
        std::function<void(QDialog& dialog)> run;
    } dialogs;

    // The parts of the navigator whose windows and runs come with later
    // versions: the automatic sending and reservation, the bet-file
    // watcher, the post-time board. An empty entry tells the user that the
    // part is not there yet; none does nothing silently.
    struct Later {
        std::function<void(int mode)> send;     // "実行(&R)", toolbars 5 and 6
        std::function<void(int item)> reserve;  // "予約(&T)" 0..2
        std::function<void()> cancelReserve;    // "予約取消"
        std::function<void(clock_::TimePoint lastSeen)> startBetFileWatcher;
        // Shows the post-time board ("発走時刻"; at start-up it goes to the
        // task bar again after half a second).
        std::function<void(bool atStart)> postTimeBoard;
        // Closing: the send tick, the reservation countdown, the watcher.
        std::function<void()> stopTimers;
    } later;

    MainCommands& Commands() { return *commands_; }
    web::PageDriver& Driver() { return driver_; }
    // The reservation date, hour and minute as chosen ("" for an unset list).
    struct ReservationTexts {
        std::string date, hour, minute;
    };
    ReservationTexts Reservation() const;
    // The meeting schedule was reloaded: the date panel and the meeting lists
    // are shown again.
    void ShowMeetings();
    TessaroData& Data() { return data_; }
    bets::BetList& List() { return commands_->List(); }
    BetListModel& Model() { return *model_; }
    BetListView& View() { return *view_; }
    BetPanel& Panel() { return *panel_; }
    ログイン::Client& Client() { return *client_; }
    // The submission of the bet list on the service (the sending calls it).
    automation::KaimeSend& Submission() { return *send_; }

    // Status-bar panel 1..7.
    QString Panel(int number) const;
    void SetPanel(int number, const std::string& text);

    // Runs a command of the menus and toolbars (the actions call this).
    void Run(Command command, int argument);
    // The list changed outside the window's own commands (the bet panel):
    // shown again with its total.
    void ListChanged();

    // Bet_Open and Bet_Save as the toolbar and the file menu run them.
    void OpenBets(int kind, int mode);
    void SaveBets();

  Q_SIGNALS:
    // The window was closed: the program ends.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildWindow();
    void buildMenus();
    void buildToolbars();
    QWidget* buildMeetingLists();
    QWidget* buildPanel();
    QWidget* buildDepositPanel();
    void buildStatusBar();
    void placeWindow();
    void showDepositRows();
    void fillMeetingList();
    void fillRaceList(int meeting);
    void showDeposits();
    void refreshList();
    QAction* actionFor(const Item& item, QMenu* menu);
    void fillMenu(QMenu* menu, const std::vector<Item>& items);

    // Commands.
    void editItem(int item);
    void conditions();
    void settingsDialog();
    void readMeetings();
    void archive(Command command, int argument);
    void notYet(const std::string& what);
    void help();
    void openNotes(int which);
    void openSettingsFile();
    void information();
    void netBank(int kind);
    void afterMeetingsRead();
    void raceWindow();
    オッズ保存::Context archiveContext();
    std::string programFileTime() const;

    TessaroData data_;
    web::PageDriver& driver_;
    std::unique_ptr<MainCommands> commands_;
    std::unique_ptr<ログイン::Client> client_;
    std::unique_ptr<automation::KaimeSend> send_;
    std::unique_ptr<BetListModel> model_;
    bool started_ = false;

    // Controls.
    BetListView* view_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QListWidget *meetingList_ = nullptr, *raceList_ = nullptr;
    QLabel* noMeetings_ = nullptr;
    QComboBox *reserveDate_ = nullptr, *reserveHour_ = nullptr, *reserveMinute_ = nullptr,
              *leadTime_ = nullptr;
    QListWidget* accountList_ = nullptr;
    std::array<QPushButton*, kAccounts> depositButtons_{};
    std::array<QPushButton*, kAccounts> listButtons_{};
    std::array<QLineEdit*, kAccounts> amounts_{};
    BetPanel* panel_ = nullptr;
    std::array<QLabel*, 7> panels_{};
    QPointer<race_ui::frmDen> raceWindow_;
    QPointer<notes_ui::NoteBetWindow> noteWindow_;
    QPointer<payouts_ui::PayoutListWindow> payoutWindow_;
};

}  // namespace navigator
