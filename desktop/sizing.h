// One sizing rule for every window of both programs. The windows were laid
// out in twips (1/1440 inch) for a system font of a known size; here those
// measures are minimums and proportions: a size in twips becomes pixels at
// the screen's resolution, grown by how much taller the font actually in use
// is than the font the measures were made for, and a widget that holds text
// is never smaller than that text. Positions on the screen stay plain twips.
#pragma once

#include <QLabel>
#include <QSize>
#include <vector>

class QTableView;
class QWidget;

namespace desktop {

// The line height in pixels (at 96 dpi) of the font the twip measures were
// made for; a font with taller lines scales every size by the ratio.
inline constexpr double kReferenceLineHeight = 12.0;

// A screen position in twips as pixels and back (resolution only).
int PositionToPixels(const QWidget& widget, int twips);
int PositionToTwips(const QWidget& widget, int pixels);

// A size in twips as pixels for the widget's font and screen (never smaller
// than the plain resolution would give).
int SizeToPixels(const QWidget& widget, int twips);
QSize SizeToPixels(const QWidget& widget, int widthTwips, int heightTwips);

// Sizes a top-level window: its twip size, grown to what its contents need.
void SizeWindow(QWidget& window, int widthTwips, int heightTwips);

// Widens a window whose status bar panels need more room than it has (the
// panels' texts grow after the window was sized). Windows without a status
// bar are left alone.
void FitStatusBar(QWidget& window);

// A status bar panel: at least its twip width, wider whenever its text needs
// it (it follows every setText).
class StatusPanel : public QLabel {
    Q_OBJECT
  public:
    explicit StatusPanel(int widthTwips, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    int widthTwips_;
};

// Sizes a grid without scroll bars to show every row and column whole: each
// row and column as large as its contents need, at least the given minimums
// in twips (0 for none); the grid's own size then fits them exactly.
void FitGrid(QTableView& grid, int minRowTwips = 0, int minColumnTwips = 0);

// Sizes the cells of a grid that scrolls: each column at least its width in
// twips (`minColumnTwips[c]`, 0 past its end) and as wide as its widest text
// and heading, every row as tall as the tallest font of the grid needs. Only
// the texts and fonts of the model are measured, so large grids stay quick.
void FitColumns(QTableView& grid, const std::vector<int>& minColumnTwips);

}  // namespace desktop
