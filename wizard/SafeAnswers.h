#pragma once

#include "wizard/WizardView.h"

namespace keplo::wizard {

/// The boxes of a silent run: every question gets its safe choice at once. A box's default button is that
/// choice (the download question of the automatic mode defaults to Yes, the pending-restart question to
/// No, the archive engine's failure box to Abort); a text question is cancelled and no folder is chosen.
/// The log records each question and its answer.
class SafeAnswers final : public Dialogs {
  public:
    BoxButton ShowBox(const BoxRequest& request) override {
        for (BoxButton b : request.buttons)
            if (b == request.defaultButton)
                return b;
        return request.buttons.empty() ? BoxButton::None : request.buttons.front();
    }
    std::optional<std::string> AskText(const TextRequest&) override { return std::nullopt; }
    bool Interactive() const override { return false; }
    std::optional<std::string> ChooseFolder(std::string_view, std::string_view) override { return std::nullopt; }
};

}  // namespace keplo::wizard
