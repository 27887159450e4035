#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "wizard/ControlState.h"
#include "wizard/Controls.h"

namespace keplo::wizard {

class WizardView;

/// The state of every control, starting from the tables. Each change is passed on to the view, which
/// redraws what changed; setting a value a control already has tells nobody.
class WindowState {
  public:
    explicit WindowState(WizardView& view);

    const ControlState& operator[](ControlId id) const { return states_[static_cast<std::size_t>(Index(id))]; }

    void SetText(ControlId id, std::string_view text);
    void SetVisible(ControlId id, bool visible);
    void SetEnabled(ControlId id, bool enabled);
    void SetInk(ControlId id, Argb ink);
    void SetAlign(ControlId id, HAlign align);
    /// Moves the control within its parent.
    void MoveTo(ControlId id, double x, double y);
    void SetChecked(ControlId id, bool checked);
    /// Switches a spinner on (turning from its first step at `nowMs`) or off.
    void SetActive(ControlId id, bool active, uint64_t nowMs);
    void SetProgressMax(ControlId id, double maximum);
    void SetProgressValue(ControlId id, double value);
    /// Replaces a combo box's list.
    void SetItems(ControlId id, std::vector<std::string> items);
    void SetTag(ControlId id, int tag) { Mutable(id).tag = tag; }

    /// Visible itself and inside visible parents.
    bool IsShown(ControlId id) const;
    /// Enabled itself and inside enabled parents.
    bool IsEnabled(ControlId id) const;
    /// The control's current place relative to its page (the top bar's: relative to the window).
    Rect PlaceOnPage(ControlId id) const;

  private:
    ControlState& Mutable(ControlId id) { return states_[static_cast<std::size_t>(Index(id))]; }
    void Changed(ControlId id);

    std::array<ControlState, kControlCount> states_;
    WizardView& view_;
};

}  // namespace keplo::wizard
