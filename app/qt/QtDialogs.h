#pragma once

#include <memory>

#include "wizard/WizardView.h"

class QMessageBox;

namespace keplo::app {

/// Message boxes, the text question and the folder chooser of the toolkit, run as nested modal loops and
/// owned by the active window.
class QtDialogs final : public wizard::Dialogs {
  public:
    wizard::BoxButton ShowBox(const wizard::BoxRequest& request) override;
    std::optional<std::string> AskText(const wizard::TextRequest& request) override;
    std::optional<std::string> ChooseFolder(std::string_view prompt, std::string_view startFolder) override;

    /// The box ShowBox shows for a request, not yet shown: every line of the text reads in the request's
    /// direction, and the box is wide enough for its longest line (up to the screen's width).
    static std::unique_ptr<QMessageBox> MakeBox(const wizard::BoxRequest& request);
};

}  // namespace keplo::app
