// ovat-web: the sign-in and the meeting information reader, headless.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <string>

#include "shared/settings/command_line.h"
#include "shared/settings/wait.h"
#include "tools/ovat-web/ovat_web.h"
#include "tools/ovat-web/read_page.h"
#include "webclient/browser/browser_windows.h"
#include "webclient/browser/webengine_host.h"

int main(int argc, char** argv) {
    if (設定::AnswerHelpOrVersion("ovat-web", ovatweb::Usage(), argc, argv)) return 0;
    ovatweb::FlushEachLine();
    // Reading a saved page needs no browser.
    if (argc > 1 && std::string(argv[1]) == "read-page")
        return ovatweb::ReadPage({argv + 2, argv + argc}, std::cout, std::cerr);
    // No window is ever shown: the browser runs offscreen unless told
    // otherwise.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    web::PrepareWebEngine();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const int code = ovatweb::Run({argv + 1, argv + argc}, std::cout, std::cerr);
    web::CloseUserWindows();
    SetEventPump({});
    SetEventWait({});
    return code;
}
