/*
 * Builds the "オッズ推移" tab: a row with the bet-type chooser, the combination field and a note label,
 * and a chart view beneath it. SetRace only records the race and marks it stale, drawing at once
 * only when the tab is visible; otherwise showEvent draws it when the tab comes into sight. Redraw
 * is the one place that loads the race's odds movement, applies the chosen combination and swaps
 * in a new chart. Changing the bet type or finishing an edit of the numbers calls Redraw directly.
 */
#include "navigator/ui/race/odds_chart_tab.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "desktop/sizing.h"
#include "navigator/ui/charts/odds_chart.h"

namespace race_ui {

namespace {

// The bet types of a combination, in the service's order.
constexpr const char* kComboBets[] = {"枠複", "馬複", "枠単", "馬単", "ワイド", "三連複", "三連単"};
// The room of the numbers field and the least height of the chart (twips).
constexpr int kNumbersWidth = 1400, kChartHeight = 4800;

}  // namespace

OddsChartTab::OddsChartTab(QWidget* parent) : QWidget(parent) {
    setObjectName("OddsChartTab");
    auto* layout = new QVBoxLayout(this);
    auto* choose = new QHBoxLayout;
    choose->addWidget(new QLabel("組合せ", this));
    bet_ = new QComboBox(this);
    for (const char* b : kComboBets) bet_->addItem(QString::fromUtf8(b));
    // Index 1 is the second entry of kComboBets, so the tab opens on "馬複".
    bet_->setCurrentIndex(1);
    choose->addWidget(bet_);
    numbers_ = new QLineEdit(this);
    numbers_->setPlaceholderText("1-2");
    numbers_->setMinimumWidth(desktop::SizeToPixels(*numbers_, kNumbersWidth));
    choose->addWidget(numbers_);
    note_ = new QLabel(this);
    choose->addWidget(note_);
    choose->addStretch(1);
    layout->addLayout(choose);
    view_ = new QChartView(this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumHeight(desktop::SizeToPixels(*view_, kChartHeight));
    layout->addWidget(view_, 1);
    // currentIndexChanged also fires when the index is set in code, so any change of the bet type
    // redraws at once, even while the tab is hidden.
    connect(bet_, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });
    connect(numbers_, &QLineEdit::editingFinished, this, [this] { Redraw(); });
}

void OddsChartTab::SetRace(const std::string& stem) {
    // The race is unchanged and already drawn, so there is nothing to do. A stale race given again
    // still falls through, so it is drawn if the tab is now visible.
    if (stem == stem_ && !stale_) return;
    stem_ = stem;
    stale_ = true;
    // A hidden tab keeps stale_ set, and showEvent draws it later; this spares loading files for a
    // tab nobody sees.
    if (isVisible()) Redraw();
}

void OddsChartTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // This draws only what changed while the tab was hidden; a tab shown again with nothing new
    // keeps its chart.
    if (stale_) Redraw();
}

void OddsChartTab::Redraw() {
    stale_ = false;
    // With no race, or a load that fails, the member is replaced by an empty OddsMovement, so the
    // previous race's odds are never drawn under the new race.
    if (stem_.empty() || !movement_.Load(stem_)) movement_ = analysis::OddsMovement();
    note_->clear();
    const std::string numbers = numbers_->text().trimmed().toStdString();
    // The note appears only when the movement loaded, the numbers field is not blank, and
    // ChooseCombination rejects the bet and numbers. A blank field leaves the combination choice
    // as it is, with no note.
    if (movement_.Loaded() && !numbers.empty() &&
        !movement_.ChooseCombination(bet_->currentText().toStdString(), numbers))
        note_->setText("この組合せのオッズはありません");
    // QChartView::setChart releases ownership of the previous chart instead of deleting it, so the
    // old chart is deleted here after the swap; without this every redraw would leak a chart.
    QChart* old = view_->chart();
    view_->setChart(charts::MovementChart(movement_));
    delete old;
}

}  // namespace race_ui
