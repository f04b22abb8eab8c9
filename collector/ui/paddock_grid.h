#pragma once
// The paddock grid of the second tab: 13 columns, 10 rows, race numbers
// along the top, the nine information kinds down the side, one meeting of
// the paddock table in the body. It only shows cells and reports presses.
#include <QTableWidget>

#include "collector/schedule/paddock.h"
#include "shared/schedule/schedule.h"

namespace collector {

class PaddockGrid : public QTableWidget {
    Q_OBJECT
  public:
    explicit PaddockGrid(QWidget* parent = nullptr);

    // Shows meeting slot `meeting` of the table (0: none chosen, an empty
    // body) with the tooltips of the schedule's meeting of that number.
    void ShowMeeting(const PaddockTable& table, int meeting,
                     const schedule::MeetingSchedule& meetings);
    // The rectangle of a cell in the viewport (for clicks in tests).
    QRect CellRect(int row, int column) const;

  Q_SIGNALS:
    void pressed(int row, int column, bool leftButton);

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void fit();
};

}  // namespace collector
