/*
 * Maps a wizard box request onto MessageBoxW's fixed button sets and style flags, and maps
 * MessageBoxW's result back to a box button. The request's buttons pick the first standard set, in
 * StandardSets order, that holds them all. The default button's place in that set picks the
 * default-button flag, and the set's buttons that were not asked for are listed for hiding.
 */
#include "app/win32/BoxStyle.h"

#include <algorithm>
#include <array>

namespace keplo::win32 {
namespace {

using wizard::BoxButton;
using wizard::BoxIcon;

struct ButtonSet {
    UINT flag;
    std::vector<BoxButton> buttons;  // as the box shows them, first to last
};

// MessageBoxW's button sets, smallest first.
const std::array<ButtonSet, 6>& StandardSets() {
    // The order matters because SetFor takes the first set that holds every button asked for.
    // Asking for Retry alone passes over OK, OK/Cancel and Yes/No and lands on Retry/Cancel, with
    // Cancel hidden.
    static const std::array<ButtonSet, 6> sets{{
        {MB_OK, {BoxButton::Ok}},
        {MB_OKCANCEL, {BoxButton::Ok, BoxButton::Cancel}},
        {MB_YESNO, {BoxButton::Yes, BoxButton::No}},
        {MB_RETRYCANCEL, {BoxButton::Retry, BoxButton::Cancel}},
        {MB_ABORTRETRYIGNORE, {BoxButton::Abort, BoxButton::Retry, BoxButton::Ignore}},
        {MB_YESNOCANCEL, {BoxButton::Yes, BoxButton::No, BoxButton::Cancel}},
    }};
    return sets;
}

bool Holds(const std::vector<BoxButton>& set, BoxButton b) {
    return std::find(set.begin(), set.end(), b) != set.end();
}

const ButtonSet& SetFor(const std::vector<BoxButton>& asked) {
    // An empty request matches the first set, OK, because all_of holds on an empty range.
    for (const ButtonSet& set : StandardSets())
        if (std::all_of(asked.begin(), asked.end(), [&set](BoxButton b) { return Holds(set.buttons, b); }))
            return set;
    // When no set holds all the buttons, for example Ok with Yes, the box falls back to OK alone.
    return StandardSets().front();
}

UINT IconFlag(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Error:
            return MB_ICONERROR;
        case BoxIcon::Warning:
            return MB_ICONWARNING;
        case BoxIcon::Information:
            return MB_ICONINFORMATION;
        case BoxIcon::Question:
            return MB_ICONQUESTION;
        case BoxIcon::None:
            break;
    }
    return 0;
}

UINT DefaultButtonFlag(const std::vector<BoxButton>& set, BoxButton defaultButton) {
    static constexpr std::array<UINT, 3> kFlags{MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3};
    const auto at = std::find(set.begin(), set.end(), defaultButton);
    // A default button missing from the set falls back to the first button. Places past the third
    // are held at MB_DEFBUTTON3.
    const auto index = at == set.end() ? 0 : static_cast<std::size_t>(at - set.begin());
    return kFlags[std::min(index, kFlags.size() - 1)];
}

}  // namespace

BoxStyle StyleFor(const wizard::BoxRequest& request, bool hasOwner) {
    const ButtonSet& set = SetFor(request.buttons);
    BoxStyle style;
    style.flags = set.flag | IconFlag(request.icon) | DefaultButtonFlag(set.buttons, request.defaultButton);
    if (request.direction == wizard::Direction::RightToLeft)
        style.flags |= MB_RTLREADING | MB_RIGHT;
    if (!hasOwner)
        style.flags |= MB_TASKMODAL | MB_SETFOREGROUND;
    // With an empty request nothing is hidden, so the OK box keeps its button.
    for (BoxButton b : set.buttons)
        if (!Holds(request.buttons, b) && !request.buttons.empty())
            style.hidden.push_back(b);
    return style;
}

BoxButton AnswerFor(int result) {
    // The answers carry the dialog item identifiers' values (IDOK = 1 ... IDNO = 7).
    if (result >= IDOK && result <= IDNO)
        return static_cast<BoxButton>(result);
    return BoxButton::None;
}

int ItemIdOf(BoxButton button) {
    // Uses the same value mapping as AnswerFor, so a button's enum value is its item identifier.
    return static_cast<int>(button);
}

}  // namespace keplo::win32
