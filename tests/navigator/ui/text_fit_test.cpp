// Every text of Tessaro's windows is shown whole with the fonts of the
// platform the test runs on (offscreen, and on a display server and Qt's VNC
// display at screen scales 1 and 2): the main window with a list, the bet
// panel, both settings dialogs, the list of passed-over lines and the print
// preview.
#include "navigator/ui/dialogs/conditions_dialog.h"
#include "navigator/ui/dialogs/settings_dialog.h"
#include "navigator/ui/file_notes_dialog.h"
#include "navigator/ui/printing/print_preview.h"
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

    const std::vector<navigator::FileNoteRow> notes = {
        {"12", "読み飛ばし", "金額が数字ではありません", "0101 川崎 ..."}};
    navigator::FileNotesDialog fileNotes("sample.bet: 3件追加、1行読み飛ばし", notes, window.get());
    expectWhole(fileNotes, "file notes");

    印刷::PrintPreviewWindow preview(ini());
    preview.SetTitle("出馬表 川崎 1R");
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    preview.SetImage(picture);
    expectWhole(preview, "プリント");
}
