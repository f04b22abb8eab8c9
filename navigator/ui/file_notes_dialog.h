#pragma once
// The list of what a bet file left out: one row per line that was passed
// over or read in part, with its line number, how it was taken, the reason
// and the line as written, under a heading that says what was added. The
// user reads it and closes it; nothing of the file is lost from view.
#include <QDialog>
#include <vector>

#include "navigator/main/main_commands.h"

class QLabel;
class QTableWidget;

namespace navigator {

class FileNotesDialog : public QDialog {
    Q_OBJECT
  public:
    FileNotesDialog(const std::string& summary, const std::vector<FileNoteRow>& rows,
                    QWidget* parent = nullptr);

    QLabel* Summary() const { return summary_; }
    QTableWidget* Table() const { return table_; }

  private:
    QLabel* summary_;
    QTableWidget* table_;
};

}  // namespace navigator
