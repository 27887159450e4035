#pragma once

#include "archive/TZAPrompter.h"

namespace keplo::app {

/// The archive engine's own questions asked in the window: the password dialog and the failure boxes. The
/// engine asks on its extracting thread; the question is shown on the GUI thread through the installed
/// DialogBackend while the extracting thread waits for the answer.
class QtArchivePrompter final : public archive::TZAPrompter {
  public:
    std::optional<std::string> AskPassword(std::string_view caption, std::string_view prompt, int maxLength) override;
    archive::TZAAction AskFailureAction(std::string_view message, Buttons buttons) override;
};

/// Makes a prompter the engine's default for the lifetime of the guard, restoring the previous one.
class ScopedArchivePrompter {
  public:
    explicit ScopedArchivePrompter(archive::TZAPrompter& prompter)
        : previous_(archive::SetDefaultPrompter(&prompter)) {}
    ~ScopedArchivePrompter() { archive::SetDefaultPrompter(previous_); }
    ScopedArchivePrompter(const ScopedArchivePrompter&) = delete;
    ScopedArchivePrompter& operator=(const ScopedArchivePrompter&) = delete;

  private:
    archive::TZAPrompter* previous_;
};

}  // namespace keplo::app
