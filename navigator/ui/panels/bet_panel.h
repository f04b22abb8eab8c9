#pragma once
// The panel "買目の作成と編集" of the main window with the stake keypad of
// "単価配分設定およびネットバンク入金" (its deposit buttons belong to the
// window): selection lists that build bets, the content check, and the
// unit stake and allocation amount.
#include <QStringList>
#include <QWidget>
#include <memory>

#include "navigator/ui/panels/panel_host.h"

class QVBoxLayout;

namespace navigator {

class PanelForm;
struct PanelOutcome;

class BetPanel : public QWidget {
    Q_OBJECT
  public:
    // The host's list, settings and schedule must outlive the panel. The
    // lists start at the choices the settings remember.
    explicit BetPanel(PanelHost host, QWidget* parent = nullptr);
    ~BetPanel() override;

    // The keypad's amount in yen (the display followed by "00"; 0 when empty),
    // for the window's deposit buttons.
    long long KeypadYen() const;

    // Edit menu "リストへ": puts row n (from 1) into the panel.
    void LoadRow(int n);
    // Edit menu "差し替え": overwrites row n (from 1) from the panel, with the
    // "計算 有効" state of the panel.
    void ReplaceRow(int n);
    // Edit menu "平均投資計算" (equal split, mode 0) and "平均払戻計算" (equal
    // payout, mode 1) of "MoneySum" over the checked rows.
    void EqualSplit();
    void EqualPayout();

    // The empty area at the foot of the keypad's frame
    // "単価配分設定およびネットバンク入金", for the window's deposit controls.
    QVBoxLayout* DepositArea() const;

    // The unit stake and allocation amount changed elsewhere (settings
    // reloaded): show them again.
    void RefreshAmounts();

    // The hour and minute items of the panel's time lists ("時", "10".."21";
    // "分", "00".."55"), which the window's reservation lists share.
    static QStringList HourItems();
    static QStringList MinuteItems();

  private:
    struct Widgets;
    void build();
    void showForm();
    void showAmounts();
    void report(const PanelOutcome& outcome);
    void keypadPress(const QString& key);
    void contentCheck();

    PanelHost host_;
    std::unique_ptr<PanelForm> form_;
    std::unique_ptr<Widgets> w_;
    bool filling_ = false;
};

}  // namespace navigator
