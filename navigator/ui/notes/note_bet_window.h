#pragma once
// The note-bet window "ノートベット" (frmNote): the frame "買目の作成と編集"
// with the day list, the open, clear and save-as-new buttons, the file kind,
// "上書保存", "プリント", the log year, the log-file and receipt lists,
// "履歴保存" and "閉じる"; the text box below it, what could not be read,
// and the status bar. The rules are accounting::NoteBet; the window shows
// its state and forwards every command to it.
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "navigator/accounting/note_bet.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace notes_ui {

class NoteBetWindow : public QMainWindow {
    Q_OBJECT
  public:
    // `settings` and `schedule` are the program's and outlive the window.
    NoteBetWindow(設定::Settings& settings, const schedule::MeetingSchedule& schedule,
                  std::string programFolder, QWidget* parent = nullptr);
    ~NoteBetWindow() override;

    // Message boxes, the open dialog and the printer dialog; tests replace
    // them.
    struct Dialogs {
        std::function<void(const QString& text)> error;
        std::function<void(const QString& text)> warning;
        // Title, start folder, filters ("a;;b"); "" when cancelled.
        std::function<QString(const QString& title, const QString& folder, const QString& filters)>
            openFile;
        // The printer the user chose (copies, pages), none when cancelled.
        std::function<std::unique_ptr<QPrinter>()> choosePrinter;
    } dialogs;

    accounting::NoteBet& Logic() { return logic_; }

    // The controls, for tests and pictures.
    QComboBox* DayList() const { return days_; }
    QComboBox* LogFiles() const { return logFiles_; }
    QComboBox* Receipts() const { return receipts_; }
    QSpinBox* LogYear() const { return year_; }
    QPlainTextEdit* TextBox() const { return text_; }
    QListWidget* NotesList() const { return notes_; }
    QRadioButton* KindButton(int kind) const { return kind == 1 ? csv_ : bet_; }
    // "開く", "クリア", "新規保存" (the picture buttons' tooltips) or a
    // button's caption.
    QAbstractButton* Button(const QString& tipOrText) const;
    QString Panel(int number) const;

    // The commands as the buttons run them.
    void OpenFile();
    void Clear();
    void SaveAsNew();
    void Overwrite();
    void Print();
    void SaveReport();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* buildFrame();
    // The text box's text into the rules before a command, and everything
    // the rules hold back onto the window after it.
    void takeText();
    void refresh();
    void fillCombo(QComboBox* box, const std::vector<std::string>& items, int index);
    void tell(const std::string& error);
    // A command of the rules on the text as it is, its error told.
    void run(std::string (accounting::NoteBet::*command)());

    accounting::NoteBet logic_;
    QComboBox* days_ = nullptr;
    QComboBox* logFiles_ = nullptr;
    QComboBox* receipts_ = nullptr;
    QSpinBox* year_ = nullptr;
    QRadioButton* bet_ = nullptr;
    QRadioButton* csv_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QListWidget* notes_ = nullptr;
    QLabel* panel1_ = nullptr;
    QLabel* panel2_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace notes_ui
