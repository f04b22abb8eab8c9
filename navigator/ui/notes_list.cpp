/*
 * Makes a list that stays hidden while empty: MakeNotesList caps its height and hides it, and
 * ShowNotes replaces its items and shows it only when there is at least one note.
 */
#include "navigator/ui/notes_list.h"

#include "desktop/sizing.h"

namespace navigator {

QListWidget* MakeNotesList(QWidget* parent, const QString& objectName) {
    auto* list = new QListWidget(parent);
    list->setObjectName(objectName);
    list->setMaximumHeight(desktop::SizeToPixels(*list, 900));
    list->hide();
    return list;
}

void ShowNotes(QListWidget& list, const std::vector<std::string>& notes) {
    list.clear();
    for (const std::string& n : notes) list.addItem(QString::fromStdString(n));
    list.setVisible(!notes.empty());
}

}  // namespace navigator
