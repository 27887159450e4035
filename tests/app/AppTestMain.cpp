// Runs the widget tests inside one QApplication on the offscreen platform. Its main replaces GoogleTest's.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/app/ScriptedDialogs.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    // No test may wait for a real dialog: anything not scripted by a test fails it instead.
    keplo::test::UnexpectedDialogs guard;
    keplo::app::ScopedDialogBackend installed(guard);
    return RUN_ALL_TESTS();
}
