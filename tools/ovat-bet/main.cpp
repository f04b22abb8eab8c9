// ovat-bet: the submission, the balance and the net-bank instructions,
// headless. Killing it at any moment is safe: a vote is written to the
// vote journal before it is posted, and the next run settles it from the
// service's receipts before anything is entered again.
#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "shared/settings/command_line.h"
#include "shared/settings/wait.h"
#include "tools/ovat-bet/ovat_bet.h"
#include "webclient/browser/browser_windows.h"
#include "webclient/browser/webengine_host.h"

int main(int argc, char** argv) {
    if (設定::AnswerHelpOrVersion("ovat-bet", ovatbet::Usage(), argc, argv)) return 0;
    // No window is ever shown: the browser runs offscreen unless told
    // otherwise.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    web::PrepareWebEngine();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const int code = ovatbet::Run({argv + 1, argv + argc}, std::cout, std::cerr);
    web::CloseUserWindows();
    SetEventPump({});
    SetEventWait({});
    return code;
}
