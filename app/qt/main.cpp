#include <QApplication>

#include "app/qt/QtProgram.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return keplo::app::RunQtSetupProgram();
}
