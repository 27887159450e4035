#pragma once

#include <span>

#include "wizard/Controls.h"

/// The window's tables: the frame, the page area and every control of the six pages, constant data that
/// both front-ends draw from.
namespace keplo::wizard::layout {

/// Client area of the borderless window.
inline constexpr Size kClientSize{640, 415};
inline constexpr double kTopBarHeight = 33;
/// The page area: the rest of the window below the top bar, less margins of 3 on the left, right and bottom.
inline constexpr Rect kPageArea{3, 33, 634, 379};

/// Every control, in drawing order: a control is drawn over those before it, and clicks reach the last
/// one under the pointer. Entry i describes the control whose ControlId has the value i + 1.
std::span<const ControlSpec> Controls();

/// The entry of one control (None and Count are not controls).
const ControlSpec& Spec(ControlId id);

/// The control's place in the table relative to its page (the top bar's controls: relative to the window),
/// following its parents.
Rect PlaceOnPage(ControlId id);

/// True when `ancestor` is the control's parent, or the parent's parent, and so on.
bool IsInside(ControlId id, ControlId ancestor);

}  // namespace keplo::wizard::layout
