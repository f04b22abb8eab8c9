// The main of the test programs that run a real browser: one application
// and one browser start for all their tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "shared/settings/wait.h"
#include "webclient/browser/browser_windows.h"
#include "webclient/browser/webengine_host.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    web::PrepareWebEngine();
    QApplication app(argc, argv);
    int rc = RUN_ALL_TESTS();
    web::CloseUserWindows();
    SetEventPump({});
    SetEventWait({});
    return rc;
}
