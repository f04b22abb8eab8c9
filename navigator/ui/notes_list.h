#pragma once
// The list under a window's contents that tells what the window could not
// read or judge (a damaged line, a missing file), one line each; hidden
// while all was read.
#include <QListWidget>
#include <string>
#include <vector>

namespace navigator {

QListWidget* MakeNotesList(QWidget* parent, const QString& objectName);
void ShowNotes(QListWidget& list, const std::vector<std::string>& notes);

}  // namespace navigator
