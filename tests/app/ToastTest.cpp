/*
 * Checks the main window's toast: its default properties, its opacity along the animation
 * timeline, replacement by a second toast, where its bar sits for each alignment, and whether
 * clicks under it reach the window. The fixture pauses the toast's timeline and sets its current
 * time, so opacity can be sampled at exact milliseconds without waiting on the clock. Only one
 * test lets the real animation clock run the toast to its end.
 */
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QTest>

#include "app/Theme.h"
#include "tests/app/AppFixture.h"

namespace keplo::test {
namespace {

using app::TMainFrm;
using app::TToast;
using app::TToastAlign;

class ToastTest : public AppFixture {
  protected:
    static qreal Opacity(const TToast& t) {
        // The cast assumes the layer's graphics effect is a QGraphicsOpacityEffect.
        return static_cast<QGraphicsOpacityEffect*>(t.Layer()->graphicsEffect())->opacity();
    }
    // Holds the toast's clock at `ms` after the call.
    static void At(TToast& t, int ms) {
        // Pausing first keeps the timeline from moving on after setCurrentTime, so the next value
        // read belongs exactly to ms.
        t.Timeline()->pause();
        t.Timeline()->setCurrentTime(ms);
    }
};

TEST_F(ToastTest, DefaultsOfTheWindowsToast) {
    TMainFrm& w = MakeWindow();
    EXPECT_EQ(w.Toast1->Align, TToastAlign::Trailing);
    EXPECT_EQ(w.Toast1->FontSize, 16.0f);
    EXPECT_EQ(w.Toast1->FontColor, 0xFFFFFFFFu);
    EXPECT_EQ(w.Toast1->BackColor, 0xFF808080u);
    EXPECT_EQ(w.Toast1->ToastMessage, QStringLiteral("Toast"));
    EXPECT_EQ(w.Toast1->Delay, 2.0f);
    EXPECT_FALSE(w.Toast1->IsBlock);
    EXPECT_FALSE(w.Toast1->IsShowing());
}

TEST_F(ToastTest, OneSecondToastFadesInStaysAndFadesOut) {
    TMainFrm& w = MakeWindow();
    w.ShowToast(QStringLiteral("مسیر انتخابی وجود ندارد"), 1);
    TToast& t = *w.Toast1;
    ASSERT_TRUE(t.IsShowing());
    EXPECT_EQ(t.Delay, 1.0f);
    // A one-second delay gives 1200 ms: 200 to fade in, 1000 held at full opacity, 200 to fade
    // out, as the table below samples.
    EXPECT_EQ(t.Timeline()->duration(), 1200);
    struct Point {
        int ms;
        qreal opacity;
    } timeline[] = {{0, 0.0}, {100, 0.5}, {200, 1.0}, {600, 1.0}, {1000, 1.0}, {1100, 0.5}, {1199, 0.005}};
    for (const Point& p : timeline) {
        At(t, p.ms);
        ASSERT_TRUE(t.IsShowing()) << p.ms;
        EXPECT_NEAR(Opacity(t), p.opacity, 0.01) << p.ms;
    }
    // At the full duration the toast no longer counts as showing.
    At(t, 1200);
    EXPECT_FALSE(t.IsShowing());
}

TEST_F(ToastTest, TheToastEndsByItselfOnTheAnimationClock) {
    TMainFrm& w = MakeWindow();
    w.show();
    w.ShowToast(QStringLiteral("فایل نصبی کپلو وجود ندارد"), 0);
    EXPECT_TRUE(w.Toast1->IsShowing());
    // The window is shown and the timeline left running, so WaitUntil polls until the animation
    // ends the toast by itself.
    EXPECT_TRUE(WaitUntil([&] { return !w.Toast1->IsShowing(); }));
}

TEST_F(ToastTest, ASecondToastReplacesTheFirstAtOnce) {
    TMainFrm& w = MakeWindow();
    w.ShowToast(QStringLiteral("first"), 2);
    QPointer<QWidget> first = w.Toast1->Layer();
    At(*w.Toast1, 150);  // still fading in
    w.ShowToast(QStringLiteral("second"), 1);
    // QPointer turns null once the first layer widget is destroyed, so this proves it was removed
    // at once rather than left to fade out.
    EXPECT_TRUE(first.isNull()) << "the first toast must vanish without fading";
    ASSERT_TRUE(w.Toast1->IsShowing());
    // Exactly one ToastLayer child remains, so replacing a toast does not stack layers.
    EXPECT_EQ(w.findChildren<QWidget*>(QStringLiteral("ToastLayer")).size(), 1);
    EXPECT_EQ(w.Toast1->Timeline()->duration(), 1200);  // the second runs its full course
    At(*w.Toast1, 600);
    EXPECT_NEAR(Opacity(*w.Toast1), 1.0, 0.01);
}

TEST_F(ToastTest, BarPlacementAndShape) {
    TMainFrm& w = MakeWindow();
    const qreal textHeight = QFontMetricsF(app::theme::Font(16)).height();  // one line of the message
    // Bar height is 1.8 lines of the 16-point font, rounded; if a line were 20 px the bar would be
    // 36 px and the Trailing top 415 - 24 - 36 = 355.
    const int barHeight = qRound(1.8 * textHeight);
    struct Case {
        TToastAlign align;
        int top;
    } cases[] = {
        {TToastAlign::Trailing, 415 - 24 - barHeight},
        {TToastAlign::Leading, 24},
        {TToastAlign::Center, (415 - barHeight) / 2},
    };
    for (const Case& c : cases) {
        w.Toast1->Align = c.align;
        w.Toast1->Show(&w);
        // The layer covers the whole 640 by 415 window, while the bar keeps a 24-pixel margin on
        // each side, 640 - 48 = 592 wide.
        EXPECT_EQ(w.Toast1->Layer()->geometry(), w.rect());
        EXPECT_EQ(w.Toast1->Bar()->geometry(), QRect(24, c.top, 640 - 48, barHeight));
    }
    // A message wider than the window stays one line inside the same bar.
    w.Toast1->Align = TToastAlign::Trailing;
    // A 300-character message is far wider than 592 pixels; the bar keeps the same width and
    // height instead of wrapping or growing.
    w.ShowToast(QString(300, QChar(0x0645)), 2);
    EXPECT_EQ(w.Toast1->Bar()->geometry(), QRect(24, 415 - 24 - barHeight, 592, barHeight));
}

TEST_F(ToastTest, ClicksPassThroughUnlessTheToastBlocks) {
    for (bool block : {false, true}) {
        SCOPED_TRACE(block ? "blocking" : "click-through");
        TMainFrm& w = ReadyWindow();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.Toast1->IsBlock = block;
        w.ShowToast(QStringLiteral("حداقل 400 مگابایت فضای خالی جهت نصب نیاز است"), 4);
        // 1000 ms lies well inside the four-second hold (200 to 4200 ms), so the bar is at full
        // opacity when the click lands.
        At(*w.Toast1, 1000);
        // The continue button lies under the bar; the click goes through the window's own hit testing.
        const QPoint target = w.TabItemMain->Label1->mapTo(&w, w.TabItemMain->Label1->rect().center());
        ASSERT_TRUE(w.Toast1->Bar()->geometry().contains(target));
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, target);
        // A click that passes through starts the page slide at once; a blocking toast swallows it
        // and the wizard stays on the main page.
        EXPECT_EQ(w.TabControl1->IsSliding(), !block);
        WaitForSlide();
        EXPECT_EQ(ActivePage(), block ? TMainFrm::kMain : TMainFrm::kLicense);
    }
}

}  // namespace
}  // namespace keplo::test
