#include "wizard/SetupProgram.h"

#include "platform/Platform.h"
#include "wizard/ArchivePrompter.h"
#include "wizard/MainForm.h"
#include "wizard/Notifications.h"
#include "wizard/Texts.h"

namespace keplo::wizard {

int RunSetupProgram(SetupFrontEnd& frontEnd) {
    if (!platform::Current().AcquireSingleInstance("KeploSetupApp")) {
        ShowStartupError(frontEnd.BoxesWithoutWindow(), texts::kAlreadyRunning);
        return 0;
    }
    TMainFrm& form = frontEnd.CreateMainWindow();
    ArchivePrompter prompter(form.Boxes());
    ScopedArchivePrompter installed(prompter);
    form.FormCreate();
    if (!form.EndRequested())
        frontEnd.ShowMainWindow();
    return frontEnd.RunMainLoop();
}

}  // namespace keplo::wizard
