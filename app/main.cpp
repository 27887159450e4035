/*
 * Creates the application, then returns the setup program's result as exit code.
 */
#include <QApplication>

#include "app/SetupProgram.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return keplo::app::RunSetupProgram();
}
