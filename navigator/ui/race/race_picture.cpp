/*
 * RenderGrid draws every row and column of a grid into an RGB image, whatever a view would show.
 * Rows are a fixed 20 pixels high, and each column is its twips width converted by Pixels, at
 * least 8 pixels. Each cell gets its background, a grey border, and its text in the colour, font
 * size and alignment rules that RaceGridModel uses for the screen.
 */
#include "navigator/ui/race/race_picture.h"

#include <QFont>
#include <QPainter>

#include "navigator/ui/race/race_grid_model.h"

namespace race_ui {

QImage RenderGrid(const grid::Grid& g) {
    constexpr int kRowHeight = 20;
    std::vector<int> widths;
    // Widths and heights start one pixel over the sum of the cells, because each drawRect with a
    // one-pixel pen reaches one pixel past its box. Without that spare pixel, the last column's
    // right edge and the last row's bottom edge would fall outside the image.
    int width = 1;
    for (const grid::Column& c : g.Columns()) {
        // For example, a 1500-twip column becomes 100 pixels. A zero or very narrow width still
        // gets 8 pixels, so the column stays visible.
        widths.push_back(std::max(Pixels(c.Width), 8));
        width += widths.back();
    }
    const int height = g.Rows() * kRowHeight + 1;
    // An empty grid still gives a 1x1 image rather than a null QImage.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font = GridFont(grid::kPoints);
    // The grid's row 0 is drawn as an ordinary row here, since a picture has no separate header.
    for (int r = 0; r < g.Rows(); ++r) {
        int x = 0;
        for (int c = 0; c < g.ColumnCount(); ++c) {
            const grid::Cell& cell = g.At(r, c);
            const QRect box(x, r * kRowHeight, widths[static_cast<size_t>(c)], kRowHeight);
            if (cell.Back)
                p.fillRect(box, ToQColor(*cell.Back));
            else if (r == 0)
                p.fillRect(box, QColor(224, 224, 224));
            // The border is drawn after the fill so that the fill does not cover it.
            p.setPen(QColor(160, 160, 160));
            p.drawRect(box);
            p.setPen(cell.Fore ? ToQColor(*cell.Fore) : QColor(Qt::black));
            font.setPointSizeF(cell.Points ? *cell.Points
                                           : r == 0 ? grid::kHeadingPoints : grid::kPoints);
            p.setFont(font);
            Qt::Alignment a = Qt::AlignCenter;
            // Row 0 stays centred whatever the column's alignment, as in RaceGridModel::data.
            if (r > 0 && g.Columns()[static_cast<size_t>(c)].Alignment == grid::Align::Left)
                a = Qt::AlignLeft | Qt::AlignVCenter;
            if (r > 0 && g.Columns()[static_cast<size_t>(c)].Alignment == grid::Align::Right)
                a = Qt::AlignRight | Qt::AlignVCenter;
            // The text box is inset by 2 pixels on each side, so left- and right-aligned text does
            // not touch the borders.
            p.drawText(box.adjusted(2, 0, -2, 0), static_cast<int>(a), QString::fromStdString(cell.Text));
            x += widths[static_cast<size_t>(c)];
        }
    }
    return image;
}

}  // namespace race_ui
