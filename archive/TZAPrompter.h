#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "archive/ZATypes.h"

namespace keplo::archive {

/// The engine's own questions when no event handler answers them: the password dialog and the failure
/// box. They are asked on the extracting thread; a GUI implementation forwards them to its UI thread and
/// waits for the answer.
class TZAPrompter {
  public:
    virtual ~TZAPrompter() = default;

    /// Masked single-line input (at most maxLength characters) with OK and Cancel. The typed text (UTF-8),
    /// or nothing for Cancel.
    virtual std::optional<std::string> AskPassword(std::string_view caption, std::string_view prompt,
                                                   int maxLength) = 0;

    enum class Buttons { AbortRetryIgnore, AbortIgnore };
    /// Confirmation box with the given buttons; Retry gives fxaRetry, Ignore fxaIgnore, anything else fxaAbort.
    virtual TZAAction AskFailureAction(std::string_view message, Buttons buttons) = 0;
};

/// Answers without asking: Cancel to every password prompt (the entry is skipped) and Ignore to every
/// failure (the run goes on; ExtractFiles reports the failed entries to its caller).
class TZAHeadlessPrompter final : public TZAPrompter {
  public:
    std::optional<std::string> AskPassword(std::string_view, std::string_view, int) override { return std::nullopt; }
    TZAAction AskFailureAction(std::string_view, Buttons) override { return TZAAction::fxaIgnore; }
};

/// The prompter used by components without one of their own: headless unless the application installed
/// another. SetDefaultPrompter(nullptr) restores the headless one; returns the previous prompter.
TZAPrompter& DefaultPrompter();
TZAPrompter* SetDefaultPrompter(TZAPrompter* prompter);

}  // namespace keplo::archive
