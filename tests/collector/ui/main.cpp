// One application for every window test: offscreen, events processed by the
// waits of the runs, no browser started (the service is served in-process).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "shared/settings/wait.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    SetEventPump([] { QCoreApplication::processEvents(); });
    const int rc = RUN_ALL_TESTS();
    SetEventPump({});
    return rc;
}
