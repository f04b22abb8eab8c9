/*
 * Builds the bet-editing panel from two frames. The first has lists, combo boxes and check boxes
 * for the region, venue, races, type, numbers and options. The second has a keypad with the
 * unit-stake and allocation amounts. All state lives in a PanelForm: each widget handler passes
 * the user's change to it and hands the returned PanelOutcome to report, which forwards the
 * status, the list-changed flag and the message to the host's optional callbacks. showForm copies
 * the whole form back onto the widgets with filling_ set, so the handlers ignore those writes, and
 * then calls showAmounts. The public row and Soneki commands act on the host's bet list.
 */
#include "navigator/ui/panels/bet_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>

#include "navigator/bets/bet_list.h"
#include "navigator/main/panel_form.h"
#include "navigator/ui/dialogs/conditions_dialog.h"
#include "navigator/ui/panels/form_widgets.h"
#include "shared/schedule/schedule.h"
#include "shared/settings/settings.h"

namespace navigator {

namespace {

// The height is capped at rows × 18 + 6 pixels, so 5 rows give 96. The width is fixed and there is
// no horizontal scroll bar.
QListWidget* list(const char* name, const QStringList& entries, int rows, int width) {
    auto* w = new QListWidget;
    w->setObjectName(QString::fromLatin1(name));
    w->addItems(entries);
    w->setMaximumHeight(rows * 18 + 6);
    w->setFixedWidth(width);
    w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return w;
}

QComboBox* combo(const char* name, const QStringList& entries) {
    auto* w = new QComboBox;
    w->setObjectName(QString::fromLatin1(name));
    w->addItems(entries);
    return w;
}

// An empty tip leaves the button without a tooltip.
QPushButton* button(const QString& text, const char* name, const QString& tip = {}) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

QCheckBox* check(const QString& text, const char* name) {
    auto* c = new QCheckBox(text);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

}  // namespace

// Pointers to the panel's controls. Every widget is placed into a layout under this panel, so the
// struct points at the widgets but does not own them.
struct BetPanel::Widgets {
    QListWidget* region = nullptr;
    QListWidget* venue = nullptr;
    QListWidget* races = nullptr;
    QListWidget* type = nullptr;
    // The lists for 軸, 相1 and 相2 at indexes 0, 1 and 2. The index is the first argument to
    // SelectNumber.
    std::array<QListWidget*, 3> numbers{};
    QComboBox* method = nullptr;
    QComboBox* time = nullptr;
    QComboBox* hour = nullptr;
    QComboBox* minute = nullptr;
    QComboBox* rule = nullptr;
    QCheckBox* box = nullptr;
    QCheckBox* ura = nullptr;
    QCheckBox* calc = nullptr;
    QCheckBox* previousDay = nullptr;
    QLineEdit* display = nullptr;
    QLineEdit* money = nullptr;
    QLineEdit* moneySum = nullptr;
    QCheckBox* applyToChecked = nullptr;
    QVBoxLayout* depositArea = nullptr;
};

// form_ must exist before build, because build's handlers and the showForm call that follows both
// use it. host_.settings is dereferenced here, so it must not be null.
BetPanel::BetPanel(PanelHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)), w_(std::make_unique<Widgets>()) {
    form_ = std::make_unique<PanelForm>(*host_.settings, host_.settingsFile);
    build();
    showForm();
}

BetPanel::~BetPanel() = default;

void BetPanel::build() {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* edit = new QGroupBox(QStringLiteral("買目の作成と編集"));
    edit->setObjectName("betEditFrame");
    auto* grid = new QGridLayout(edit);
    w_->region = list("regionList", items(bets::kRegions), 5, 90);
    w_->venue = list("venueList", {}, 5, 90);
    w_->races = list("raceList", items(PanelRaceItems()), 6, 64);
    // In multi-selection mode, the selection marks the chosen races, and the current row
    // separately reports the race in focus through ChooseRace.
    w_->races->setSelectionMode(QAbstractItemView::MultiSelection);
    w_->type = list("typeList", items(bets::kPanelTypes), 6, 80);
    const char* numberNames[3] = {"numberListA", "numberListB", "numberListC"};
    const char* numberTitles[3] = {"軸", "相1", "相2"};
    const QStringList numbers = items(PanelNumberItems());
    // Each number list gets checkable items that cannot be selected, so only a check-state change,
    // which emits itemChanged, reaches the form.
    for (int i = 0; i < 3; ++i) {
        QListWidget* l = list(numberNames[i], {}, 6, 64);
        for (const QString& n : numbers) {
            auto* item = new QListWidgetItem(n, l);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        w_->numbers[static_cast<size_t>(i)] = l;
        auto* title = new QLabel(QString::fromUtf8(numberTitles[i]));
        // The three lists sit in columns 4 to 6, each with its title in row 0 and the list
        // spanning rows 1 to 3.
        grid->addWidget(title, 0, 4 + i);
        grid->addWidget(l, 1, 4 + i, 3, 1);
    }
    grid->addWidget(w_->region, 0, 0, 2, 1);
    grid->addWidget(w_->venue, 2, 0, 2, 1);
    grid->addWidget(w_->races, 0, 1, 4, 1);
    grid->addWidget(w_->type, 0, 2, 4, 1);

    w_->method = combo("methodList", items(bets::kPanelMethods));
    w_->time = combo("timeList", items(bets::kPanelTimes));
    w_->hour = combo("hourList", HourItems());
    w_->minute = combo("minuteList", MinuteItems());
    w_->rule = combo("ruleList", items(bets::kRules));
    auto* choices = new QVBoxLayout;
    for (QWidget* c : std::initializer_list<QWidget*>{w_->method, w_->time}) choices->addWidget(c);
    auto* hm = new QHBoxLayout;
    hm->addWidget(w_->hour);
    hm->addWidget(w_->minute);
    choices->addLayout(hm);
    choices->addWidget(w_->rule);
    grid->addLayout(choices, 0, 3, 4, 1);

    w_->box = check(QStringLiteral("ＢＯＸ"), "boxCheck");
    w_->ura = check(QStringLiteral("裏目"), "uraCheck");
    w_->calc = check(QStringLiteral("計算 有効"), "calcCheck");
    w_->previousDay = check(QStringLiteral("前日"), "previousDayCheck");
    auto* checks = new QHBoxLayout;
    for (QCheckBox* c : {w_->box, w_->ura, w_->calc, w_->previousDay}) checks->addWidget(c);
    grid->addLayout(checks, 4, 0, 1, 7);

    QPushButton* clear =
        button(QStringLiteral("選択解除"), "clearSelectionButton", QStringLiteral("枠馬の解除"));
    QPushButton* checkButton = button(QStringLiteral("内容確認"), "contentCheckButton",
                                      QStringLiteral("人気→枠馬(テスト)"));
    QPushButton* details = button(QStringLiteral("投票詳細"), "conditionsButton");
    QPushButton* add = button(QStringLiteral("リスト追加"), "addButton");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {clear, checkButton, details, add}) buttons->addWidget(b);
    grid->addLayout(buttons, 5, 0, 1, 7);
    grid->setColumnStretch(7, 1);
    outer->addWidget(edit);

    auto* keypadFrame = new QGroupBox(QStringLiteral("単価配分設定およびネットバンク入金"));
    keypadFrame->setObjectName("keypadFrame");
    auto* kv = new QVBoxLayout(keypadFrame);
    auto* displayRow = new QHBoxLayout;
    w_->display = new QLineEdit;
    w_->display->setObjectName("keypadDisplay");
    w_->display->setReadOnly(true);
    w_->display->setAlignment(Qt::AlignRight);
    displayRow->addWidget(w_->display);
    displayRow->addWidget(new QLabel(QStringLiteral("00円")));
    kv->addLayout(displayRow);
    auto* keys = new QGridLayout;
    // Twelve keys are laid out as four rows of three at row i / 3 and column i % 3, so "00" (i =
    // 10) lands at row 3, column 1. Each key is named "key" plus its text, except the clear key,
    // which is named "keyC".
    const char* keyTexts[12] = {"７", "８", "９", "４", "５", "６",
                                "１", "２", "３", "０", "00", "Ｃ"};
    for (int i = 0; i < 12; ++i) {
        const QString text = QString::fromUtf8(keyTexts[i]);
        QPushButton* k = button(text, "");
        k->setObjectName(QStringLiteral("key%1").arg(i == 11 ? QStringLiteral("C") : text));
        keys->addWidget(k, i / 3, i % 3);
        connect(k, &QPushButton::clicked, this, [this, text] { keypadPress(text); });
    }
    kv->addLayout(keys);
    QPushButton* unit = button(QStringLiteral("単価変更"), "unitStakeButton");
    QPushButton* alloc = button(QStringLiteral("配分変更"), "allocationButton");
    w_->applyToChecked = check(QStringLiteral("一括変更"), "applyToCheckedCheck");
    // showForm never sets this box, so it keeps whatever the user last chose.
    w_->applyToChecked->setChecked(true);
    w_->money = new QLineEdit;
    w_->money->setObjectName("moneyField");
    w_->money->setReadOnly(true);
    w_->moneySum = new QLineEdit;
    w_->moneySum->setObjectName("moneySumField");
    w_->moneySum->setReadOnly(true);
    auto* amounts = new QGridLayout;
    amounts->addWidget(unit, 0, 0);
    amounts->addWidget(w_->money, 0, 1);
    amounts->addWidget(alloc, 1, 0);
    amounts->addWidget(w_->moneySum, 1, 1);
    amounts->addWidget(w_->applyToChecked, 2, 0, 1, 2);
    kv->addLayout(amounts);
    w_->depositArea = new QVBoxLayout;
    kv->addLayout(w_->depositArea);
    kv->addStretch(1);
    outer->addWidget(keypadFrame);

    // Choices stored at once.
    connect(w_->region, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_ || row < 0) return;
        report(form_->ChooseRegion(row));
        showForm();
    });
    connect(w_->venue, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_ || row < 0) return;
        report(form_->ChooseVenue(row));
    });
    connect(w_->races, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_ || row < 0) return;
        report(form_->ChooseRace(row));
    });
    // Sends every race's selection state, numbered from 1, so row 0 is race 1.
    connect(w_->races, &QListWidget::itemSelectionChanged, this, [this] {
        if (filling_) return;
        for (int r = 0; r < w_->races->count(); ++r)
            form_->SelectRace(r + 1, w_->races->item(r)->isSelected());
    });
    connect(w_->type, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_ || row < 0) return;
        report(form_->ChooseType(row));
        showForm();
    });
    connect(w_->method, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_ || i < 0) return;
        report(form_->ChooseMethod(i));
        showForm();
    });
    connect(w_->time, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_ || i < 0) return;
        report(form_->ChooseTime(i));
    });
    connect(w_->rule, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_ || i < 0) return;
        report(form_->ChooseRule(i));
    });
    // The raw combo index is sent to the form, and showForm maps the form's hour and minute back
    // to combo positions through PanelHourPosition and PanelMinutePosition.
    connect(w_->hour, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_) form_->SetHour(i);
    });
    connect(w_->minute, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_) form_->SetMinute(i);
    });
    for (int i = 0; i < 3; ++i)
        connect(w_->numbers[static_cast<size_t>(i)], &QListWidget::itemChanged, this,
                [this, i](QListWidgetItem* item) {
                    if (filling_) return;
                    const int row = w_->numbers[static_cast<size_t>(i)]->row(item);
                    // Numbers are numbered from 1, so the third item in a list is number 3.
                    form_->SelectNumber(i, row + 1, item->checkState() == Qt::Checked);
                });
    connect(w_->box, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        form_->SetBox(on);
        showForm();
    });
    connect(w_->ura, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_) form_->SetUra(on);
    });
    connect(w_->calc, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_) form_->SetCalc(on);
    });
    connect(w_->previousDay, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_) form_->SetPreviousDay(on);
    });
    // This handler has no filling_ guard, which is harmless because showForm never writes this
    // box.
    connect(w_->applyToChecked, &QCheckBox::toggled, this,
            [this](bool on) { form_->SetApplyToChecked(on); });

    connect(clear, &QPushButton::clicked, this, [this] {
        form_->ClearSelection();
        showForm();
    });
    connect(checkButton, &QPushButton::clicked, this, [this] { contentCheck(); });
    connect(details, &QPushButton::clicked, this, [this] {
        // A new modal dialog is built on the stack for each click and is given the settings and
        // the settings file.
        ConditionsDialog dialog(*host_.settings, host_.settingsFile, this);
        dialog.exec();
    });
    connect(add, &QPushButton::clicked, this, [this] { report(form_->Add(*host_.list)); });
    connect(unit, &QPushButton::clicked, this, [this] {
        report(form_->UnitStakeChange(*host_.list));
        showAmounts();
    });
    connect(alloc, &QPushButton::clicked, this, [this] {
        report(form_->AllocationChange(*host_.list));
        showAmounts();
    });
}

// Each host callback is optional and is skipped when null. They run in a fixed order: status, then
// list changed, then message.
void BetPanel::report(const PanelOutcome& outcome) {
    if (!outcome.status.empty() && host_.status) host_.status(outcome.status);
    if (outcome.listChanged && host_.listChanged) host_.listChanged();
    if (!outcome.message.empty() && host_.message) host_.message(outcome.message);
}

// filling_ is set before any widget is written. Clearing and refilling the venue list emits
// currentRowChanged(-1), which the handler then ignores. The race and number arrays keep index 0
// unused, so row r reads element r + 1. showAmounts runs after filling_ is reset.
void BetPanel::showForm() {
    filling_ = true;
    const bets::EditPanel& p = form_->Panel();
    w_->region->setCurrentRow(p.region);
    w_->venue->clear();
    w_->venue->addItems(items(form_->Venues()));
    w_->venue->setCurrentRow(p.venue);
    for (int r = 0; r < w_->races->count(); ++r)
        w_->races->item(r)->setSelected(p.races[static_cast<size_t>(r) + 1]);
    // NoUpdate moves the current row without disturbing the selection that was just set.
    w_->races->setCurrentRow(p.raceCurrent, QItemSelectionModel::NoUpdate);
    w_->type->setCurrentRow(p.type);
    const std::array<const std::array<bool, bets::kPanelNumbers + 1>*, 3> lists = {&p.a, &p.b,
                                                                                   &p.c};
    // A list that is not enabled still shows its check states, but the user cannot change them.
    const std::array<bool, 3> enabled = {p.enableA, p.enableB, p.enableC};
    for (size_t i = 0; i < 3; ++i) {
        QListWidget* l = w_->numbers[i];
        l->setEnabled(enabled[i]);
        for (int r = 0; r < l->count(); ++r)
            l->item(r)->setCheckState((*lists[i])[static_cast<size_t>(r) + 1] ? Qt::Checked
                                                                              : Qt::Unchecked);
    }
    w_->method->setCurrentIndex(p.method);
    w_->time->setCurrentIndex(p.time);
    w_->hour->setCurrentIndex(PanelHourPosition(p.hour));
    w_->minute->setCurrentIndex(PanelMinutePosition(p.minute));
    w_->rule->setCurrentIndex(p.rule);
    w_->box->setChecked(p.box);
    w_->ura->setChecked(p.ura);
    w_->calc->setChecked(p.calc);
    w_->previousDay->setChecked(p.previousDay);
    filling_ = false;
    showAmounts();
}

// Both the texts and the tooltips are taken fresh from the form each time.
void BetPanel::showAmounts() {
    w_->display->setText(q(form_->Keypad().Display()));
    w_->display->setToolTip(q(form_->DisplayTip()));
    w_->money->setText(QString::number(form_->Money()));
    w_->money->setToolTip(q(form_->MoneyTip()));
    w_->moneySum->setText(QString::number(form_->MoneySum()));
    w_->moneySum->setToolTip(q(form_->MoneySumTip()));
}

void BetPanel::keypadPress(const QString& key) {
    if (key == QStringLiteral("Ｃ")) {
        form_->ClearKeypad();
    } else {
        // The full-width digit keys enter their digit.
        const QString digit =
            key == QStringLiteral("00") ? key : QString(QChar(key[0].unicode() - 0xFF10 + u'0'));
        form_->Press(digit.toStdString());
    }
    showAmounts();
}

void BetPanel::contentCheck() {
    // When the host has no schedule, this shared empty schedule is passed, so Check always
    // receives a reference.
    static const schedule::MeetingSchedule none;
    report(form_->Check(*host_.list, host_.schedule ? *host_.schedule : none, host_.results));
}

long long BetPanel::KeypadYen() const {
    return form_->KeypadYen();
}

QVBoxLayout* BetPanel::DepositArea() const {
    return w_->depositArea;
}

// Loading a row replaces the form's contents, so the whole form is shown again. ReplaceRow writes
// the form into the list and does not call showForm.
void BetPanel::LoadRow(int n) {
    report(form_->Load(*host_.list, n));
    showForm();
}

void BetPanel::ReplaceRow(int n) {
    report(form_->Replace(*host_.list, n));
}

// EqualSplit passes mode 0 to Soneki and EqualPayout passes mode 1. Neither one re-shows the
// amounts.
void BetPanel::EqualSplit() {
    report(form_->Soneki(*host_.list, 0));
}

void BetPanel::EqualPayout() {
    report(form_->Soneki(*host_.list, 1));
}

// The amounts are read into the form before they are shown.
void BetPanel::RefreshAmounts() {
    form_->ReadAmounts();
    showAmounts();
}

QStringList BetPanel::HourItems() {
    return items(PanelHourItems());
}

QStringList BetPanel::MinuteItems() {
    return items(PanelMinuteItems());
}

}  // namespace navigator
