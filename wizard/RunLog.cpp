/*
 * Opens the process-wide SetupLog for one run and heads it with the version, how the run was
 * started, the system and the command line's choices; the destructor closes it again. End and
 * EndRemoval write the exit line with the matching meaning and turn the SetupExit into the
 * process's code.
 */
#include "wizard/RunLog.h"

#include <ctime>
#include <string>

#include "install/SetupLog.h"
#include "platform/Platform.h"

namespace keplo::wizard {
namespace {

std::string Choices(const SetupOptions& o) {
    if (o.uninstall)
        return "uninstall";
    // A window run given only /mode=auto logs "mode auto, root (not given), server (not given),
    // package (built-in address)".
    std::string s = "mode " + std::string(o.mode ? ModeName(*o.mode) : "(not given)");
    s += ", root " + (o.dir ? *o.dir : "(not given)");
    s += ", server " + (o.server ? *o.server : "(not given)");
    s += ", package " + (o.url ? *o.url : "(built-in address)");
    return s;
}

}  // namespace

std::string_view SetupVersion() {
    return KEPLO_SETUP_VERSION;
}

RunLog::RunLog(const SetupOptions& options, std::string_view how) {
    platform::Platform& os = platform::Current();
    install::SetupLog& log = install::SetupLog::Current();
    const std::string path =
        options.log ? *options.log : install::SetupLog::DefaultPath(os.GetTempDirectory(), std::time(nullptr));
    // A log named on the command line collects the runs that share it; the default one is new each time.
    opened_ = log.Open(path, /*append=*/options.log.has_value());
    log.Note("setup",
             "KeploSetup " + std::string(SetupVersion()) + " (" + std::string(how) + ") on " + os.SystemDescription());
    log.Note("command line", Choices(options));
}

RunLog::~RunLog() {
    install::SetupLog::Current().Close();
}

int RunLog::End(SetupExit e) {
    LogExit(e);
    return ExitCode(e);
}

// Uses RemoverExitMeaning, so code 0 reads "removed" rather than "installed and verified".
int RunLog::EndRemoval(SetupExit e) {
    install::SetupLog::Current().Step("exit", std::to_string(ExitCode(e)), std::nullopt, RemoverExitMeaning(e));
    return ExitCode(e);
}

void LogExit(SetupExit e) {
    install::SetupLog::Current().Step("exit", std::to_string(ExitCode(e)), std::nullopt, ExitMeaning(e));
}

}  // namespace keplo::wizard
