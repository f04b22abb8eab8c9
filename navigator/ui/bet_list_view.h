#pragma once
// The bet list of the main window: a table model over the navigator's one
// BetList (19 columns, a check box on every row, the row's selection kept
// in its BetRow) and the report view that shows it (multiple selection,
// fixed column widths from the list's twips, font size 10, the tooltips of
// the list). The model never copies rows: every command works on the list
// itself and the model is told to show it again.
#include <QAbstractTableModel>
#include <QTableView>

#include "navigator/bets/bet_list.h"

namespace navigator {

class BetListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit BetListModel(bets::BetList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    bets::BetList& List() { return list_; }
    // Shows the list again after a command changed it.
    void Refresh();

  Q_SIGNALS:
    // A check box was ticked or cleared by the user.
    void checksChanged();

  private:
    bets::BetList& list_;
};

class BetListView : public QTableView {
    Q_OBJECT
  public:
    explicit BetListView(BetListModel& model, QWidget* parent = nullptr);

    BetListModel& Model() { return model_; }
    // Selects the rows whose BetRow is marked selected (after a refresh).
    void ShowSelection();
    // The current row from 1; 0 when none.
    int CurrentRow() const;

  Q_SIGNALS:
    // The right mouse button: the edit menu as a pop-up at a global point.
    void popupRequested(const QPoint& globalPos);

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    void keepSelection();
    BetListModel& model_;
    bool restoring_ = false;
};

}  // namespace navigator
