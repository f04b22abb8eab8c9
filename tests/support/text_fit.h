// Checks that a window shows its texts whole: every visible label, button,
// check box, group box title, tab and grid cell is at least as large as its
// text measured in the font it is drawn with, and every cell of a grid
// without scroll bars lies inside the grid. Returns one line per text that
// does not fit ("object: text needs WxH, has WxH"), empty when all fit.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QWidget>
#include <string>
#include <vector>

namespace testsupport {

namespace textfit {

inline std::string name(const QObject& o) {
    const QString n = o.objectName();
    return std::string(o.metaObject()->className()) + (n.isEmpty() ? "" : "#" + n.toStdString());
}

inline std::string size(QSize s) {
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

inline void report(std::vector<std::string>& out, const QObject& o, const QString& text,
                   QSize need, QSize has) {
    out.push_back(name(o) + ": \"" + text.toStdString() + "\" needs " + size(need) + ", has " +
                  size(has));
}

inline bool fits(QSize need, QSize has) {
    return need.width() <= has.width() && need.height() <= has.height();
}

inline void label(const QLabel& l, std::vector<std::string>& out) {
    if (l.text().isEmpty() || !l.pixmap().isNull()) return;
    const QRect room = l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
    QSize need;
    if (Qt::mightBeRichText(l.text()) && l.textFormat() != Qt::PlainText) {
        QTextDocument doc;
        doc.setDefaultFont(l.font());
        doc.setDocumentMargin(0);
        doc.setHtml(l.text());
        if (l.wordWrap()) doc.setTextWidth(room.width());
        need = doc.size().toSize();
    } else {
        const int flags = static_cast<int>(l.alignment()) | (l.wordWrap() ? Qt::TextWordWrap : 0);
        need = l.fontMetrics().boundingRect(room, flags, l.text()).size();
    }
    if (!fits(need, room.size())) report(out, l, l.text(), need, room.size());
}

inline void button(const QAbstractButton& b, std::vector<std::string>& out) {
    if (b.text().isEmpty()) return;
    if (const auto* push = qobject_cast<const QPushButton*>(&b)) {
        // The text inside the part of the button its style draws text in.
        QStyleOptionButton option;
        option.initFrom(push);
        option.rect = push->rect();
        option.text = push->text();
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        const QRect room =
            push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        const QSize need = push->fontMetrics().size(Qt::TextShowMnemonic, push->text());
        if (!fits(need, room.size())) report(out, b, b.text(), need, room.size());
        return;
    }
    // A check box's or radio button's minimum size hint is its indicator and
    // its text.
    const QSize need = b.minimumSizeHint();
    if (!fits(need, b.size())) report(out, b, b.text(), need, b.size());
}

inline void groupTitle(const QGroupBox& g, std::vector<std::string>& out) {
    if (g.title().isEmpty()) return;
    // Its minimum size hint holds the title, the frame and the contents.
    const QSize need = g.minimumSizeHint();
    if (!fits(need, g.size())) report(out, g, g.title(), need, g.size());
}

inline void tabs(const QTabBar& bar, std::vector<std::string>& out) {
    for (int i = 0; i < bar.count(); ++i) {
        const QSize need(bar.fontMetrics().horizontalAdvance(bar.tabText(i)),
                         bar.fontMetrics().height());
        if (!fits(need, bar.tabRect(i).size())) report(out, bar, bar.tabText(i), need, bar.tabRect(i).size());
    }
}

inline void grid(const QTableView& view, std::vector<std::string>& out) {
    const QAbstractItemModel* model = view.model();
    if (model == nullptr) return;
    const bool wholeGrid = view.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                           view.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    const QRect viewport = view.viewport()->rect();
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (view.isRowHidden(r)) continue;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (view.isColumnHidden(c)) continue;
            const QModelIndex index = model->index(r, c);
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect cell = view.visualRect(index);
            const std::string where =
                "cell " + std::to_string(r) + "," + std::to_string(c) + " ";
            if (wholeGrid && !viewport.contains(cell)) {
                out.push_back(name(view) + ": " + where + "\"" + text.toStdString() +
                              "\" lies outside the grid (" + size(cell.size()) + " at " +
                              std::to_string(cell.x()) + "," + std::to_string(cell.y()) + ")");
                continue;
            }
            if (text.isEmpty()) continue;
            QFont font = view.font();
            const QVariant f = index.data(Qt::FontRole);
            if (f.isValid()) font = f.value<QFont>();
            const QFontMetrics fm(font);
            const QSize need(fm.horizontalAdvance(text) + 2 * margin, fm.height());
            if (!fits(need, cell.size()))
                out.push_back(name(view) + ": " + where + "\"" + text.toStdString() + "\" needs " +
                              size(need) + ", has " + size(cell.size()));
        }
    }
}

}  // namespace textfit

// Every text of the visible widgets under `root` that is not shown whole.
inline std::vector<std::string> TextsNotWhole(const QWidget& root) {
    std::vector<std::string> out;
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&root)) continue;
        if (const auto* l = qobject_cast<const QLabel*>(w)) textfit::label(*l, out);
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            if (qobject_cast<const QPushButton*>(b) || qobject_cast<const QCheckBox*>(b) ||
                qobject_cast<const QRadioButton*>(b))
                textfit::button(*b, out);
        } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) textfit::groupTitle(*g, out);
        else if (const auto* t = qobject_cast<const QTabBar*>(w)) textfit::tabs(*t, out);
        else if (const auto* v = qobject_cast<const QTableView*>(w)) textfit::grid(*v, out);
    }
    return out;
}

}  // namespace testsupport
