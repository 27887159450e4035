#pragma once

#include <optional>
#include <string>

#include "platform/win/WinApi.h"
#include "wizard/WizardView.h"

namespace keplo::win32 {

/// The one-line text question: a small modal dialog with the request's title, its label, a field (masked
/// for passwords, limited to the request's length) and OK and Cancel.
class TextPrompt {
  public:
    TextPrompt(HWND owner, const wizard::TextRequest& request) : owner_(owner), request_(request) {}

    /// Shows the dialog; the typed text on OK, nothing on Cancel.
    std::optional<std::string> Run();

  private:
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void Initialise(HWND dialog) const;

    HWND owner_;
    const wizard::TextRequest& request_;
    std::wstring typed_;
};

}  // namespace keplo::win32
