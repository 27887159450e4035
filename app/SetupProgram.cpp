#include "app/SetupProgram.h"

#include <QApplication>

#include "app/ApplicationEnd.h"
#include "app/MainForm.h"
#include "app/Notifications.h"
#include "app/QtArchivePrompter.h"
#include "app/QtUiDispatcher.h"
#include "platform/MessagePump.h"
#include "platform/Platform.h"

namespace keplo::app {
namespace {

const QString kAlreadyRunning = QStringLiteral("برنامه نصب کپلو، پیش از این اجرا شده است");

// The core's waits pump the window's events while this guard lives.
}  // namespace

int RunSetupProgram() {
    if (!platform::Current().AcquireSingleInstance("KeploSetupApp")) {
        ShowStartupError(kAlreadyRunning);
        return 0;
    }
    // Only end requests end the program; closing the window must not quit nested loops behind their back.
    QApplication::setQuitOnLastWindowClosed(false);
    ApplicationEnd end;
    // The core's waits pump the window's events from here on.
    QtUiDispatcher dispatcher(&end);
    platform::ScopedUiDispatcher installed(dispatcher);
    // The archive engine's password and failure questions are asked in the window.
    QtArchivePrompter prompter;
    ScopedArchivePrompter prompterInstalled(prompter);
    TMainFrm window(end);
    MainFrm = &window;
    window.FormCreate();
    if (!end.Requested())
        window.show();
    const int exitCode = QApplication::exec();
    MainFrm = nullptr;
    return exitCode;
}

}  // namespace keplo::app
