/*
 * Shows a wrapped summary label above a read-only, row-selecting table with one row per
 * FileNoteRow, and a single OK button that accepts the dialog.
 */
#include "navigator/ui/file_notes_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace navigator {

FileNotesDialog::FileNotesDialog(const std::string& summary, const std::vector<FileNoteRow>& rows,
                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("fileNotesDialog"));
    setWindowTitle(QStringLiteral("BETファイルの読込結果"));
    auto* layout = new QVBoxLayout(this);
    summary_ = new QLabel(QString::fromStdString(summary));
    summary_->setObjectName(QStringLiteral("fileNotesSummary"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    // The table is sized to rows.size() up front, so every setItem below lands in an existing row.
    // An empty vector gives only the header.
    table_ = new QTableWidget(static_cast<int>(rows.size()), 4);
    table_->setObjectName(QStringLiteral("fileNotesTable"));
    table_->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("扱い"),
                                       QStringLiteral("理由"), QStringLiteral("内容")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    for (size_t i = 0; i < rows.size(); ++i) {
        const FileNoteRow& r = rows[i];
        const int row = static_cast<int>(i);
        // The cell order must match the header labels: line, handling, reason, text.
        const std::string* cells[] = {&r.line, &r.handling, &r.reason, &r.text};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(*cells[c]));
            // The tooltip repeats the cell text so that a value cut off by the column width can
            // still be read in full.
            item->setToolTip(item->text());
            // Only the line-number column is right-aligned.
            if (c == 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(row, c, item);
        }
    }
    // Columns are sized to their contents first, then the last column, the text as written,
    // stretches to fill the width.
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(820, 420);
}

}  // namespace navigator
