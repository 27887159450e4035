#include "app/SetupProgram.h"

#include <QApplication>

#include "app/ApplicationEnd.h"
#include "app/MainForm.h"
#include "app/Notifications.h"
#include "app/QtUiDispatcher.h"
#include "platform/MessagePump.h"
#include "platform/Platform.h"

namespace keplo::app {
namespace {

const QString kAlreadyRunning = QStringLiteral("برنامه نصب کپلو، پیش از این اجرا شده است");

// The core's waits pump the window's events while this guard lives.
class InstalledDispatcher {
  public:
    InstalledDispatcher() : previous_(platform::SetUiDispatcher(&dispatcher_)) {}
    ~InstalledDispatcher() { platform::SetUiDispatcher(previous_); }
    InstalledDispatcher(const InstalledDispatcher&) = delete;
    InstalledDispatcher& operator=(const InstalledDispatcher&) = delete;

  private:
    QtUiDispatcher dispatcher_;
    platform::UiDispatcher* previous_;
};

}  // namespace

int RunSetupProgram() {
    if (!platform::Current().AcquireSingleInstance("KeploSetupApp")) {
        ShowStartupError(kAlreadyRunning);
        return 0;
    }
    // Only end requests end the program; closing the window must not quit nested loops behind their back.
    QApplication::setQuitOnLastWindowClosed(false);
    InstalledDispatcher dispatcher;
    ApplicationEnd end;
    TMainFrm window(end);
    MainFrm = &window;
    window.FormCreate();
    if (!end.Requested()) window.show();
    const int exitCode = QApplication::exec();
    MainFrm = nullptr;
    return exitCode;
}

}  // namespace keplo::app
