/*
 * Tests the main setup window against the recording platform and dialog fixtures: its fixed
 * frameless frame and top bar, the creation step on the happy path, without admin rights and
 * without a pack, page navigation, button hover colours and the placement of each page's controls.
 * Most tests start from ReadyWindow, a window past its creation step, and drive it with Click,
 * action Execute calls or hand-built mouse events. WaitForSlide lets a page change finish before
 * the active page and page visibility are checked.
 */
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include "app/Theme.h"
#include "tests/app/AppFixture.h"

namespace keplo::test {
namespace {

using app::TMainFrm;

class MainFormTest : public AppFixture {};

TEST_F(MainFormTest, WindowFrameAndTopBar) {
    TMainFrm& w = MakeWindow();
    // Equal minimum and maximum sizes fix the window at 640 by 415.
    EXPECT_EQ(w.size(), QSize(640, 415));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());  // not resizable
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Form35"));
    // The window must sit centred on the primary screen's available area, with up to two pixels of
    // rounding allowed.
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((w.geometry().center() - screenCentre).manhattanLength(), 2);
    EXPECT_EQ(w.RectangleTop->geometry(), QRect(0, 0, 640, 33));
    EXPECT_EQ(w.Image1->geometry(), QRect(608, 5, 27, 23));
    EXPECT_EQ(w.Image1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(w.Label3->text(), QStringLiteral("سیستم یکپارچه مالی کپلو - نسخه نصاب 10"));
    EXPECT_EQ(w.TabControl1->geometry(), QRect(3, 33, 634, 379));
    EXPECT_EQ(w.TabControl1->Count(), 6);
    // TabControl1 starts at x 3, so pixel (1, 200) lies in the margin and must show the window
    // colour.
    EXPECT_EQ(w.grab().toImage().pixel(1, 200), app::theme::kWindowColor);  // the 3-pixel margin
    EXPECT_EQ(w.Timer1->interval(), 2000);
    EXPECT_FALSE(w.Timer1->isActive());
}

TEST_F(MainFormTest, CreationStepOnTheHappyPath) {
    TMainFrm& w = ReadyWindow();
    EXPECT_EQ(ActivePage(), TMainFrm::kMain);
    EXPECT_FALSE(w.TabControl1->IsSliding());  // the first page comes without a slide
    EXPECT_EQ(w.StartDir, os.currentDir);
    EXPECT_EQ(w.TempDir, os.tempDir);
    EXPECT_EQ(w.ExeName, "KeploSetup.exe");
    EXPECT_EQ(w.InstanceName, "Keplo2012");
    // The creation step must leave a staged pack of exactly 3000 bytes at PackPath.
    EXPECT_EQ(ReadAll(PackPath()).size(), 3000u);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_FALSE(end.Requested());
}

TEST_F(MainFormTest, WithoutAdministratorRightsNothingIsStaged) {
    // Without admin rights the window shows one box and requests a normal end. Nothing is staged,
    // and TerminateProcess is never called, unlike the missing-pack case below.
    os.admin = false;
    TMainFrm& w = ReadyWindow();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The expected text keeps the two carriage returns and the order of its Persian and English
    // parts exactly.
    const QString expected = QStringLiteral(
        "لطفا برنامه را با سطح دسترسی مدیریت اجرا نمایید - Run as administrator\r\rرا انتخاب نمایید "
        "Run as administrator بر روی فایل کلیک راست کرده و گزینه ی");
    EXPECT_EQ(dialogs.boxes[0].text, expected);
    EXPECT_EQ(dialogs.boxes[0].title, QStringLiteral("Keplosetup"));
    EXPECT_TRUE(end.Requested());
    EXPECT_EQ(w.TempDir, os.tempDir);  // recorded before the test
    EXPECT_TRUE(w.ExeName.empty());
    EXPECT_TRUE(w.InstanceName.empty());
    EXPECT_FALSE(std::filesystem::exists(PackPath()));
    EXPECT_TRUE(os.CallsTo("TerminateProcess").empty());
}

TEST_F(MainFormTest, MissingPackEndsTheProcessAtOnceWithCodeZero) {
    // WriteSetup with size 0 gives an executable with no pack appended.
    os.exePath = WriteSetup("Plain.exe", 0);  // a program with nothing appended
    MakeWindow();
    // FormCreate is called directly. The fake platform throws FakeTerminated where the process
    // would end, so catching it lets the exit code be checked.
    try {
        frm->FormCreate();
        FAIL() << "the process was not ended";
    } catch (const FakeTerminated& t) {
        EXPECT_EQ(t.exitCode, 0);
    }
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("فايل اطلاعات پيدا نشد"));
    // The message must use U+064A, the Arabic yeh, and not U+06CC, the Persian yeh. Retyping the
    // text with another keyboard would break this.
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QChar(0x064A)));
    EXPECT_FALSE(dialogs.boxes[0].text.contains(QChar(0x06CC)));
    EXPECT_TRUE(frm->InstanceName.empty());
    EXPECT_FALSE(end.Requested());
}

TEST_F(MainFormTest, WalkForwardAndBack) {
    TMainFrm& w = ReadyWindow();
    // Each step clicks either the label or the frame's side strip: both run the handler.
    struct Step {
        // An empty point makes Click use its default spot. Points such as {2, 20} or {159, 40}
        // land on the frame's strip outside its label.
        QWidget* target;
        QPoint at;
        int page;
    } steps[] = {
        {w.TabItemMain->Label1, {}, TMainFrm::kLicense},
        {w.TabItemLicense->Rectangle2, {2, 20}, TMainFrm::kSql},
        {w.TabItemSql->Label9, {}, TMainFrm::kLicense},
        {w.TabItemLicense->Label6, {}, TMainFrm::kMain},
        {w.TabItemMain->Rectangle3, {158, 20}, TMainFrm::kLicense},
        {w.TabItemLicense->Label7, {}, TMainFrm::kSql},
        {w.TabItemSql->Rectangle5, {2, 2}, TMainFrm::kLicense},
        {w.TabItemLicense->Rectangle1, {159, 40}, TMainFrm::kMain},
    };
    for (const Step& s : steps) {
        Click(s.target, s.at);
        // Every page change must be animated, so the control is sliding right after the click.
        EXPECT_TRUE(w.TabControl1->IsSliding());
        WaitForSlide();
        EXPECT_EQ(ActivePage(), s.page) << s.target->objectName().toStdString();
        // After the slide, only the target page is visible within TabControl1.
        for (int i = 0; i < w.TabControl1->Count(); ++i)
            EXPECT_EQ(w.TabControl1->Page(i)->isVisibleTo(w.TabControl1), i == s.page);
    }
    EXPECT_FALSE(end.Requested());
}

TEST_F(MainFormTest, SlideMovesTheOldPageOutLeftAndTheNewInFromTheRight) {
    TMainFrm& w = ReadyWindow();
    // Main to licence. Pausing at 150 of 300 ms puts the slide halfway: with the control 634
    // pixels wide, main has moved to -317 and licence has come in to 317.
    w.ChangeTabActionLicense.Execute();
    auto* slide = w.TabControl1->Slide();
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->duration(), 300);
    slide->pause();
    slide->setCurrentTime(150);
    EXPECT_EQ(w.TabItemMain->x(), -317);
    EXPECT_EQ(w.TabItemLicense->x(), 317);
    // At the end time the slide stops, the new page sits at the origin and the old page is hidden.
    slide->setCurrentTime(300);
    EXPECT_FALSE(w.TabControl1->IsSliding());
    EXPECT_EQ(w.TabItemLicense->pos(), QPoint(0, 0));
    EXPECT_FALSE(w.TabItemMain->isVisibleTo(w.TabControl1));
}

TEST_F(MainFormTest, ActionsDuringASlideOrForTheVisiblePageDoNothing) {
    TMainFrm& w = ReadyWindow();
    // The second click and the click on the incoming page both arrive mid-slide and are ignored.
    // Otherwise Label7 would have moved on to the server page.
    Click(w.TabItemMain->Label1);
    Click(w.TabItemMain->Label1);     // double click: the second lands during the slide
    Click(w.TabItemLicense->Label7);  // so does a click on the page sliding in
    WaitForSlide();
    EXPECT_EQ(ActivePage(), TMainFrm::kLicense);

    // An action for the page already shown starts no slide.
    w.ChangeTabActionLicense.Execute();  // already visible
    EXPECT_FALSE(w.TabControl1->IsSliding());
    EXPECT_EQ(ActivePage(), TMainFrm::kLicense);
}

// Moves the pointer over the label and then out of it, as the window system reports it.
void Hover(QWidget* label) {
    // Only a button-less MouseMove at the label's centre is sent, with its global position mapped
    // from the label. No Enter event goes first, so the label must react to the move itself.
    QMouseEvent move(QEvent::MouseMove, QPointF(label->rect().center()),
                     label->mapToGlobal(QPointF(label->rect().center())), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &move);
}
void Leave(QWidget* label) {
    // Leave is a bare event with no position.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
}

TEST_F(MainFormTest, HoverTurnsButtonLabelsLightRedAndBackToWhite) {
    TMainFrm& w = ReadyWindow();
    const QColor red = app::theme::Argb(0xFFFF5B5B), white = app::theme::Argb(0xFFFFFFFF);
    for (app::ButtonLabel* label :
         {w.TabItemMain->Label1, w.TabItemMain->Label2, w.TabItemLicense->Label6, w.TabItemLicense->Label7,
          w.TabItemSql->Label9, w.TabItemSql->Label10, w.TabItemDownload->Label17, w.TabItemFinish->Label19}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->TextColor(), white);
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
        // The cast expects each listed label to sit in a ButtonFrame. Hovering must change only
        // the caption colour, not the frame's fill.
        auto* frame = static_cast<app::ButtonFrame*>(label->parentWidget());
        const QColor fill = frame->Fill();
        Hover(label);
        EXPECT_EQ(label->TextColor(), red);
        EXPECT_EQ(frame->Fill(), fill);
        Leave(label);
        EXPECT_EQ(label->TextColor(), white);
    }
}

TEST_F(MainFormTest, HoverAfterAPageChange) {
    TMainFrm& w = ReadyWindow();
    const QColor red = app::theme::Argb(0xFFFF5B5B), white = app::theme::Argb(0xFFFFFFFF);
    Hover(w.TabItemMain->Label1);
    // The page slides away while the label is still hovered and no Leave is sent. The label must
    // still be white afterwards.
    Click(w.TabItemMain->Label1);  // the page slides away under the pointer
    WaitForSlide();
    EXPECT_EQ(w.TabItemMain->Label1->TextColor(), white);
    Hover(w.TabItemLicense->Label6);
    EXPECT_EQ(w.TabItemLicense->Label6->TextColor(), red);
    Click(w.TabItemLicense->Label6);
    WaitForSlide();
    EXPECT_EQ(w.TabItemLicense->Label6->TextColor(), white);
    Hover(w.TabItemMain->Label1);
    EXPECT_EQ(w.TabItemMain->Label1->TextColor(), red);
    Leave(w.TabItemMain->Label1);
    EXPECT_EQ(w.TabItemMain->Label1->TextColor(), white);
}

TEST_F(MainFormTest, PagesCarryTheirControls) {
    TMainFrm& w = ReadyWindow();
    struct Expect {
        QWidget* control;
        QRect place;
    } table[] = {
        {w.TabItemMain->Image2, {217, 20, 200, 159}},
        {w.TabItemMain->Rectangle3, {328, 325, 161, 41}},
        {w.TabItemMain->Label1, {5, 0, 151, 41}},
        {w.TabItemMain->Rectangle4, {160, 325, 161, 41}},
        {w.TabItemLicense->Memo2, {8, 40, 617, 273}},
        {w.TabItemLicense->Rectangle1, {160, 325, 161, 41}},
        {w.TabItemLicense->Rectangle2, {328, 325, 161, 41}},
        {w.TabItemSql->Rectangle5, {160, 325, 161, 41}},
        {w.TabItemSql->Rectangle6, {328, 325, 161, 41}},
        {w.TabItemSql->Label10, {34, 0, 93, 41}},
        {w.TabItemInstall->Image3, {185, 20, 264, 159}},
        {w.TabItemInstall->LoadingIndicatorInstall, {282, 261, 70, 57}},
        {w.TabItemFinish->Image5, {185, 20, 264, 159}},
        {w.TabItemFinish->Rectangle9, {237, 304, 161, 41}},
        {w.TabItemDownload->Image4, {185, 20, 264, 159}},
        {w.TabItemDownload->LabelProgress, {68, 256, 228, 17}},
        {w.TabItemDownload->ProgressBar1, {66, 277, 372, 25}},
        {w.TabItemDownload->RectangleDownload, {452, 277, 101, 25}},
        {w.TabItemDownload->Label17, {0, 0, 101, 25}},
    };
    // Geometries are relative to each control's parent widget.
    for (const Expect& e : table)
        EXPECT_EQ(e.control->geometry(), e.place) << e.control->objectName().toStdString();
    EXPECT_EQ(w.TabItemMain->Rectangle4->Fill(), app::theme::Argb(0xFFC0C0C0));
    EXPECT_EQ(w.TabItemMain->Rectangle3->Fill(), app::theme::Argb(0xFF0067B8));
    EXPECT_TRUE(w.TabItemLicense->Memo2->isReadOnly());
    // The licence memo is read-only and holds three text blocks.
    EXPECT_EQ(w.TabItemLicense->Memo2->document()->blockCount(), 3);
    EXPECT_EQ(w.TabItemInstall->LoadingIndicatorInstall->Color(), app::theme::Argb(0xFF1282B2));
    EXPECT_FALSE(w.TabItemInstall->LoadingIndicatorInstall->Active());
    EXPECT_EQ(w.TabItemDownload->Label17->text(), QStringLiteral("شروع"));
    EXPECT_TRUE(w.TabItemDownload->LabelProgress->text().isEmpty());
    // The second finish label starts as exactly two lines.
    EXPECT_EQ(w.TabItemFinish->LabelFinish2->text().count(QLatin1Char('\n')), 1);
}

}  // namespace
}  // namespace keplo::test
