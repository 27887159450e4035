// The Qt window draws what the wizard describes and passes the user's input to it.
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

#include "app/qt/PageCanvas.h"
#include "app/qt/QtProgram.h"
#include "app/qt/ToastLayer.h"
#include "tests/app/AppFixture.h"
#include "wizard/Layout.h"
#include "wizard/Theme.h"

namespace keplo::test {
namespace {

using wizard::ControlId;
using wizard::PageId;
using C = ControlId;
namespace theme = wizard::theme;

// Adds nothing to AppFixture; each test takes its window, form, clicks, hovers and waits from the
// fixture's helpers.
class QtWindowTest : public AppFixture {};

TEST_F(QtWindowTest, BorderlessFixedWindowWithTopBarAndPageArea) {
    app::QtMainWindow& w = ReadyWindow();
    EXPECT_EQ(w.size(), QSize(640, 415));
    // Equal minimum and maximum sizes pin the window at 640 by 415.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());  // not resizable
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Form35"));
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Both centres come from integer rectangles, so a tolerance of 2 allows up to one pixel of
    // rounding on each axis.
    EXPECT_LE((w.geometry().center() - screenCentre).manhattanLength(), 2);
    // The page area leaves a 3-pixel margin on the left, right and bottom and a 33-pixel top bar:
    // 3 + 634 + 3 = 640 wide, 33 + 379 + 3 = 415 high.
    EXPECT_EQ(w.PageArea()->geometry(), QRect(3, 33, 634, 379));
    EXPECT_EQ(w.WindowRect(C::Image1), QRect(608, 5, 27, 23));
    const QImage shot = w.grab().toImage();
    EXPECT_EQ(shot.pixel(100, 10), theme::kWindowColor);   // the top bar
    // x = 1 lies left of the page area's x = 3, so it samples the margin and not the page.
    EXPECT_EQ(shot.pixel(1, 200), theme::kWindowColor);    // the 3-pixel margin
    EXPECT_EQ(shot.pixel(340, 370), theme::kButtonColor);  // continue
    EXPECT_EQ(shot.pixel(170, 370), theme::kSilverColor);  // cancel
    EXPECT_EQ(shot.pixel(20, 100), theme::kPageColor);
}

TEST_F(QtWindowTest, ClicksOnCaptionsAndFrameStripsRunTheButtons) {
    app::QtMainWindow& w = ReadyWindow();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Click(C::Label1);
    EXPECT_TRUE(Form().IsSliding());
    WaitForSlide();
    EXPECT_EQ(Form().ActivePage(), PageId::License);
    EXPECT_TRUE(w.Canvas(PageId::License)->isVisible());
    EXPECT_FALSE(w.Canvas(PageId::Main)->isVisible());
    Click(C::Rectangle1, QPoint(159, 40));  // the back button's right strip
    WaitForSlide();
    EXPECT_EQ(Form().ActivePage(), PageId::Main);
    // Nothing has asked the program to end yet; only the Image1 click that follows should.
    EXPECT_FALSE(end.Requested());
    Click(C::Image1);
    EXPECT_TRUE(end.Requested());
}

TEST_F(QtWindowTest, PagesSlideWithTheirControls) {
    app::QtMainWindow& w = ReadyWindow();
    w.show();
    Form().SetActivePage(PageId::License);
    Form().ChangeTabActionSql.Execute();
    // A Sql canvas x strictly between 30 and 600 means the slide is caught mid-way: the page has
    // entered from the right but has not yet settled at 0.
    ASSERT_TRUE(WaitUntil([&] { return w.Canvas(PageId::Sql)->x() < 600 && w.Canvas(PageId::Sql)->x() > 30; }));
    EXPECT_LT(w.Canvas(PageId::License)->x(), 0);                    // the old page leaves to the left
    // The path field must be a child of the Sql canvas, not of the window, or it would stay put
    // while its page moves.
    EXPECT_EQ(w.PathEdit()->parentWidget(), w.Canvas(PageId::Sql));  // the path field slides in with its page
    WaitForSlide();
    EXPECT_EQ(w.Canvas(PageId::Sql)->pos(), QPoint(0, 0));
    // After the slide the field's geometry is relative to the settled canvas.
    EXPECT_EQ(w.PathEdit()->geometry(), QRect(128, 48, 481, 33));
}

TEST_F(QtWindowTest, HoverColourAndHandCursor) {
    app::QtMainWindow& w = ReadyWindow();
    w.show();
    Hover(C::Label1);
    EXPECT_EQ(Form().State()[C::Label1].ink, theme::kHoverTextColor);
    EXPECT_EQ(w.Canvas(PageId::Main)->cursor().shape(), Qt::PointingHandCursor);
    Hover(C::Label4);  // plain text
    // Moving onto a plain label must give Label1 back its normal ink and the canvas its arrow
    // cursor.
    EXPECT_EQ(Form().State()[C::Label1].ink, theme::kButtonTextColor);
    EXPECT_EQ(w.Canvas(PageId::Main)->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(QtWindowTest, TextControlsFollowTheWizardAndReportEdits) {
    app::QtMainWindow& w = ReadyWindow();
    QLineEdit* path = w.PathEdit();
    EXPECT_TRUE(path->isReadOnly());
    EXPECT_EQ(path->placeholderText(), QStringLiteral("مسیر نصب نرم افزار"));
    EXPECT_EQ(path->text().toStdString(), os.defaultInstallRoot);
    EXPECT_EQ(path->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    Form().TabItemSql.SetPath("");
    // An empty path switches the field to centred alignment, so the placeholder prompt shows in
    // the middle.
    EXPECT_EQ(path->alignment(), Qt::AlignCenter);  // the prompt centred

    QComboBox* servers = w.ServerList();
    EXPECT_TRUE(servers->isEditable());
    EXPECT_TRUE(servers->isHidden());      // the server chooser is hidden outside the manual mode
    Form().TextEdited(C::ComboBox1, "X");  // no discovery when the manual mode opens
    // Clicking Label14 opens the manual mode, which shows the server chooser.
    Form().Click(C::Label14);
    EXPECT_FALSE(servers->isHidden());
    EXPECT_EQ(servers->geometry(), QRect(128, 200, 481, 33));
    servers->setEditText(QStringLiteral("KEPLO-PC\\KEPLO2012"));
    // Text typed into the combo box is passed to the form as its server text.
    EXPECT_EQ(Form().ServerText(), "KEPLO-PC\\KEPLO2012");
    // Items and text set on the wizard side must appear in the Qt combo box.
    Form().Controls().SetItems(C::ComboBox1, {"A", "B"});
    Form().Controls().SetText(C::ComboBox1, "A");
    EXPECT_EQ(servers->count(), 2);
    EXPECT_EQ(servers->currentText(), QStringLiteral("A"));
    servers->setCurrentIndex(1);  // picked from the list
    EXPECT_EQ(Form().ServerText(), "B");

    QTextEdit* memo = w.Memo();
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->document()->blockCount(), 3);
    EXPECT_EQ(memo->geometry(), QRect(8, 40, 617, 273));
}

TEST_F(QtWindowTest, ToastClicksPassThroughUnlessTheToastBlocks) {
    // The same click is tried once through a click-through toast and once through a blocking one;
    // ReadyWindow is called on each pass.
    for (bool block : {false, true}) {
        SCOPED_TRACE(block ? "blocking" : "click-through");
        app::QtMainWindow& w = ReadyWindow();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        Form().Toast1.IsBlock = block;
        Form().ShowToast("حداقل 400 مگابایت فضای خالی جهت نصب نیاز است", 4);
        // The continue button lies under the bar.
        const QPoint target = w.WindowRect(C::Label1).center();
        // The target must lie inside the toast's bar, or the click would never meet the toast and
        // the check would prove nothing.
        ASSERT_TRUE(w.Toast()->Bar().contains(target));
        ASSERT_TRUE(w.Toast()->isVisible());
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, target);
        // Only a non-blocking toast lets the click reach Label1 and start the slide to the License
        // page.
        EXPECT_EQ(Form().IsSliding(), !block);
        WaitForSlide();
        EXPECT_EQ(Form().ActivePage(), block ? PageId::Main : PageId::License);
    }
}

TEST_F(QtWindowTest, TheToastEndsByItselfOnTheWindowsClock) {
    app::QtMainWindow& w = ReadyWindow();
    w.show();
    // The toast is shown with 0 as its second argument; the test only needs it to stop showing
    // within WaitUntil's wait.
    Form().ShowToast("فایل نصبی کپلو وجود ندارد", 0);
    EXPECT_TRUE(w.Toast()->isVisible());
    EXPECT_TRUE(WaitUntil([&] { return !Form().Toast1.IsShowing(); }));
    EXPECT_FALSE(w.Toast()->isVisible());
}

TEST_F(QtWindowTest, TheProgramStartsOnTheWelcomePageAndEndsOnTheCloseImage) {
    bool checked = false;
    // The timer fires 100 ms later, inside the program's event loop, when MainFrm should exist and
    // show the Main page. ASSERT_NE leaves only this lambda, so checked stays false and the check
    // after the run catches it.
    QTimer::singleShot(100, [&] {
        wizard::TMainFrm* form = wizard::MainFrm;
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->ActivePage(), PageId::Main);
        checked = true;
        form->Click(C::Image1);
    });
    // If the program never returns, the safety timer ends its loop with exit code 3 after 10
    // seconds, which fails the expected 1 instead of hanging the test.
    QTimer safety;
    safety.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&safety, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(3);
    });
    safety.start(10000);
    // Closed without installing: the exit code says nothing was installed.
    EXPECT_EQ(app::RunQtSetupProgram({}, &dialogs), 1);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(checked);
    // MainFrm is expected to be reset to null once the program has finished.
    EXPECT_EQ(wizard::MainFrm, nullptr);
}

}  // namespace
}  // namespace keplo::test
