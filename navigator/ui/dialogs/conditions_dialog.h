#pragma once
// The dialog "投票設定": the odds range of each bet type, the total
// profit-and-loss stop conditions, the freshness and venue options and the
// odds time. Check boxes and the time lists take effect in the running
// program at once; "OK" stores everything in the settings file; "ｷｬﾝｾﾙ"
// closes without storing.
#include <QDialog>
#include <memory>
#include <string>

namespace 設定 {
struct Settings;
}

namespace navigator {

class ConditionsForm;

class ConditionsDialog : public QDialog {
    Q_OBJECT
  public:
    // `settings` (the record in use) must outlive the dialog; `settingsFile`
    // is the "Tessaro.ini" that "OK" writes.
    ConditionsDialog(設定::Settings& settings, std::string settingsFile, QWidget* parent = nullptr);
    ~ConditionsDialog() override;

  Q_SIGNALS:
    // A field of the record changed (at once, or by "OK").
    void settingChanged();

  private:
    struct Widgets;
    void build();
    void accept() override;

    std::unique_ptr<ConditionsForm> form_;
    std::unique_ptr<Widgets> w_;
};

}  // namespace navigator
