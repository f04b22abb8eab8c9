#pragma once
// The application object of a benchmark that runs Qt WebEngine: made once,
// offscreen unless told otherwise, with the browser prepared.
#include <QApplication>
#include <cstdlib>
#include <memory>

#include "webclient/browser/webengine_host.h"

namespace bench {

inline QApplication& BrowserApp() {
    static int argc = 1;
    static char name[] = "ovat_bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> instance;
    if (!instance) {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        web::PrepareWebEngine();
        instance = std::make_unique<QApplication>(argc, argv);
    }
    return *instance;
}

}  // namespace bench
