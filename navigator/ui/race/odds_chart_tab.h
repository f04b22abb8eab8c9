#pragma once
// The race window's chart tab "オッズ推移": the odds movement of the race in
// sight (analysis::OddsMovement drawn by charts::MovementChart) with a
// chooser of the combination to follow. The chart is drawn again when the
// race changes while the tab is in sight, or when it comes into sight.
#include <QWidget>
#include <string>

#include "navigator/analysis/odds_movement.h"

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;

namespace race_ui {

class OddsChartTab : public QWidget {
    Q_OBJECT
  public:
    explicit OddsChartTab(QWidget* parent = nullptr);

    // The race to show (its RaceStem; "" for none).
    void SetRace(const std::string& stem);
    // Reads the race's files again and draws.
    void Redraw();

    const analysis::OddsMovement& Movement() const { return movement_; }
    QChartView* ChartView() const { return view_; }
    QComboBox* BetChooser() const { return bet_; }
    QLineEdit* Numbers() const { return numbers_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::string stem_;
    bool stale_ = true;
    analysis::OddsMovement movement_;
    QComboBox* bet_ = nullptr;
    QLineEdit* numbers_ = nullptr;
    QLabel* note_ = nullptr;
    QChartView* view_ = nullptr;
};

}  // namespace race_ui
