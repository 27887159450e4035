/*
 * Keeps one ControlState per control in an array indexed by Index(id), filled from the layout
 * tables. Each setter compares the new value first; only a real change is stored and reported
 * through the view's ControlChanged. The queries walk up the parent chain given by layout::Spec
 * until they reach ControlId::None. The view is held by reference and must outlive this object.
 */
#include "wizard/WindowState.h"

#include "wizard/Layout.h"
#include "wizard/WizardView.h"

namespace keplo::wizard {

// Only text, visibility, ink, alignment and place come from the tables; all other fields keep
// ControlState's defaults.
WindowState::WindowState(WizardView& view) : view_(view) {
    for (const ControlSpec& spec : layout::Controls()) {
        ControlState& s = Mutable(spec.id);
        s.text = std::string(spec.text);
        s.visible = spec.visible;
        s.ink = spec.ink;
        s.align = spec.align;
        s.place = spec.place;
    }
}

void WindowState::Changed(ControlId id) {
    view_.ControlChanged(id);
}

void WindowState::SetText(ControlId id, std::string_view text) {
    // An equal value returns early, so the view gets no redraw for it.
    if (Mutable(id).text == text)
        return;
    Mutable(id).text = std::string(text);
    Changed(id);
}

void WindowState::SetVisible(ControlId id, bool visible) {
    if (Mutable(id).visible == visible)
        return;
    Mutable(id).visible = visible;
    Changed(id);
}

void WindowState::SetEnabled(ControlId id, bool enabled) {
    if (Mutable(id).enabled == enabled)
        return;
    Mutable(id).enabled = enabled;
    Changed(id);
}

void WindowState::SetInk(ControlId id, Argb ink) {
    if (Mutable(id).ink == ink)
        return;
    Mutable(id).ink = ink;
    Changed(id);
}

void WindowState::SetAlign(ControlId id, HAlign align) {
    if (Mutable(id).align == align)
        return;
    Mutable(id).align = align;
    Changed(id);
}

void WindowState::MoveTo(ControlId id, double x, double y) {
    Rect& place = Mutable(id).place;
    if (place.x == x && place.y == y)
        return;
    place.x = x;
    place.y = y;
    Changed(id);
}

void WindowState::SetChecked(ControlId id, bool checked) {
    if (Mutable(id).checked == checked)
        return;
    Mutable(id).checked = checked;
    Changed(id);
}

void WindowState::SetActive(ControlId id, bool active, uint64_t nowMs) {
    if (Mutable(id).active == active)
        return;
    Mutable(id).active = active;
    // The start time is reset only when the spinner switches, so switching it on again while it
    // already runs keeps its turning phase.
    Mutable(id).activeSinceMs = nowMs;
    Changed(id);
}

void WindowState::SetProgressMax(ControlId id, double maximum) {
    if (Mutable(id).progressMax == maximum)
        return;
    Mutable(id).progressMax = maximum;
    Changed(id);
}

void WindowState::SetProgressValue(ControlId id, double value) {
    if (Mutable(id).progressValue == value)
        return;
    Mutable(id).progressValue = value;
    Changed(id);
}

void WindowState::SetItems(ControlId id, std::vector<std::string> items) {
    // Unlike the other setters, SetItems does not compare: an identical list still notifies the
    // view.
    Mutable(id).items = std::move(items);
    Changed(id);
}

bool WindowState::IsShown(ControlId id) const {
    // A control is hidden if any control on the way up is hidden, even when its own visible flag
    // is set.
    for (ControlId c = id; c != ControlId::None; c = layout::Spec(c).parent)
        if (!(*this)[c].visible)
            return false;
    return true;
}

bool WindowState::IsEnabled(ControlId id) const {
    for (ControlId c = id; c != ControlId::None; c = layout::Spec(c).parent)
        if (!(*this)[c].enabled)
            return false;
    return true;
}

Rect WindowState::PlaceOnPage(ControlId id) const {
    Rect place = (*this)[id].place;
    // Starts from the parent, because the control's own place is already in the sum. For example,
    // a control at (10, 5) whose only parent sits at (100, 40) ends at (110, 45).
    for (ControlId p = layout::Spec(id).parent; p != ControlId::None; p = layout::Spec(p).parent)
        place = place.Moved((*this)[p].place.x, (*this)[p].place.y);
    return place;
}

}  // namespace keplo::wizard
