#pragma once

#include "app/DialogBackend.h"

namespace keplo::app {

/// Message boxes, the text question and the folder chooser of the toolkit, run as nested modal loops.
class QtDialogBackend final : public DialogBackend {
  public:
    QMessageBox::StandardButton ShowBox(const MessageBoxRequest& request) override;
    std::optional<QString> AskText(const TextInputRequest& request) override;
    std::optional<QString> ChooseFolder(QWidget* owner, const QString& prompt, const QString& startFolder) override;
};

}  // namespace keplo::app
