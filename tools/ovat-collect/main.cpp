// ovat-collect: the collector's collection runs, headless.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "shared/settings/command_line.h"
#include "shared/settings/wait.h"
#include "tools/ovat-collect/ovat_collect.h"
#include "tools/ovat-web/ovat_web.h"
#include "webclient/browser/browser_windows.h"
#include "webclient/browser/webengine_host.h"

namespace {

int signalPipe[2] = {-1, -1};

// SIGINT and SIGTERM stop the collection at its next page (the run still
// closes as the stop button would); a second one ends the program at once.
// The handler only writes to a pipe; the window thread sees it between
// polls.
void StopOnSignals() {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char c;
        while (::read(signalPipe[0], &c, 1) > 0) {
        }
        std::fputs("ovat-collect: stopping at the next page (a second signal ends it at once)\n",
                   stderr);
        ovatcollect::RequestStop();
    });
    struct sigaction sa {};
    sa.sa_handler = [](int) {
        const char c = 's';
        [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    };
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (設定::AnswerHelpOrVersion("ovat-collect", ovatcollect::Usage(), argc, argv)) return 0;
    ovatweb::FlushEachLine();
    // No window is ever shown: the browser runs offscreen unless told
    // otherwise.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    web::PrepareWebEngine();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    StopOnSignals();
    const int code = ovatcollect::Run({argv + 1, argv + argc}, std::cout, std::cerr);
    web::CloseUserWindows();
    SetEventPump({});
    SetEventWait({});
    return code;
}
