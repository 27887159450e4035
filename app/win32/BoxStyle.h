#pragma once

#include <vector>

#include "platform/win/WinApi.h"
#include "wizard/WizardView.h"

namespace keplo::win32 {

/// How a box request is shown with MessageBoxW.
struct BoxStyle {
    UINT flags = 0;  ///< buttons, icon, default button, reading order, modality
    /// Buttons of the chosen standard set that the request does not offer: hidden when the box opens.
    std::vector<wizard::BoxButton> hidden;
    bool operator==(const BoxStyle&) const = default;
};

/// The MessageBoxW style for a request: the smallest standard button set that holds every button asked
/// for (OK when none does), its icon, the default button's place in that set, right-to-left reading when
/// the text reads so, and task-modal in the foreground when the box has no owner window.
BoxStyle StyleFor(const wizard::BoxRequest& request, bool hasOwner);

/// The answer for MessageBoxW's result; None when the box was closed otherwise or could not be shown.
wizard::BoxButton AnswerFor(int result);

/// The dialog item identifier of a box button (IDOK, IDCANCEL, ...).
int ItemIdOf(wizard::BoxButton button);

}  // namespace keplo::win32
