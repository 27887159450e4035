/*
 * Implements the archive engine's prompter by building a dialog request and handing it to the UI
 * thread through InvokeBlocking, so the extracting thread stays parked until the user answers;
 * each answer is then noted in the setup log.
 */
#include "wizard/ArchivePrompter.h"

#include "install/SetupLog.h"
#include "platform/MessagePump.h"
#include "wizard/Texts.h"
#include "wizard/WizardView.h"

namespace keplo::wizard {

std::optional<std::string> ArchivePrompter::AskPassword(std::string_view caption, std::string_view prompt,
                                                        int maxLength) {
    std::optional<std::string> typed;
    // The lambda captures locals by reference, which holds only because InvokeBlocking returns
    // after it has run.
    platform::Ui().InvokeBlocking([&] {
        TextRequest r;
        r.title = std::string(caption);
        r.label = std::string(prompt);
        r.masked = true;
        r.maxLength = maxLength;
        typed = dialogs_.AskText(r);
    });
    // Only whether a password was given is logged, never the typed text.
    install::SetupLog::Current().Note("archive password",
                                      std::string(prompt) + (typed ? " -> given" : " -> cancelled"));
    return typed;
}

archive::TZAAction ArchivePrompter::AskFailureAction(std::string_view message, Buttons buttons) {
    BoxButton answer = BoxButton::None;
    platform::Ui().InvokeBlocking([&] {
        BoxRequest r;
        r.title = std::string(texts::kConfirmTitle);
        r.text = std::string(message);
        r.icon = BoxIcon::Question;
        r.buttons = buttons == Buttons::AbortIgnore
                        ? std::vector<BoxButton>{BoxButton::Abort, BoxButton::Ignore}
                        : std::vector<BoxButton>{BoxButton::Abort, BoxButton::Retry, BoxButton::Ignore};
        r.defaultButton = BoxButton::Abort;
        answer = dialogs_.ShowBox(r);
    });
    install::SetupLog::Current().Note("archive question", std::string(message) + " -> " +
                                                              (answer == BoxButton::Retry    ? "retry"
                                                               : answer == BoxButton::Ignore ? "ignore"
                                                                                             : "abort"));
    // Abort is both the default button and the fallback: any answer other than Retry or Ignore,
    // including None, stops the extraction.
    if (answer == BoxButton::Retry)
        return archive::TZAAction::fxaRetry;
    if (answer == BoxButton::Ignore)
        return archive::TZAAction::fxaIgnore;
    return archive::TZAAction::fxaAbort;
}

}  // namespace keplo::wizard
