// How box requests become MessageBoxW styles: buttons, icon, default button, reading order, modality.
#include <gtest/gtest.h>

#include "app/win32/BoxStyle.h"

namespace keplo::test {
namespace {

using wizard::BoxButton;
using wizard::BoxIcon;
using wizard::BoxRequest;

// Every other field of BoxRequest keeps its default, so the right-to-left row sets direction after
// the call.
BoxRequest Request(std::vector<BoxButton> buttons, BoxButton defaultButton, BoxIcon icon = BoxIcon::None) {
    BoxRequest r;
    r.buttons = std::move(buttons);
    r.defaultButton = defaultButton;
    r.icon = icon;
    return r;
}

// A row of the table: owner false stands for a box shown before the window exists, and style pairs
// the MessageBoxW flags with the buttons to hide.
struct Case {
    const char* what;
    BoxRequest request;
    bool owner;
    win32::BoxStyle style;
};

// The default button becomes its position in the chosen standard set. No is second in MB_YESNO,
// giving MB_DEFBUTTON2, and Ignore is third in MB_ABORTRETRYIGNORE, giving MB_DEFBUTTON3. MB_OK
// and MB_DEFBUTTON1 are both zero, so rows that leave them out expect the same bits.
TEST(BoxStyleTest, MapsEveryRequestTheWizardMakes) {
    BoxRequest rtl = Request({BoxButton::Ok}, BoxButton::Ok);
    rtl.direction = wizard::Direction::RightToLeft;
    const Case cases[] = {
        {"message", Request({BoxButton::Ok}, BoxButton::Ok), true, {MB_OK | MB_DEFBUTTON1, {}}},
        {"question, Yes first",
         Request({BoxButton::Yes, BoxButton::No}, BoxButton::Yes, BoxIcon::Information),
         true,
         {MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON1, {}}},
        {"question, No first",
         Request({BoxButton::Yes, BoxButton::No}, BoxButton::No, BoxIcon::Question),
         true,
         {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {}}},
        {"error", Request({BoxButton::Ok}, BoxButton::Ok, BoxIcon::Error), true, {MB_OK | MB_ICONERROR, {}}},
        {"abort, retry, ignore",
         Request({BoxButton::Abort, BoxButton::Retry, BoxButton::Ignore}, BoxButton::Abort),
         true,
         {MB_ABORTRETRYIGNORE | MB_DEFBUTTON1, {}}},
        // No standard set is just Abort and Ignore: the one with Retry, its Retry hidden.
        {"abort, ignore",
         Request({BoxButton::Abort, BoxButton::Ignore}, BoxButton::Ignore, BoxIcon::Warning),
         true,
         {MB_ABORTRETRYIGNORE | MB_ICONWARNING | MB_DEFBUTTON3, {BoxButton::Retry}}},
        {"right to left", rtl, true, {MB_OK | MB_RTLREADING | MB_RIGHT, {}}},
        {"before the window",
         Request({BoxButton::Ok}, BoxButton::Ok, BoxIcon::Error),
         false,
         {MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND, {}}},
        {"no standard set holds it", Request({BoxButton::Ok, BoxButton::Yes}, BoxButton::Ok), true, {MB_OK, {}}},
    };
    // Each row is checked on its own and labelled with its what, so one wrong mapping does not
    // hide the others.
    for (const Case& c : cases)
        EXPECT_EQ(win32::StyleFor(c.request, c.owner), c.style) << c.what;
}

TEST(BoxStyleTest, AnswersAreTheButtonsThatClosedTheBox) {
    EXPECT_EQ(win32::AnswerFor(IDYES), BoxButton::Yes);
    EXPECT_EQ(win32::AnswerFor(IDNO), BoxButton::No);
    EXPECT_EQ(win32::AnswerFor(IDOK), BoxButton::Ok);
    EXPECT_EQ(win32::AnswerFor(IDIGNORE), BoxButton::Ignore);
    EXPECT_EQ(win32::AnswerFor(0), BoxButton::None);  // the box could not be shown
    // IDCLOSE, like 0, is expected to give None rather than any button.
    EXPECT_EQ(win32::AnswerFor(IDCLOSE), BoxButton::None);
}

}  // namespace
}  // namespace keplo::test
