#pragma once

#include "wizard/WizardView.h"

namespace keplo::wizard {

/// The window of a silent run: nothing is drawn, and nothing it is told needs an answer.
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
};

}  // namespace keplo::wizard
