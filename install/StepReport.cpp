/*
 * Turns each installation step into a start event and an end event for the host, and writes the
 * end event as a timed line in the setup log. RunStep wraps a step's body so that an exception
 * becomes a Failed end. The FromWorker variants route the same calls through the host's
 * RunOnUiThread.
 */
#include "install/StepReport.h"

#include "install/SetupLog.h"

namespace keplo::install {

void ReportStepStarted(InstallHost& host, InstallStep step) {
    // A start carries no duration or detail, and only the end reaches the log.
    host.StepChanged(StepEvent{step, StepResult::Running, 0, {}});
}

void ReportStepEnded(InstallHost& host, InstallStep step, const StepClock& clock, const StepOutcome& outcome) {
    const StepEvent event{step, outcome.result, clock.Elapsed(), outcome.detail};
    SetupLog::Current().Step(StepName(step), ResultName(event.result), event.durationMs, event.detail);
    host.StepChanged(event);
}

void ReportStepStartedFromWorker(InstallHost& host, InstallStep step) {
    host.RunOnUiThread([&host, step] { ReportStepStarted(host, step); });
}

void ReportStepEndedFromWorker(InstallHost& host, InstallStep step, const StepClock& clock,
                               const StepOutcome& outcome) {
    // The lambda holds references to the caller's clock and outcome; the blocking call keeps them
    // alive until it returns.
    host.RunOnUiThread([&] { ReportStepEnded(host, step, clock, outcome); });
}

void RunStep(InstallHost& host, InstallStep step, bool guarded, const std::function<StepOutcome()>& body) {
    ReportStepStarted(host, step);
    // The clock starts after the start announcement, so the window's handling of that announcement
    // is not part of the step's duration.
    const StepClock clock;
    StepOutcome outcome;
    try {
        outcome = body();
    } catch (...) {
        // The failure is reported before the rethrow, so an unguarded step still gets its log line
        // and its end event.
        ReportStepEnded(host, step, clock, {StepResult::Failed, DescribeCurrentException()});
        if (!guarded)
            throw;
        return;
    }
    ReportStepEnded(host, step, clock, outcome);
}

void SkipStep(InstallHost& host, InstallStep step, std::string reason) {
    const StepClock clock;
    // A fresh clock gives a skipped step a duration close to zero.
    ReportStepEnded(host, step, clock, {StepResult::Skipped, std::move(reason)});
}

void SkipStepFromWorker(InstallHost& host, InstallStep step, std::string reason) {
    host.RunOnUiThread([&] { SkipStep(host, step, std::move(reason)); });
}

}  // namespace keplo::install
