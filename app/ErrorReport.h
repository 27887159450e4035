#pragma once

#include <QString>

namespace keplo::app {

/// The window's report of an error that no handler caught: a modal error box with the error's text and
/// one OK button. UI thread only.
void ReportUncaughtError(const QString& message);

}  // namespace keplo::app
