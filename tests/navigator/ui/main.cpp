// One application for every window test of Tessaro: offscreen (see
// panel_offscreen.cpp), events processed by the waits of the routines, no
// browser started (the service is served in-process), the help pages those
// built beside the program.
#include <gtest/gtest.h>

#include <QApplication>

#include "desktop/help_window.h"
#include "shared/settings/wait.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    SetEventPump([] { QCoreApplication::processEvents(); });
    desktop::SetHelpFolder(QStringLiteral(OVAT_BUILD_DIR "/navigator/help"));
    const int rc = RUN_ALL_TESTS();
    SetEventPump({});
    return rc;
}
