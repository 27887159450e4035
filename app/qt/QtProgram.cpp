#include "app/qt/QtProgram.h"

#include <QApplication>

#include "app/qt/ApplicationEnd.h"
#include "app/qt/QtDialogs.h"
#include "app/qt/QtMainWindow.h"
#include "app/qt/QtUiDispatcher.h"
#include "platform/MessagePump.h"

namespace keplo::app {

QtProgram::QtProgram(ApplicationEnd& end, wizard::Dialogs& dialogs) : end_(end), dialogs_(dialogs) {}

QtProgram::~QtProgram() = default;

wizard::TMainFrm& QtProgram::CreateMainWindow() {
    window_ = std::make_unique<QtMainWindow>(end_, dialogs_);
    return window_->Form();
}

void QtProgram::ShowMainWindow() {
    window_->show();
}

int QtProgram::RunMainLoop() {
    return QApplication::exec();
}

int RunQtSetupProgram(const wizard::SetupOptions& options, wizard::Dialogs* dialogs) {
    // Only end requests end the program; closing the window must not quit nested loops behind their back.
    QApplication::setQuitOnLastWindowClosed(false);
    ApplicationEnd end;
    // The core's waits pump the window's events from here on.
    QtUiDispatcher dispatcher(&end);
    platform::ScopedUiDispatcher installed(dispatcher);
    QtDialogs toolkit;
    QtProgram program(end, dialogs ? *dialogs : toolkit);
    return wizard::RunSetupProgram(program, options);
}

}  // namespace keplo::app
