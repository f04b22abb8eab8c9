/*
 * Draws a toolbar button's icon at 16, 24, 32 and 48 pixels. Each size is a rounded tile in the
 * toolbar's colour with a darker outline, and the glyph is drawn centred in bold white on top.
 */
#include "navigator/ui/tool_icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace navigator {

QIcon ToolIcon(int bar, const QString& glyph) {
    // One colour per toolbar: files, service, windows, meetings, sending,
    // account sending, information.
    static constexpr std::array<QRgb, 7> kColours = {0x2e6db4, 0x2e8b57, 0x8e44ad, 0xc0782a,
                                                     0xc0392b, 0xb03a6e, 0x5d6d7e};
    // The bar number wraps over the seven colours, so bar 9 gets the colour of bar 2.
    const QColor colour(kColours[static_cast<size_t>(bar) % kColours.size()]);
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        // m is one pixel per 16 of size. At 32 pixels the tile is inset by 2, has a corner radius
        // of 6.4 and a 2-pixel outline.
        const qreal m = size / 16.0;
        tile.addRoundedRect(QRectF(m, m, size - 2 * m, size - 2 * m), size / 5.0, size / 5.0);
        p.fillPath(tile, colour);
        p.setPen(QPen(colour.darker(140), m));
        p.drawPath(tile);
        QFont f;
        f.setBold(true);
        // A glyph of more than one character is drawn smaller so that it fits. At 48 pixels a
        // single character is 29 pixels high and a longer glyph 20.
        f.setPixelSize(static_cast<int>(size * (glyph.size() > 1 ? 0.42 : 0.62)));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace navigator
