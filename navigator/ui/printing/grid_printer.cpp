/*
 * Prints item models, images and text on a QPrinter. GridPicture measures every heading and cell
 * once at 96 dpi, keeping column edges and row heights; Paint redraws any run of rows from the
 * model with those measurements, and Image renders all of them. PrintGrid and PrintImage give the
 * size in twips (15 per picture pixel) to LayOut, and printPages places each resulting PagePlan
 * with a translation and scale before writing the title and page count. PrintText flows lines down
 * the pages from the margins. Every failure comes back as a numbered PrintResult rather than
 * stopping the caller.
 */
#include "navigator/ui/printing/grid_printer.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace 印刷 {
namespace {

// Padding in picture pixels on each side of a cell's text: 6 left and right, 3 top and bottom.
constexpr double kPadX = 6, kPadY = 3;

// The model's font keeps its size and weight, but its families are replaced by the base font's, so
// printing stays in the print font.
QFont cellFont(const QAbstractItemModel& m, const QModelIndex& i, const QFont& base) {
    const QVariant f = m.data(i, Qt::FontRole);
    if (!f.isValid()) return base;
    QFont font = f.value<QFont>();
    font.setFamilies(base.families());
    return font;
}

QFont headingFont(const QAbstractItemModel& m, int column, const QFont& base) {
    const QVariant f = m.headerData(column, Qt::Horizontal, Qt::FontRole);
    if (!f.isValid()) return base;
    QFont font = f.value<QFont>();
    font.setFamilies(base.families());
    return font;
}

// The printable page in twips, and the device pixels of one twip.
Size pageTwips(const QPrinter& printer) {
    // Inches times 1440 twips per inch: an 8-inch-wide printable area is 11520 twips.
    const QRectF inch = printer.pageRect(QPrinter::Inch);
    return {inch.width() * 1440, inch.height() * 1440};
}
// At 600 dpi this is 600 / 1440, about 0.417 device dots per twip.
double dotsPerTwip(const QPrinter& printer) { return printer.resolution() / 1440.0; }

// For example, number 3 gives "Print Err 3 " followed by the description; the page count in r is
// kept.
PrintResult failed(PrintResult r, int number, const std::string& what) {
    r.ok = false;
    r.errorNumber = number;
    r.error = "Print Err " + std::to_string(number) + " " + what;
    return r;
}

}  // namespace

QFont PrintFont(double points) {
    QFont f;
    // Qt uses the first of these families that is installed.
    f.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("Noto Sans Mono CJK JP"),
                   QStringLiteral("Noto Sans CJK JP")});
    f.setPointSizeF(points);
    return f;
}

// Each column's width is the widest of its heading and cells plus 12 pixels of padding, raised to
// the header's size hint. Each row's height is its tallest font in any column plus 6. left_
// gathers the edges: widths 50 and 80 give {0, 50, 130}. heights_[0] is the heading, so row r
// (from 0) is at r + 1.
GridPicture::GridPicture(const QAbstractItemModel& model, QFont font)
    : model_(model), font_(std::move(font)) {
    const int rows = model.rowCount(), columns = model.columnCount();
    left_.assign(1, 0.0);
    heights_.assign(static_cast<size_t>(rows) + 1, 0.0);
    // Pixels of 1/96 inch whatever the screen: fonts are measured at 96 dpi.
    QImage probe(1, 1, QImage::Format_ARGB32);
    probe.setDotsPerMeterX(3780);
    probe.setDotsPerMeterY(3780);
    for (int c = 0; c < columns; ++c) {
        double width = 0;
        const QVariant hint = model.headerData(c, Qt::Horizontal, Qt::SizeHintRole);
        const QFont hf = headingFont(model, c, font_);
        const QFontMetricsF hm(hf, &probe);
        const QString heading = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        width = std::max(width, hm.horizontalAdvance(heading) + 2 * kPadX);
        heights_[0] = std::max(heights_[0], hm.height() + 2 * kPadY);
        for (int r = 0; r < rows; ++r) {
            const QModelIndex i = model.index(r, c);
            const QFontMetricsF fm(cellFont(model, i, font_), &probe);
            width = std::max(width, fm.horizontalAdvance(model.data(i).toString()) + 2 * kPadX);
            heights_[static_cast<size_t>(r) + 1] =
                std::max(heights_[static_cast<size_t>(r) + 1], fm.height() + 2 * kPadY);
        }
        if (hint.isValid() && hint.toSize().width() > width) width = hint.toSize().width();
        left_.push_back(left_.back() + width);
    }
}

double GridPicture::Height() const {
    double h = 0;
    for (double v : heights_) h += v;
    return h;
}

// 15 twips per picture pixel: a 20-pixel row is 300 twips.
std::vector<double> GridPicture::RowHeightsTwips() const {
    std::vector<double> t;
    for (double v : heights_) t.push_back(v * 15);
    return t;
}

void GridPicture::Paint(QPainter& p, int first, int last) const {
    // Fonts are measured at 96 dpi; on a device of other resolution they
    // are drawn at the same size in picture pixels.
    const double dpi = p.device() ? p.device()->logicalDpiY() : 96;
    // The painter is already scaled to picture pixels, so point sizes are cut by 96/dpi. At 600
    // dpi a 10 pt font is drawn at 1.6 pt and then scaled back up to its measured size. Fonts
    // without a point size are left unchanged.
    auto onDevice = [dpi](QFont f) {
        if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * 96.0 / dpi);
        return f;
    };
    const int columns = static_cast<int>(left_.size()) - 1;
    // Width 0 makes a cosmetic pen: one device pixel whatever the painter's scale.
    const QPen grid(QColor(128, 128, 128), 0);
    double y = 0;
    // heights_ is shifted by one, so r = -1 reads the heading's height. y moves down by each row
    // painted.
    auto paintRow = [&](int r) {  // r = -1: the heading
        const double h = heights_[static_cast<size_t>(r + 1)];
        for (int c = 0; c < columns; ++c) {
            const QRectF cell(left_[static_cast<size_t>(c)], y,
                              left_[static_cast<size_t>(c) + 1] - left_[static_cast<size_t>(c)], h);
            QString text;
            QFont font = font_;
            int align = Qt::AlignVCenter | Qt::AlignLeft;
            // Defaults are a grey heading, white cells and black text; each cell's background,
            // foreground and alignment roles override them.
            QBrush back(r < 0 ? QColor(224, 224, 224) : QColor(Qt::white));
            QColor fore(Qt::black);
            if (r < 0) {
                text = model_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                font = headingFont(model_, c, font_);
                align = Qt::AlignCenter;
            } else {
                const QModelIndex i = model_.index(r, c);
                text = model_.data(i).toString();
                font = cellFont(model_, i, font_);
                if (const QVariant a = model_.data(i, Qt::TextAlignmentRole); a.isValid())
                    align = a.toInt();
                if (const QVariant b = model_.data(i, Qt::BackgroundRole); b.isValid())
                    back = b.value<QBrush>();
                if (const QVariant f = model_.data(i, Qt::ForegroundRole); f.isValid())
                    fore = f.value<QBrush>().color();
            }
            p.fillRect(cell, back);
            p.setPen(grid);
            p.drawRect(cell);
            p.setPen(fore);
            p.setFont(onDevice(font));
            p.drawText(cell.adjusted(kPadX, 0, -kPadX, 0), align, text);
        }
        y += h;
    };
    paintRow(-1);
    // A first row below 1 paints the heading alone. Rows are counted from 1 and stop at Rows()
    // even if last is larger.
    if (first >= 1)
        for (int r = first; r <= last && r <= Rows(); ++r) paintRow(r - 1);
}

QImage GridPicture::Image() const {
    // At least 1×1 so an empty model still gives a valid image. Sizes are rounded up, e.g. 130.4
    // to 131.
    QImage image(std::max(1, static_cast<int>(std::ceil(Width()))),
                 std::max(1, static_cast<int>(std::ceil(Height()))), QImage::Format_RGB32);
    // 96 dpi, so Paint's font scaling leaves point sizes unchanged here.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter p(&image);
    Paint(p, 1, Rows());
    return image;
}

void ApplyChoices(QPrinter& printer, const PrintChoices& c) {
    // Raises the resolution to at least 600 dpi and never lowers it.
    printer.setResolution(std::max(printer.resolution(), 600));
    printer.setColorMode(c.Monochrome() ? QPrinter::GrayScale : QPrinter::Color);
    printer.setPageOrientation(c.Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (const std::optional<Paper> paper = c.PaperSize()) {
        // The Paper value indexes this array in its order: A4, B5, A3, B4, A5.
        static const QPageSize::PageSizeId ids[] = {QPageSize::A4, QPageSize::B5, QPageSize::A3,
                                                    QPageSize::B4, QPageSize::A5};
        printer.setPageSize(QPageSize(ids[static_cast<int>(*paper)]));
    }
    // Zero margins: placement comes from the page plans, which are given in twips.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

namespace {

// Prints the pages of a layout; `paint` draws page i's content at the
// painter's origin in picture pixels.
template <class Paint>
PrintResult printPages(QPrinter& printer, const std::vector<PagePlan>& pages, const QString& title,
                       Paint paint) {
    PrintResult result;
    // Error numbers: 3 nothing to print, 1 cannot open, 2 cannot start a page, 4 cannot finish, 5
    // printer error. 4 and 5 are set only if no earlier error was recorded.
    if (pages.empty()) return failed(result, 3, "印刷するものがありません");
    QPainter p;
    if (!p.begin(&printer)) return failed(result, 1, "プリンタを開けません");
    const double dpt = dotsPerTwip(printer);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            result = failed(result, 2, "改ページできません");
            break;
        }
        const PagePlan& page = pages[i];
        p.save();
        // Moves to the page's origin in device dots. At scale 1 and 600 dpi, one picture pixel
        // becomes 15 × 0.417 = 6.25 dots.
        p.translate(page.x * dpt, page.y * dpt);
        p.scale(page.scale * 15 * dpt, page.scale * 15 * dpt);
        paint(p, page);
        p.restore();
        // Drawn after restore, in unscaled device coordinates. " 2/5" style numbering is added
        // only when there is more than one page. The ascent is added because drawText places text
        // on its baseline.
        QString line = title;
        if (pages.size() > 1)
            line += QStringLiteral("  %1/%2").arg(i + 1).arg(static_cast<int>(pages.size()));
        p.setFont(PrintFont());
        p.setPen(Qt::black);
        p.drawText(QPointF(page.x * dpt, page.titleTop * dpt + QFontMetricsF(PrintFont(), &printer).ascent()),
                   line);
        ++result.pages;
    }
    if (!p.end() && result.ok) result = failed(result, 4, "印刷を終了できません");
    if (printer.printerState() == QPrinter::Error && result.ok)
        result = failed(result, 5, "プリンタのエラーです");
    return result;
}

double titleHeightTwips(const QPrinter& printer) {
    // The title's height in twips, passed to LayOut so it can leave room for it.
    return QFontMetricsF(PrintFont(), &printer).height() / dotsPerTwip(printer);
}

}  // namespace

PrintResult PrintGrid(QPrinter& printer, const QAbstractItemModel& model, const QString& title,
                      const PrintChoices& choices) {
    // Measured once. The row heights let LayOut place page breaks between rows.
    const GridPicture picture(model);
    const std::vector<PagePlan> pages = LayOut(picture.SizeTwips(), picture.RowHeightsTwips(),
                                               pageTwips(printer), choices, titleHeightTwips(printer));
    return printPages(printer, pages, title, [&](QPainter& p, const PagePlan& page) {
        picture.Paint(p, page.firstRow, page.lastRow);
    });
}

PrintResult PrintImage(QPrinter& printer, const QImage& image, const QString& title,
                       const PrintChoices& choices) {
    // The image's pixels are taken as picture pixels, 15 twips each. No row heights are given
    // because an image has no rows.
    const Size size{image.width() * 15.0, image.height() * 15.0};
    const std::vector<PagePlan> pages =
        LayOut(size, {}, pageTwips(printer), choices, titleHeightTwips(printer));
    return printPages(printer, pages, title,
                      [&](QPainter& p, const PagePlan&) { p.drawImage(QPointF(0, 0), image); });
}

// Starts on page 1. A line that would pass the bottom starts a new page, except at the top of a
// page, so a line taller than the page is still printed once and not retried forever. Carriage
// returns are removed so CRLF text prints cleanly. There is no bottom margin: bottom is the
// printable height.
PrintResult PrintText(QPrinter& printer, const QString& text, const PrintChoices& choices) {
    PrintResult result;
    QPainter p;
    if (!p.begin(&printer)) return failed(result, 1, "プリンタを開けません");
    const double dpt = dotsPerTwip(printer);
    const Size page = pageTwips(printer);
    const QFont font = PrintFont(10.5);
    p.setFont(font);
    const QFontMetricsF fm(font, &printer);
    const double x = choices.LeftTwips() * dpt, top = choices.TopTwips() * dpt;
    const double bottom = page.height * dpt;
    double y = top;
    result.pages = 1;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (y + fm.height() > bottom && y > top) {
            if (!printer.newPage()) {
                result = failed(result, 2, "改ページできません");
                break;
            }
            ++result.pages;
            y = top;
        }
        p.drawText(QPointF(x, y + fm.ascent()), QString(line).remove(QLatin1Char('\r')));
        y += fm.lineSpacing();
    }
    if (!p.end() && result.ok) result = failed(result, 4, "印刷を終了できません");
    return result;
}

}  // namespace 印刷
