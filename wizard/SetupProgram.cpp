/*
 * Runs the setup with its window: the log, the single-instance guard, the main form's creation
 * step, the command line's choices and the main loop, or passes /uninstall on to the remover.
 */
#include "wizard/SetupProgram.h"

#include "install/SetupLog.h"
#include "platform/Platform.h"
#include "wizard/ArchivePrompter.h"
#include "wizard/MainForm.h"
#include "wizard/Notifications.h"
#include "wizard/RemoverWindow.h"
#include "wizard/RunLog.h"
#include "wizard/Texts.h"

namespace keplo::wizard {

int RunSetupProgram(SetupFrontEnd& frontEnd, const SetupOptions& options) {
    // Before any RunLog, since the remover opens its own log under its own heading.
    if (options.uninstall)
        return RunRemoverProgram(frontEnd, options);
    RunLog log(options, "window");
    if (!platform::Current().AcquireSingleInstance("KeploSetupApp")) {
        ShowStartupError(frontEnd.BoxesWithoutWindow(), texts::kAlreadyRunning);
        return log.End(SetupExit::AlreadyRunning);
    }
    TMainFrm& form = frontEnd.CreateMainWindow();
    ArchivePrompter prompter(form.Boxes());
    ScopedArchivePrompter installed(prompter);
    form.FormCreate();
    if (!form.EndRequested()) {
        // A refused root leaves the default one chosen: the user may pick another.
        (void)form.ApplyOptions(options);
        frontEnd.ShowMainWindow();
    }
    (void)frontEnd.RunMainLoop();
    // RunMainLoop's return value is dropped; the exit code comes from the form.
    return log.End(form.Exit());
}

}  // namespace keplo::wizard
