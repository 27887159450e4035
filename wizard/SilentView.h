#pragma once

#include "wizard/WizardView.h"

namespace keplo::wizard {

/// The window of a silent run: shows nothing, and answers every question with its safe choice. A box's
/// default button is that choice (the download question of the automatic mode defaults to Yes, the
/// pending-restart question to No, the archive engine's failure box to Abort); a password question is
/// cancelled and no folder is chosen. The log records each question and its answer.
class SilentView final : public WizardView {
  public:
    void ControlChanged(ControlId) override {}
    void PagesMoved() override {}
    void ToastChanged() override {}
    double TextHeight(const Font& font, std::string_view) override { return font.size * 1.5; }
    void FocusControl(ControlId, bool) override {}
    void StartWindowDrag() override {}
    void CloseWindow() override {}
    void EndRequested() override {}

    BoxButton ShowBox(const BoxRequest& request) override {
        for (BoxButton b : request.buttons)
            if (b == request.defaultButton)
                return b;
        return request.buttons.empty() ? BoxButton::None : request.buttons.front();
    }
    std::optional<std::string> AskText(const TextRequest&) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(std::string_view, std::string_view) override { return std::nullopt; }
};

}  // namespace keplo::wizard
