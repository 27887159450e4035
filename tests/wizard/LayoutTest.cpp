// What the tables promise every front-end: places inside their parents, buttons whose frame and caption
// run one handler, and captions that read the way their arrows point.
#include <gtest/gtest.h>

#include "wizard/Art.h"
#include "wizard/Layout.h"
#include "wizard/Texts.h"

namespace keplo::test {
namespace {

using namespace wizard;

// Each place is checked against a local area starting at 0,0. That area is the parent's size for
// child controls, the top bar for window-level controls, and the page area for everything else.
TEST(Layout, EveryControlLiesInsideItsParentOrPage) {
    for (const ControlSpec& s : layout::Controls()) {
        SCOPED_TRACE(s.name);
        const Rect area = s.parent != ControlId::None
                              ? Rect{0, 0, layout::Spec(s.parent).place.w, layout::Spec(s.parent).place.h}
                          : s.page == PageId::Window ? Rect{0, 0, layout::kClientSize.w, layout::kTopBarHeight}
                                                     : Rect{0, 0, layout::kPageArea.w, layout::kPageArea.h};
        EXPECT_GE(s.place.x, area.x);
        EXPECT_GE(s.place.y, area.y);
        EXPECT_LE(s.place.Right(), area.Right());
        EXPECT_LE(s.place.Bottom(), area.Bottom());
        // A child must also be on the same page as its parent.
        if (s.parent != ControlId::None) {
            EXPECT_EQ(layout::Spec(s.parent).page, s.page);
        }
    }
}

// Caption controls are the buttons. Each one's parent is a Fill frame whose clickAs names the
// caption, so clicking either the frame or the caption reaches the same handler.
TEST(Layout, ButtonsAreAFrameAndACaptionWithOneHandler) {
    int buttons = 0;
    for (const ControlSpec& s : layout::Controls()) {
        if (s.kind != Kind::Caption)
            continue;
        ++buttons;
        SCOPED_TRACE(s.name);
        const ControlSpec& frame = layout::Spec(s.parent);
        EXPECT_EQ(frame.kind, Kind::Fill);
        EXPECT_EQ(frame.clickAs, s.id);
        EXPECT_EQ(s.clickAs, s.id);
        EXPECT_TRUE(s.hover);
        EXPECT_TRUE(s.handCursor);
    }
    // The count is fixed, so adding or removing a button means changing this number.
    EXPECT_EQ(buttons, 10);
}

TEST(Layout, CaptionsWithArrowsOrAnEllipsisReadLeftToRight) {
    // Read right to left, "< صفحه قبل" would show its arrow at the right end, mirrored, pointing forward.
    for (const ControlSpec& s : layout::Controls()) {
        // A caption counts as marked if it has an arrow sign or an ellipsis.
        const bool marked = s.text.find('<') != std::string_view::npos || s.text.find('>') != std::string_view::npos ||
                            s.text.find("...") != std::string_view::npos;
        if (s.kind == Kind::Caption) {
            // Checked both ways: marked captions read left to right, and unmarked captions do not.
            EXPECT_EQ(s.direction == Direction::LeftToRight, marked) << s.name;
        }
    }
    EXPECT_EQ(layout::Spec(ControlId::Label6).text, texts::kBack);
}

TEST(Layout, LookupAndPlacesThroughParents) {
    EXPECT_EQ(layout::Spec(ControlId::Label10).name, "Label10");
    // The page place adds the parent's place to the control's own, hence the sum in x.
    EXPECT_EQ(layout::PlaceOnPage(ControlId::Label10), (Rect{328 + 34, 325, 93, 41}));
    EXPECT_EQ(layout::PlaceOnPage(ControlId::ComboBox1), (Rect{128, 200, 481, 33}));
    EXPECT_TRUE(layout::IsInside(ControlId::Label12, ControlId::RectangleSql));
    EXPECT_FALSE(layout::IsInside(ControlId::Label10, ControlId::RectangleSql));
    // There is no spec for None, and asking for it throws.
    EXPECT_THROW((void)layout::Spec(ControlId::None), std::invalid_argument);
    // Half-pixel places round the same way in every front-end.
    EXPECT_EQ(ToPixels(layout::Spec(ControlId::LabelInstall).place), (PixelRect{0, 203, 634, 24}));
    EXPECT_EQ(ToPixels(layout::Spec(ControlId::RectangleDownload).place).x, 452);
}

TEST(Art, SpinnerMarksFadeBehindTheHead) {
    for (SpinnerStyle style : {SpinnerStyle::Segments, SpinnerStyle::Balls}) {
        const int steps = art::SpinnerSteps(style);
        const art::Drawing d = art::SpinnerDrawing(style, 70, 3, 0xFF1282B2);
        ASSERT_EQ(static_cast<int>(d.shapes.size()), steps);
        auto alpha = [&](int i) {
            const art::Shape& s = d.shapes[static_cast<std::size_t>(i)];
            return AlphaOf(style == SpinnerStyle::Segments ? s.pen.color : s.brush.from);
        };
        // The head sits at index 3.
        EXPECT_EQ(alpha(3), 255);  // the head is the brightest mark
        // The mark `age` steps behind the head, with the index wrapped modulo `steps`, must be
        // dimmer than the one a step nearer. With 8 steps, age 4 compares index 7 with index 0.
        for (int age = 1; age < steps; ++age)
            EXPECT_LT(alpha((3 - age + steps) % steps), alpha((3 - age + 1 + steps) % steps)) << age;
    }
}

TEST(Art, PicturesFitTheirPlacesKeepingTheirProportions) {
    // A 400 by 400 picture fitted into a 264 by 159 area scales to 159 by 159 and is centred: 185
    // + (264 - 159) / 2 = 237.5.
    EXPECT_EQ(FitCentred({400, 400}, {185, 20, 264, 159}), (Rect{237.5, 20, 159, 159}));
    // A 48 by 48 picture in a 27 by 23 area scales to 23 by 23, at x = 608 + (27 - 23) / 2 = 610.
    EXPECT_EQ(FitCentred({48, 48}, {608, 5, 27, 23}), (Rect{610, 5, 23, 23}));
    // At zero progress only the track is drawn. At half progress a fill shape is added.
    EXPECT_EQ(art::ProgressDrawing({372, 25}, 0).shapes.size(), 1u);  // an empty bar: the track only
    EXPECT_EQ(art::ProgressDrawing({372, 25}, 0.5).shapes.size(), 2u);
}

}  // namespace
}  // namespace keplo::test
