// Every text of Tessaro's windows is shown whole with the fonts of the
// platform the test runs on (offscreen, and on a display server and Qt's VNC
// display at screen scales 1 and 2): the main window with a list, the bet
// panel and both settings dialogs.
#include "navigator/ui/dialogs/conditions_dialog.h"
#include "navigator/ui/dialogs/settings_dialog.h"
#include "tests/navigator/ui/tessaro_window.h"
#include "tests/support/text_fit.h"

using namespace tessarotest;

namespace {

void expectWhole(QWidget& w, const char* what) {
    w.show();
    QApplication::processEvents();
    for (const std::string& cut : testsupport::TextsNotWhole(w)) ADD_FAILURE() << what << ": " << cut;
}

}  // namespace

TEST_F(TessaroWindow, TextsWholeInEveryWindow) {
    openSample();
    window->SetPanel(4, "  7枚     3,750円");
    window->SetPanel(1, "待機中。。。");
    expectWhole(*window, "main window");

    navigator::ConditionsDialog conditions(window->Data().settings, ini(), window.get());
    expectWhole(conditions, "投票設定");
    navigator::SettingsDialog settings(window->Data().settings, ini(), window.get());
    expectWhole(settings, "初期設定");
}
