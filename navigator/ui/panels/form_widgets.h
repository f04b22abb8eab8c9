#pragma once
// Small pieces the panel and the dialogs share: UTF-8 texts as QStrings,
// list items, and the "OK" / "ｷｬﾝｾﾙ" buttons of a dialog.
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace navigator {

inline QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline QStringList items(const std::vector<std::string>& v) {
    QStringList out;
    for (const std::string& s : v) out << q(s);
    return out;
}

template <size_t N>
QStringList items(const std::array<std::string_view, N>& v) {
    QStringList out;
    for (std::string_view s : v) out << q(s);
    return out;
}

// "OK" (default, object name "okButton") runs the dialog's accept(),
// "ｷｬﾝｾﾙ" ("cancelButton") its reject().
inline QDialogButtonBox* OkCancelButtons(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("cancelButton");
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// A check box named `name` that starts as `on` and hands every change to
// `changed`.
inline QCheckBox* SwitchBox(const QString& text, const char* name, bool on, QObject* context,
                            std::function<void(bool)> changed) {
    auto* c = new QCheckBox(text);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(on);
    QObject::connect(c, &QCheckBox::toggled, context, std::move(changed));
    return c;
}

}  // namespace navigator
