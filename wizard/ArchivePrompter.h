#pragma once

#include "archive/TZAPrompter.h"

namespace keplo::wizard {

class Dialogs;

/// The archive engine's own questions asked in the window: the password question and the failure boxes.
/// The engine asks on its extracting thread; the question is shown on the UI thread through the installed
/// message pump while the extracting thread waits for the answer.
class ArchivePrompter final : public archive::TZAPrompter {
  public:
    explicit ArchivePrompter(Dialogs& dialogs) : dialogs_(dialogs) {}

    std::optional<std::string> AskPassword(std::string_view caption, std::string_view prompt, int maxLength) override;
    archive::TZAAction AskFailureAction(std::string_view message, Buttons buttons) override;

  private:
    Dialogs& dialogs_;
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

}  // namespace keplo::wizard
