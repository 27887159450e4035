#pragma once

#include "wizard/WizardView.h"

namespace keplo::app {

/// Message boxes, the text question and the folder chooser of the toolkit, run as nested modal loops and
/// owned by the active window.
class QtDialogs final : public wizard::Dialogs {
  public:
    wizard::BoxButton ShowBox(const wizard::BoxRequest& request) override;
    std::optional<std::string> AskText(const wizard::TextRequest& request) override;
    std::optional<std::string> ChooseFolder(std::string_view prompt, std::string_view startFolder) override;
};

}  // namespace keplo::app
