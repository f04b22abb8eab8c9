#pragma once
// The icons of the main window's toolbars, drawn here: a rounded tile in
// the toolbar's colour with the button's sign on it.
#include <QIcon>
#include <QString>

namespace navigator {

// The icon of a button of toolbar `bar` (0..6) showing `glyph`.
QIcon ToolIcon(int bar, const QString& glyph);

}  // namespace navigator
