/*
 * Shows the message in a modal error dialog with a single OK button, which is also the default.
 */
#include "app/ErrorReport.h"

#include "app/Notifications.h"

namespace keplo::app {

void ReportUncaughtError(const QString& message) {
    MessageDialog(message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0, nullptr);
}

}  // namespace keplo::app
