#include "wizard/SilentSetup.h"

#include <cstdio>
#include <string>

#include "install/SetupLog.h"
#include "platform/Platform.h"
#include "wizard/ArchivePrompter.h"
#include "wizard/HeadlessDispatcher.h"
#include "wizard/MainForm.h"
#include "wizard/RemoverHandOff.h"
#include "wizard/RemoverRun.h"
#include "wizard/RunLog.h"
#include "wizard/SafeAnswers.h"
#include "wizard/SilentView.h"

namespace keplo::wizard {
namespace {

void Print(const std::function<void(std::string_view)>& to, std::FILE* otherwise, std::string_view text) {
    if (to) {
        to(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), otherwise);
    std::fflush(otherwise);
}

// What the install button starts: the installation, or the download that hands its package to the
// installation through the window's timer. Nobody watches the timer here, so it fires at once.
int Install(TMainFrm& form, RunLog& log) {
    form.Label10Click();
    if (form.Timer1.Enabled())
        form.Timer1Timer();
    return log.End(form.Exit());
}

}  // namespace

int RunSilentSetup(const SetupOptions& options) {
    HeadlessDispatcher pump;
    platform::ScopedUiDispatcher installedPump(pump);
    RunLog log(options, "silent");
    if (options.log && !log.Opened()) {
        Print(nullptr, stderr, "KeploSetup: cannot write the log file " + *options.log + "\n");
        return ExitCode(SetupExit::BadCommandLine);
    }
    if (!platform::Current().AcquireSingleInstance("KeploSetupApp")) {
        install::SetupLog::Current().Step("single instance", "refused", std::nullopt, "another setup is running");
        return log.End(SetupExit::AlreadyRunning);
    }
    SilentView view;
    SafeAnswers answers;
    TMainFrm form(view, answers);
    ArchivePrompter prompter(answers);
    ScopedArchivePrompter installedPrompter(prompter);
    // Without administrator rights the creation step asks to end; without a pack it ends the process.
    form.FormCreate();
    if (form.EndRequested() || !form.ApplyOptions(options))
        return log.End(form.Exit());
    return Install(form, log);
}

int RunSetup(const std::vector<std::string>& args, const std::function<int(const SetupOptions&)>& runWindow,
             const SetupConsole& console) {
    const CommandLineParse parse = ParseSetupCommandLine(args);
    if (!parse.options) {
        Print(console.err, stderr, "KeploSetup: " + parse.error + "\n\n" + std::string(SetupUsage()));
        return ExitCode(SetupExit::BadCommandLine);
    }
    if (parse.options->help) {
        Print(console.out, stdout, SetupUsage());
        return ExitCode(SetupExit::Installed);
    }
    if (parse.options->uninstall) {
        // The parts of a removal handed over to a copy of the remover (RemoverHandOff.h).
        if (parse.options->cleanup) {
            const auto h = ParseHandOff(*parse.options->cleanup);
            return h ? FinishCleanup(*h) : ExitCode(SetupExit::BadCommandLine);
        }
        if (const auto code = HandOverRemoval(*parse.options))
            return *code;
        if (parse.options->silent)
            return RunSilentRemover(*parse.options);
    }
    return parse.options->silent ? RunSilentSetup(*parse.options) : runWindow(*parse.options);
}

}  // namespace keplo::wizard
