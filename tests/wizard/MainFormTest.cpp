#include "platform/FileSystem.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/Texts.h"
#include "wizard/Theme.h"

namespace keplo::test {
namespace {

using wizard::ControlId;
using wizard::PageId;
using C = ControlId;

class MainFormTest : public WizardFixture {};

TEST_F(MainFormTest, CreationStepOnTheHappyPath) {
    wizard::TMainFrm& w = ReadyWindow();
    EXPECT_EQ(Page(), PageId::Main);
    EXPECT_FALSE(w.IsSliding());  // the first page comes without a slide
    EXPECT_EQ(w.StartDir, os.currentDir);
    EXPECT_EQ(w.TempDir, os.tempDir);
    EXPECT_EQ(w.ExeName, "KeploSetup.exe");
    EXPECT_EQ(w.InstanceName, "Keplo2012");
    EXPECT_EQ(ReadAll(PackPath()).size(), 3000u);
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_FALSE(w.EndRequested());
    // The options page's own steps ran last.
    EXPECT_EQ(State(C::PathEdt).text, os.defaultInstallRoot);
    EXPECT_FALSE(State(C::RectangleSql).visible);
}

TEST_F(MainFormTest, WithoutAdministratorRightsNothingIsStaged) {
    os.admin = false;
    wizard::TMainFrm& w = ReadyWindow();
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].text,
              "لطفا برنامه را با سطح دسترسی مدیریت اجرا نمایید - Run as administrator\r\rرا انتخاب نمایید "
              "Run as administrator بر روی فایل کلیک راست کرده و گزینه ی");
    EXPECT_EQ(view.boxes[0].title, "Keplosetup");
    // The second line is written to be read left to right, Persian on both sides of the English name.
    EXPECT_EQ(view.boxes[0].direction, wizard::Direction::LeftToRight);
    EXPECT_TRUE(w.EndRequested());
    EXPECT_EQ(view.endRequests, 1);
    EXPECT_EQ(w.TempDir, os.tempDir);  // recorded before the test
    EXPECT_TRUE(w.ExeName.empty());
    EXPECT_TRUE(w.InstanceName.empty());
    EXPECT_FALSE(std::filesystem::exists(PackPath()));
    EXPECT_TRUE(os.CallsTo("TerminateProcess").empty());
}

TEST_F(MainFormTest, MissingPackEndsTheProcessAtOnceWithThePayloadCode) {
    os.exePath = WriteSetup("Plain.exe", 0);  // a program with nothing appended
    MakeWindow();
    try {
        frm->FormCreate();
        FAIL() << "the process was not ended";
    } catch (const FakeTerminated& t) {
        EXPECT_EQ(t.exitCode, 5);  // payload missing or damaged
    }
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].text, "فايل اطلاعات پيدا نشد");  // with the Arabic yeh, as always
    EXPECT_TRUE(frm->InstanceName.empty());
    EXPECT_FALSE(frm->EndRequested());
}

TEST_F(MainFormTest, WalkForwardAndBackThroughCaptionsAndFrames) {
    ReadyWindow();
    // Each step clicks either the caption or the frame's side strip: both run the handler.
    struct Step {
        ControlId control;
        wizard::Point at;  // within the control; {0,0}: its centre
        PageId page;
    } steps[] = {
        {C::Label1, {}, PageId::License},
        {C::Rectangle2, {2, 20}, PageId::Sql},
        {C::Label9, {}, PageId::License},
        {C::Label6, {}, PageId::Main},
        {C::Rectangle3, {158, 20}, PageId::License},
        {C::Label7, {}, PageId::Sql},
        {C::Rectangle5, {2, 2}, PageId::License},
        {C::Rectangle1, {159, 40}, PageId::Main},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(wizard::layout::Spec(s.control).name);
        wizard::Point p = CentreOf(s.control);
        if (s.at.x != 0 || s.at.y != 0) {
            const wizard::Rect r = wizard::layout::PlaceOnPage(s.control);
            p = {wizard::layout::kPageArea.x + r.x + s.at.x, wizard::layout::kPageArea.y + r.y + s.at.y};
        }
        frm->Click(frm->HitTest(p));
        EXPECT_TRUE(frm->IsSliding());
        FinishSlide();
        EXPECT_EQ(Page(), s.page);
        for (int i = 0; i < wizard::kPageCount; ++i)
            EXPECT_EQ(frm->PageOffset(static_cast<PageId>(i)).has_value(), static_cast<PageId>(i) == s.page);
    }
    EXPECT_FALSE(frm->EndRequested());
}

TEST_F(MainFormTest, SlideMovesTheOldPageOutLeftAndTheNewInFromTheRight) {
    ReadyWindow();
    frm->ChangeTabActionLicense.Execute();
    now += 150;
    EXPECT_EQ(frm->PageOffset(PageId::Main), -317.0);
    EXPECT_EQ(frm->PageOffset(PageId::License), 317.0);
    EXPECT_FALSE(frm->PageOffset(PageId::Sql).has_value());
    Advance(149);
    EXPECT_TRUE(frm->IsSliding());
    Advance(1);
    EXPECT_FALSE(frm->IsSliding());
    EXPECT_EQ(frm->PageOffset(PageId::License), 0.0);
    EXPECT_FALSE(frm->PageOffset(PageId::Main).has_value());
}

TEST_F(MainFormTest, ActionsDuringASlideOrForTheVisiblePageDoNothing) {
    ReadyWindow();
    ClickOn(C::Label1);
    frm->Click(C::Label1);  // double click: the second lands during the slide
    frm->Click(C::Label7);  // so does a click on the page sliding in
    FinishSlide();
    EXPECT_EQ(Page(), PageId::License);
    frm->ChangeTabActionLicense.Execute();  // already visible
    EXPECT_FALSE(frm->IsSliding());
    EXPECT_EQ(Page(), PageId::License);
}

TEST_F(MainFormTest, HitTestFindsWhatReactsUnderThePointer) {
    ReadyWindow();
    EXPECT_EQ(frm->HitTest({100, 10}), C::RectangleTop);  // the title belongs to the bar
    EXPECT_EQ(frm->HitTest({620, 15}), C::Image1);
    EXPECT_EQ(frm->HitTest({1, 200}), C::None);             // the window's margin
    EXPECT_EQ(frm->HitTest(CentreOf(C::Label4)), C::None);  // plain text
    // Controls of hidden pages and hidden controls do not react.
    EXPECT_EQ(frm->HitTest(CentreOf(C::Label10)), C::Label1);  // welcome's continue sits where install does
    EXPECT_EQ(frm->HitTest(CentreOf(C::Label19)), C::None);
}

TEST_F(MainFormTest, EveryEndButtonRequestsTheEndOnce) {
    for (ControlId id : {C::Label2, C::Rectangle4, C::Image1}) {
        SCOPED_TRACE(wizard::layout::Spec(id).name);
        view = FakeView();
        ReadyWindow();
        frm->Click(id);
        frm->Click(id);
        EXPECT_TRUE(frm->EndRequested());
        EXPECT_EQ(view.endRequests, 1);
        EXPECT_EQ(view.closes, 0);
    }
    ReadyWindow();
    frm->Label19Click();  // the finish page's close button also closes the window
    EXPECT_EQ(view.closes, 1);
    EXPECT_TRUE(frm->EndRequested());
}

TEST_F(MainFormTest, AnyButtonOnTheTopBarStartsTheWindowDrag) {
    ReadyWindow();
    frm->MouseDown(frm->HitTest({300, 15}));
    frm->MouseDown(frm->HitTest(CentreOf(C::Label1)));
    EXPECT_EQ(view.drags, 1);
}

TEST_F(MainFormTest, HoverTurnsTheTenButtonCaptionsLightRedAndBackToWhite) {
    ReadyWindow();
    int withHover = 0;
    for (const wizard::ControlSpec& s : wizard::layout::Controls()) {
        if (!s.hover)
            continue;
        ++withHover;
        SCOPED_TRACE(s.name);
        EXPECT_EQ(State(s.id).ink, wizard::theme::kButtonTextColor);
        frm->PointerOver(s.id);
        EXPECT_EQ(State(s.id).ink, wizard::theme::kHoverTextColor);
        EXPECT_EQ(State(s.parent).ink, wizard::layout::Spec(s.parent).ink);  // the frame keeps its colour
        frm->PointerOver(ControlId::None);
        EXPECT_EQ(State(s.id).ink, wizard::theme::kButtonTextColor);
    }
    EXPECT_EQ(withHover, 10);
    // The mode labels react to clicks but are body text: no hover colour.
    frm->PointerOver(C::Label13);
    EXPECT_EQ(State(C::Label13).ink, wizard::theme::kPageTextColor);
}

TEST_F(MainFormTest, APageThatSlidesAwayLeavesNoCaptionInTheHoverColour) {
    ReadyWindow();
    frm->PointerOver(C::Label1);
    ClickOn(C::Label1);  // the page slides away under the pointer
    FinishSlide();
    EXPECT_EQ(State(C::Label1).ink, wizard::theme::kButtonTextColor);
    frm->PointerOver(C::Label6);
    EXPECT_EQ(State(C::Label6).ink, wizard::theme::kHoverTextColor);
    ClickOn(C::Label6);
    FinishSlide();
    EXPECT_EQ(State(C::Label6).ink, wizard::theme::kButtonTextColor);
    frm->PointerOver(C::Label1);  // back on the welcome page, hovering works again
    EXPECT_EQ(State(C::Label1).ink, wizard::theme::kHoverTextColor);
}

TEST_F(MainFormTest, StartStateOfThePages) {
    ReadyWindow();
    EXPECT_EQ(std::count(State(C::Memo2).text.begin(), State(C::Memo2).text.end(), '\n'), 2);  // three paragraphs
    EXPECT_EQ(std::count(State(C::LabelFinish2).text.begin(), State(C::LabelFinish2).text.end(), '\n'), 1);
    EXPECT_FALSE(State(C::LoadingIndicatorInstall).active);
    EXPECT_EQ(State(C::Label17).text, "شروع");
    EXPECT_TRUE(State(C::LabelProgress).text.empty());
    EXPECT_TRUE(State(C::RadioButton3).checked);
    EXPECT_FALSE(State(C::RadioButton1).checked || State(C::RadioButton2).checked);
    EXPECT_FALSE(frm->Timer1.Enabled());
    EXPECT_EQ(frm->Timer1.Interval, 2000u);
}

TEST_F(MainFormTest, SpinnersStepOnTheClockOnlyWhileOn) {
    ReadyWindow();
    frm->SetSpinner(C::LoadingIndicatorInstall, true);
    EXPECT_EQ(frm->SpinnerHead(C::LoadingIndicatorInstall), 0);
    view.changed.clear();
    Advance(80 * 13);  // a full turn of twelve steps and one more
    EXPECT_EQ(frm->SpinnerHead(C::LoadingIndicatorInstall), 1);
    EXPECT_FALSE(view.changed.empty());
    frm->SetSpinner(C::LoadingIndicatorInstall, false);
    EXPECT_EQ(frm->SpinnerHead(C::LoadingIndicatorInstall), 0);
}

}  // namespace
}  // namespace keplo::test
