#pragma once
// The payout list window "OVAT 払戻" (frmPay): the frame "払い戻しファイル"
// with the year and its arrows, the orderings "日付別" and "馬場別", the list
// button and the file list; the preview button and "閉じる"; the table of
// the chosen payout file. The rules are accounting::PayoutList; the window
// shows its state, forwards the commands and hands the table to the print
// preview.
#include <QMainWindow>
#include <QPointer>
#include <string>

#include "navigator/accounting/payout_list.h"
#include "navigator/ui/printing/print_preview.h"

class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QToolButton;

namespace race_ui {
class RaceGridModel;
}

namespace payouts_ui {

class PayoutListWindow : public QMainWindow {
    Q_OBJECT
  public:
    // `settings` is the program's and outlives the window.
    PayoutListWindow(設定::Settings& settings, std::string programFolder,
                     QWidget* parent = nullptr);
    ~PayoutListWindow() override;

    accounting::PayoutList& Logic() { return logic_; }

    // The controls, for tests and pictures.
    QSpinBox* Year() const { return year_; }
    QRadioButton* ByDate() const { return byDate_; }
    QRadioButton* ByVenue() const { return byVenue_; }
    QToolButton* ListButton() const { return list_; }
    QToolButton* PreviewButton() const { return previewButton_; }
    QComboBox* Files() const { return files_; }
    QTableView* Grid() const { return grid_; }
    QListWidget* NotesList() const { return notes_; }
    // The preview opened last (none when closed).
    印刷::PrintPreviewWindow* Preview() const { return preview_; }

    // "プレビュー": the table and the chosen entry's title to the print
    // preview.
    void ShowPreview();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* buildFrame();
    void refresh();
    void fitColumns();

    accounting::PayoutList logic_;
    std::string iniPath_;
    QSpinBox* year_ = nullptr;
    QRadioButton* byDate_ = nullptr;
    QRadioButton* byVenue_ = nullptr;
    QToolButton* list_ = nullptr;
    QToolButton* previewButton_ = nullptr;
    QComboBox* files_ = nullptr;
    QTableView* grid_ = nullptr;
    QListWidget* notes_ = nullptr;
    race_ui::RaceGridModel* model_ = nullptr;
    QPointer<印刷::PrintPreviewWindow> preview_;
};

}  // namespace payouts_ui
