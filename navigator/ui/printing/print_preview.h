#pragma once
// The print preview window "プリント": the picture of a table (or an image)
// at its own size, the printing choices in its menus and status panels,
// "実行(&P)" with "印刷" and "印刷詳細設定", and "閉じる(&X)". The choices
// are read from "[Printer]" when it opens and stored when it closes.
//
// A window prints through it with:
//     auto* w = new 印刷::PrintPreviewWindow(iniPath);
//     w->SetGrid(model);          // copied: every row and column
//     w->SetTitle(title);         // status panel 7 and the printed title
//     w->show();
#include <QImage>
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "navigator/printing/print_layout.h"
#include "navigator/ui/printing/grid_printer.h"

class QAbstractItemModel;
class QAction;
class QLabel;
class QPrinter;
class QStandardItemModel;

namespace 印刷 {

// A copy of every row and column of a model with the roles printing uses.
std::unique_ptr<QStandardItemModel> SnapshotModel(const QAbstractItemModel& model);

class PrintPreviewWindow : public QMainWindow {
  public:
    explicit PrintPreviewWindow(std::string iniPath, QWidget* parent = nullptr);
    ~PrintPreviewWindow() override;

    void SetGrid(const QAbstractItemModel& model);
    void SetImage(const QImage& image);
    void SetTitle(const QString& title);
    QString Title() const { return title_; }

    const PrintChoices& Choices() const { return choices_; }
    QString PanelText(int panel) const;  // 1..7
    // The menu item of a choice at a menu position (nullptr: a separator).
    QAction* ChoiceAction(Choice c, int position) const;
    QAction* PrintAction() const { return print_; }
    QAction* DialogPrintAction() const { return dialogPrint_; }
    QAction* CloseAction() const { return close_; }

    // "印刷" on the given printer with the choices (the default printer
    // when the command is chosen).
    PrintResult PrintOn(QPrinter& printer);
    // Where "印刷" prints and how a failure is told; tests set them.
    void SetPrinterFactory(std::function<std::unique_ptr<QPrinter>()> make) {
        makePrinter_ = std::move(make);
    }
    void SetWarn(std::function<void(const QString&)> warn) { warn_ = std::move(warn); }

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void choose(Choice c, int position);
    void showChoices();
    void pictureChanged();
    void print();
    void printWithDialog();

    std::string iniPath_;
    PrintChoices choices_;
    QString title_;
    std::unique_ptr<QStandardItemModel> grid_;
    QImage picture_;
    QLabel* pictureBox_ = nullptr;
    std::array<QLabel*, 7> panels_{};
    std::array<std::vector<QAction*>, 6> choiceActions_;
    QAction *print_ = nullptr, *dialogPrint_ = nullptr, *close_ = nullptr;
    std::function<std::unique_ptr<QPrinter>()> makePrinter_;
    std::function<void(const QString&)> warn_;
};

}  // namespace 印刷
