#pragma once
// Helpers of the panel and dialog tests: widgets by object name, the answer
// to the next message box, and every text a window shows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace paneltest {

template <class T>
T* Child(QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Answers the message boxes that open while it lives, in order, and keeps
// their texts; boxes beyond the list are answered with the last answer.
class BoxAnswer {
  public:
    explicit BoxAnswer(std::vector<QMessageBox::StandardButton> answers)
        : answers_(std::move(answers)) {
        arm();
    }
    ~BoxAnswer() { *alive_ = false; }
    const QStringList& Texts() const { return texts_; }

  private:
    void arm() {
        QTimer::singleShot(5, [this, alive = alive_] {
            if (!*alive) return;
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts_ << box->text();
                const size_t i = std::min(static_cast<size_t>(texts_.size()), answers_.size()) - 1;
                QAbstractButton* b = box->button(answers_[i]);
                b ? b->click() : box->reject();
            }
            arm();
        });
    }
    std::vector<QMessageBox::StandardButton> answers_;
    QStringList texts_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Every text the widget and its children show or hold: captions, contents,
// list items, tooltips, placeholders, titles.
inline QStringList AllTexts(QWidget* root) {
    QStringList out;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        out << w->windowTitle() << w->toolTip() << w->statusTip() << w->whatsThis()
            << w->accessibleName() << w->accessibleDescription();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            out << e->text() << e->displayText() << e->placeholderText();
        if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) out << g->title();
        if (auto* p = qobject_cast<QPlainTextEdit*>(w)) out << p->toPlainText();
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        if (auto* l = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) out << t->tabText(i) << t->tabToolTip(i);
    }
    return out;
}

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace paneltest
