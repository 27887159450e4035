/*
 * Tests the window's toast against the fixture's clock: its defaults, its fade timeline,
 * replacement by a newer toast, the bar's placement for each alignment, and property edits made
 * while it shows. Time moves only when a test sets now or calls Advance, and each Tick lets the
 * window see it.
 */
#include "tests/wizard/WizardFixture.h"
#include "wizard/TToast.h"

namespace keplo::test {
namespace {

using wizard::TToast;
using wizard::TToastAlign;

class ToastTest : public WizardFixture {};

TEST_F(ToastTest, DefaultsOfTheWindowsToast) {
    const TToast& t = MakeWindow().Toast1;
    EXPECT_EQ(t.Align, TToastAlign::Trailing);
    EXPECT_EQ(t.FontSize, 16.0f);
    EXPECT_EQ(t.FontColor, 0xFFFFFFFFu);
    EXPECT_EQ(t.BackColor, 0xFF808080u);
    EXPECT_EQ(t.ToastMessage, "Toast");
    EXPECT_EQ(t.Delay, 2.0f);
    EXPECT_FALSE(t.IsBlock);
    EXPECT_FALSE(t.IsShowing());
}

TEST_F(ToastTest, OneSecondToastFadesInStaysAndFadesOutOnTheWindowsClock) {
    wizard::TMainFrm& w = MakeWindow();
    const uint64_t start = now;
    w.ShowToast("مسیر انتخابی وجود ندارد", 1);
    const TToast& t = w.Toast1;
    ASSERT_TRUE(t.IsShowing());
    EXPECT_EQ(t.Delay, 1.0f);
    EXPECT_EQ(t.Message(), "مسیر انتخابی وجود ندارد");
    struct Point {
        uint64_t ms;
        double opacity;
    } timeline[] = {{0, 0.0}, {100, 0.5}, {200, 1.0}, {600, 1.0}, {1000, 1.0}, {1100, 0.5}, {1199, 0.005}};
    for (const Point& p : timeline) {
        now = start + p.ms;
        w.Tick();
        ASSERT_TRUE(t.IsShowing()) << p.ms;
        EXPECT_NEAR(t.Opacity(now), p.opacity, 0.01) << p.ms;
    }
    // This is read before the last tick, so the check below sees whether hiding the toast reached
    // the view.
    const int changes = view.toastChanges;
    now = start + 1200;
    w.Tick();
    EXPECT_FALSE(t.IsShowing());
    EXPECT_GT(view.toastChanges, changes);  // the view learns that it is gone
}

TEST_F(ToastTest, ASecondToastReplacesTheFirstAtOnceAndRunsItsFullCourse) {
    wizard::TMainFrm& w = MakeWindow();
    w.ShowToast("first", 2);
    Advance(150);  // still fading in
    // The second toast's times count from here: full opacity 600 ms later and gone at 1200 ms,
    // whatever time the first toast had left.
    const uint64_t second = now;
    w.ShowToast("second", 1);
    EXPECT_EQ(w.Toast1.Serial(), 2u);
    EXPECT_EQ(w.Toast1.Message(), "second");
    EXPECT_NEAR(w.Toast1.Opacity(now), 0.0, 1e-9);  // no trace of the first one's fade
    now = second + 600;
    EXPECT_NEAR(w.Toast1.Opacity(now), 1.0, 1e-9);
    Advance(599);
    EXPECT_TRUE(w.Toast1.IsShowing());
    Advance(1);
    EXPECT_FALSE(w.Toast1.IsShowing());
}

TEST_F(ToastTest, BarPlacementAndShape) {
    wizard::TMainFrm& w = MakeWindow();
    view.textHeight = 21.4;       // one line of the message at the toast's size
    const double barHeight = 39;  // 1.8 lines, rounded
    // For a 640 by 415 window the 24 margin on each side gives a width of 592. The trailing top is
    // 415 - 24 - 39 = 352, the leading top is 24 and the centred top is (415 - 39) / 2 = 188. The
    // corner radius is 0.15 × 39 = 5.85.
    struct Case {
        TToastAlign align;
        double top;
    } cases[] = {
        {TToastAlign::Trailing, 415 - 24 - barHeight},
        {TToastAlign::Leading, 24},
        {TToastAlign::Center, 188},
    };
    for (const Case& c : cases) {
        w.Toast1.Align = c.align;
        w.Toast1.Show(now, view.textHeight);
        EXPECT_EQ(w.Toast1.Bar({640, 415}), (wizard::Rect{24, c.top, 640 - 48, barHeight}));
        EXPECT_NEAR(w.Toast1.CornerRadius(), 0.15 * barHeight, 1e-9);
    }
    // The bar never grows with the message: a long one stays on one line inside the same bar.
    w.Toast1.Align = TToastAlign::Trailing;
    w.ShowToast(std::string(600, 'x'), 2);
    EXPECT_EQ(w.Toast1.Bar({640, 415}).w, 592);
}

TEST_F(ToastTest, PropertiesChangedWhileAToastShowsWaitForTheNextOne) {
    wizard::TMainFrm& w = MakeWindow();
    w.ShowToast("first", 2);
    w.Toast1.BackColor = 0xFF102030;
    w.Toast1.ToastMessage = "changed";
    // 0xFF808080 is the default back colour from the first test, still in use after the edit.
    EXPECT_EQ(w.Toast1.ShownBackColor(), 0xFF808080u);
    EXPECT_EQ(w.Toast1.Message(), "first");
}

}  // namespace
}  // namespace keplo::test
