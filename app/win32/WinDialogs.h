#pragma once

#include "platform/win/WinApi.h"
#include "wizard/WizardView.h"

namespace keplo::win32 {

/// The modal parts of the Windows front-end: message boxes through MessageBoxW, the one-line text question
/// as a small dialog, and the shell's folder chooser. Boxes the request wants owned by the window are
/// owned by `owner` (none before the window exists).
class WinDialogs final : public wizard::Dialogs {
  public:
    explicit WinDialogs(HWND owner = nullptr) : owner_(owner) {}
    void SetOwner(HWND owner) { owner_ = owner; }

    wizard::BoxButton ShowBox(const wizard::BoxRequest& request) override;
    std::optional<std::string> AskText(const wizard::TextRequest& request) override;
    std::optional<std::string> ChooseFolder(std::string_view prompt, std::string_view startFolder) override;

  private:
    HWND owner_;
};

}  // namespace keplo::win32
