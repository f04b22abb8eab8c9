#pragma once
// The dialog "初期設定": data folders, the three betting accounts with their
// banks, line speed, post-time board, bet-file options, the service
// fallbacks and the browser mode. Most controls change the record in use at
// once (they stay in effect when the dialog is cancelled); only "OK" checks
// the folders and writes "Tessaro.ini". The browser-mode buttons write their
// value at once. Stored sign-in values are never put into a widget: the
// account boxes are password fields that start empty and take a new value
// only when one is typed.
#include <QDialog>
#include <memory>
#include <string>

namespace 設定 {
struct Settings;
}

namespace navigator {

class SettingsForm;

class SettingsDialog : public QDialog {
    Q_OBJECT
  public:
    // `settings` (the record in use) must outlive the dialog; `settingsFile`
    // is the "Tessaro.ini" it reads problems from and "OK" writes. After
    // exec() the caller re-derives what depends on the record: the poll wait
    // ("NetSpeed", also changed at once) and, after "OK", the data folders.
    SettingsDialog(設定::Settings& settings, std::string settingsFile, QWidget* parent = nullptr);
    ~SettingsDialog() override;

  Q_SIGNALS:
    // A field of the record changed (at once, or by "OK").
    void settingChanged();

  private:
    struct Widgets;
    void build();
    void accept() override;

    std::unique_ptr<SettingsForm> form_;
    std::unique_ptr<Widgets> w_;
};

}  // namespace navigator
