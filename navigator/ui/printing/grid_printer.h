#pragma once
// Printing on Qt: the picture of a whole table rendered from its model
// (every row and column, with the cells' background, alignment and font),
// and printing a table or a text on a QPrinter with the printing choices.
// Every window that prints goes through here.
#include <QAbstractItemModel>
#include <QFont>
#include <QImage>
#include <QPrinter>
#include <QString>
#include <string>
#include <vector>

#include "navigator/printing/print_layout.h"

class QPainter;

namespace 印刷 {

// The font of printing ("ＭＳ ゴシック", with the Japanese fonts of this
// system after it).
QFont PrintFont(double points = 10);

// A table as a picture, measured in pixels of 1/96 inch (15 twips).
class GridPicture {
  public:
    explicit GridPicture(const QAbstractItemModel& model, QFont font = PrintFont());

    double Width() const { return left_.empty() ? 0 : left_.back(); }
    double Height() const;
    Size SizeTwips() const { return {Width() * 15, Height() * 15}; }
    // Heading row first, then every row, in twips.
    std::vector<double> RowHeightsTwips() const;
    int Rows() const { return static_cast<int>(heights_.size()) - 1; }

    // Paints the heading and rows first..last (from 1; 0,0: the heading
    // alone) with the top-left corner at the painter's origin, in pixels.
    void Paint(QPainter& p, int first, int last) const;
    // The whole table as an image (the preview's picture).
    QImage Image() const;

  private:
    const QAbstractItemModel& model_;
    QFont font_;
    std::vector<double> left_;     // x of each column's left edge, and the right edge
    std::vector<double> heights_;  // heading, then rows
};

struct PrintResult {
    bool ok = true;
    int pages = 0;
    int errorNumber = 0;
    std::string error;  // "Print Err " + number + " " + description
};

// Sets what the printer takes of the choices: high resolution, colour
// mode, orientation and paper (a value it does not know is left alone).
void ApplyChoices(QPrinter& printer, const PrintChoices& choices);

// Prints the whole table with the title below it on each page, laid out
// by `LayOut` on the printer's printable page (one print job).
PrintResult PrintGrid(QPrinter& printer, const QAbstractItemModel& model, const QString& title,
                      const PrintChoices& choices);
// Prints an image the same way (one picture, no rows).
PrintResult PrintImage(QPrinter& printer, const QImage& image, const QString& title,
                       const PrintChoices& choices);
// Prints a text, line by line, over as many pages as it needs, from the
// margins on (one print job).
PrintResult PrintText(QPrinter& printer, const QString& text, const PrintChoices& choices);

}  // namespace 印刷
