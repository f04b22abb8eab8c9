/*
 * Builds the "投票設定" window over a ConditionsForm that holds the editable values taken from the
 * settings record. The odds ranges and the loss and profit amounts stay in their line edits until
 * accept() copies them into the form and calls Ok(). The wheels, the switch check boxes and the
 * two time lists write into the form as soon as they change, and all of them except the wheels
 * then emit settingChanged. Widgets keeps the pointers that the handlers and accept() read later,
 * while the widgets themselves are parented to the dialog through its layouts.
 */
#include "navigator/ui/dialogs/conditions_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "navigator/main/conditions_form.h"
#include "navigator/ui/panels/form_widgets.h"

namespace navigator {

// Index k of on, min and max is bet type k, the same index used for form_->ranges and
// kConditionTypes. wheels is indexed by wheel number, not by its position on screen.
struct ConditionsDialog::Widgets {
    std::array<QCheckBox*, 9> on{};
    std::array<QLineEdit*, 9> min{}, max{};
    std::array<QListWidget*, kWheels> wheels{};
    QLineEdit* loss = nullptr;
    QLineEdit* profit = nullptr;
    QComboBox* hour = nullptr;
    QComboBox* minute = nullptr;
};

// form_ is created before w_ and before build() runs, because build() reads the form to fill every
// widget.
ConditionsDialog::ConditionsDialog(設定::Settings& settings, std::string settingsFile,
                                   QWidget* parent)
    : QDialog(parent),
      form_(std::make_unique<ConditionsForm>(settings, std::move(settingsFile))),
      w_(std::make_unique<Widgets>()) {
    setWindowTitle(QStringLiteral("投票設定"));
    setObjectName("frmBet");
    setModal(true);
    build();
    // layout() is the QVBoxLayout that build() installs on the dialog, so this line must follow
    // build(). SetFixedSize keeps the window at the size its contents ask for.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

ConditionsDialog::~ConditionsDialog() = default;

void ConditionsDialog::build() {
    auto* top = new QVBoxLayout(this);
    auto* upper = new QHBoxLayout;
    top->addLayout(upper);

    // Odds ranges, one row per bet type.
    auto* oddsFrame = new QGroupBox(QStringLiteral("投票オッズ（以上～以下）"));
    auto* og = new QGridLayout(oddsFrame);
    // Row i of the grid is bet type i: check box, lower bound, 低, upper bound, 高. Object names
    // number the rows from 1, so row 0 is "oddsMin1".
    for (int i = 0; i < 9; ++i) {
        const auto k = static_cast<size_t>(i);
        const QString type = q(kConditionTypes[k]);
        w_->on[k] = new QCheckBox(type);
        w_->on[k]->setObjectName(QStringLiteral("oddsSiki%1").arg(i + 1));
        w_->on[k]->setChecked(form_->ranges[k].on);
        w_->min[k] = new QLineEdit(q(form_->ranges[k].min));
        w_->min[k]->setObjectName(QStringLiteral("oddsMin%1").arg(i + 1));
        w_->max[k] = new QLineEdit(q(form_->ranges[k].max));
        w_->max[k]->setObjectName(QStringLiteral("oddsMax%1").arg(i + 1));
        auto* low = new QPushButton(QStringLiteral("低"));
        low->setObjectName(QStringLiteral("low%1").arg(i + 1));
        low->setToolTip(type);
        auto* high = new QPushButton(QStringLiteral("高"));
        high->setObjectName(QStringLiteral("high%1").arg(i + 1));
        high->setToolTip(type);
        og->addWidget(w_->on[k], i, 0);
        og->addWidget(w_->min[k], i, 1);
        og->addWidget(low, i, 2);
        og->addWidget(w_->max[k], i, 3);
        og->addWidget(high, i, 4);
        // The edit is rewritten only when SetLow returns true, and then it shows the form's value
        // in place of what was typed. No settingChanged is emitted by either button.
        connect(low, &QPushButton::clicked, this, [this, i, k] {
            if (form_->SetLow(i)) w_->min[k]->setText(q(form_->ranges[k].min));
        });
        connect(high, &QPushButton::clicked, this, [this, i, k] {
            if (form_->SetHigh(i)) w_->max[k]->setText(q(form_->ranges[k].max));
        });
    }
    upper->addWidget(oddsFrame);

    auto* right = new QVBoxLayout;
    upper->addLayout(right);

    // The digit wheels, highest first.
    auto* wheelFrame = new QGroupBox(QStringLiteral("リストの合計金額"));
    auto* wl = new QHBoxLayout(wheelFrame);
    // Wheels are added from the highest number down, so the leftmost list is wheel kWheels - 1,
    // while w_->wheels[wheel] still matches the wheel number.
    for (int wheel = kWheels - 1; wheel >= 0; --wheel) {
        auto* l = new QListWidget;
        l->setObjectName(QStringLiteral("wheel%1").arg(wheel));
        l->addItems(items(WheelItems(wheel)));
        // setCurrentRow(0) runs before the connect, so this starting row is never passed to
        // SetWheel. Later row changes go to the form without emitting settingChanged.
        l->setCurrentRow(0);
        l->setFixedWidth(84);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setFixedHeight(84);
        w_->wheels[static_cast<size_t>(wheel)] = l;
        wl->addWidget(l);
        connect(l, &QListWidget::currentRowChanged, this,
                [this, wheel](int row) { form_->SetWheel(wheel, row); });
    }
    right->addWidget(wheelFrame);

    auto* pnlFrame =
        new QGroupBox(QStringLiteral("ＴＯＴＡＬ損益条件（停止しないは全馬場一括判定のみ有効）"));
    auto* pg = new QGridLayout(pnlFrame);
    // Each check box starts from the form's current switch value. Every toggle writes that switch
    // into the form and emits settingChanged.
    auto switchBox = [this](const QString& text, const char* name, ConditionSwitch which) {
        return SwitchBox(text, name, form_->Switch(which), this, [this, which](bool on) {
            form_->SetSwitch(which, on);
            Q_EMIT settingChanged();
        });
    };
    w_->loss = new QLineEdit(q(form_->loss));
    w_->loss->setObjectName("moneyMin");
    w_->profit = new QLineEdit(q(form_->profit));
    w_->profit->setObjectName("moneyMax");
    auto* lossButton = new QPushButton(QStringLiteral("損失"));
    lossButton->setObjectName("lossButton");
    auto* profitButton = new QPushButton(QStringLiteral("利益"));
    profitButton->setObjectName("profitButton");
    pg->addWidget(switchBox(QStringLiteral("損失"), "minCheck", ConditionSwitch::MinCheck), 0, 0);
    pg->addWidget(w_->loss, 0, 1);
    pg->addWidget(lossButton, 0, 2);
    pg->addWidget(switchBox(QStringLiteral("利益"), "maxCheck", ConditionSwitch::MaxCheck), 1, 0);
    pg->addWidget(w_->profit, 1, 1);
    pg->addWidget(profitButton, 1, 2);
    // "停止しない" spans all three columns of row 2.
    pg->addWidget(switchBox(QStringLiteral("停止しない"), "moneyStop", ConditionSwitch::MoneyStop),
                  2, 0, 1, 3);
    // When SetLoss returns false, the edit, the form's loss and the signal are all left alone.
    connect(lossButton, &QPushButton::clicked, this, [this] {
        if (!form_->SetLoss()) return;
        w_->loss->setText(q(form_->loss));
        Q_EMIT settingChanged();
    });
    connect(profitButton, &QPushButton::clicked, this, [this] {
        if (!form_->SetProfit()) return;
        w_->profit->setText(q(form_->profit));
        Q_EMIT settingChanged();
    });
    right->addWidget(pnlFrame);

    auto* options = new QHBoxLayout;
    auto* fresh = new QGroupBox(QStringLiteral("指定時間投票オッズ"));
    (new QVBoxLayout(fresh))
        ->addWidget(
            switchBox(QStringLiteral("発走３０分以内"), "newOdds", ConditionSwitch::NewOdds));
    auto* venue = new QGroupBox(QStringLiteral("開催条件"));
    (new QVBoxLayout(venue))
        ->addWidget(switchBox(QStringLiteral("馬場別判定"), "babaStop", ConditionSwitch::BabaStop));
    options->addWidget(fresh);
    options->addWidget(venue);
    right->addLayout(options);

    auto* timeFrame = new QGroupBox(QStringLiteral("オッズ時間指定"));
    auto* tl = new QHBoxLayout(timeFrame);
    w_->hour = new QComboBox;
    w_->hour->setObjectName("odzGetHour");
    w_->hour->addItems(items(ConditionHourItems()));
    // The starting indexes are set before the connects, so filling the lists sends nothing to the
    // form. Only later user changes reach SetHour and SetMinute.
    w_->hour->setCurrentIndex(form_->Hour());
    w_->minute = new QComboBox;
    w_->minute->setObjectName("odzGetMinute");
    w_->minute->addItems(items(ConditionMinuteItems()));
    w_->minute->setCurrentIndex(form_->Minute());
    connect(w_->hour, &QComboBox::currentIndexChanged, this, [this](int i) {
        form_->SetHour(i);
        Q_EMIT settingChanged();
    });
    connect(w_->minute, &QComboBox::currentIndexChanged, this, [this](int i) {
        form_->SetMinute(i);
        Q_EMIT settingChanged();
    });
    tl->addWidget(w_->hour);
    tl->addWidget(w_->minute);
    tl->addWidget(
        switchBox(QStringLiteral("指定する"), "odzGetCheck", ConditionSwitch::OdzGetCheck));
    right->addWidget(timeFrame);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    top->addWidget(buttons);
}

// The range edits and the amount edits have no live handlers, so their text only reaches the form
// here, just before Ok() stores everything.
void ConditionsDialog::accept() {
    for (size_t k = 0; k < 9; ++k) {
        form_->ranges[k].on = w_->on[k]->isChecked();
        form_->ranges[k].min = w_->min[k]->text().toStdString();
        form_->ranges[k].max = w_->max[k]->text().toStdString();
    }
    form_->loss = w_->loss->text().toStdString();
    form_->profit = w_->profit->text().toStdString();
    // Ok() returns the keys it could not write. settingChanged is emitted either way, and the
    // dialog closes even when some writes failed, after a warning that lists those keys.
    const std::vector<std::string> failed = form_->Ok();
    Q_EMIT settingChanged();
    if (!failed.empty()) {
        QStringList keys;
        for (const std::string& k : failed) keys << q(k);
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("設定ファイルに書き込めませんでした（%1）。\n"
                                            "変更はこのまま使われます。")
                                 .arg(keys.join(QStringLiteral(", "))));
    }
    QDialog::accept();
}

}  // namespace navigator
