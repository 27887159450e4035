// The installation step of the main window.
#include "app/InstallHostQt.h"
#include "app/MainForm.h"
#include "install/Installation.h"

namespace keplo::app {

// InstallMode and ServerText are read from the options page at this call, so the installation uses
// the selections as they stand when it starts.
void TMainFrm::ExtractZip(const std::string& SQLPath) {
    install::InstallContext context;
    context.InstallRoot = InstallRoot;
    context.TempDir = TempDir;
    context.SQLPath = SQLPath;
    context.Mode = InstallMode();
    context.ServerText = ServerText().toStdString();
    context.InstanceName = InstanceName;
    // The host wraps this window for the installation, and RunInstallation's return value is
    // discarded.
    InstallHostQt host(*this);
    (void)install::RunInstallation(context, host);
}

}  // namespace keplo::app
