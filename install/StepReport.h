#pragma once

#include <functional>
#include <string>

#include "install/InstallHost.h"
#include "install/InstallStep.h"

/// Announcing the installation's steps: to the window (InstallHost::StepChanged) and, when they end, as
/// lines of the setup log.
namespace keplo::install {

/// How a step ended.
struct StepOutcome {
    StepResult result = StepResult::Succeeded;
    std::string detail;
};

/// Announces the start of `step` (UI thread).
void ReportStepStarted(InstallHost& host, InstallStep step);
/// Writes the step's line into the log and announces its end (UI thread).
void ReportStepEnded(InstallHost& host, InstallStep step, const StepClock& clock, const StepOutcome& outcome);

/// The same two from a worker: the announcement reaches the window through the host's blocking call into
/// the UI thread.
void ReportStepStartedFromWorker(InstallHost& host, InstallStep step);
void ReportStepEndedFromWorker(InstallHost& host, InstallStep step, const StepClock& clock, const StepOutcome& outcome);

/// A skipped step announced from a worker.
void SkipStepFromWorker(InstallHost& host, InstallStep step, std::string reason);

/// Runs one step on the UI thread, announced, timed and logged. An exception from `body` is the step's
/// failure, with its text: swallowed when `guarded` (the installation goes on), passed on otherwise.
void RunStep(InstallHost& host, InstallStep step, bool guarded, const std::function<StepOutcome()>& body);

/// Announces and logs a step that does not run in this installation, and why.
void SkipStep(InstallHost& host, InstallStep step, std::string reason);

}  // namespace keplo::install
