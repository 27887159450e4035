// The icon rasteriser: coverage at edges, the union of a pen's pieces, gradients beyond their ends.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tools/keplo-icon/IconRaster.h"

namespace keplo::test {
namespace {

using wizard::art::Brush;
using wizard::art::Drawing;
using wizard::art::Shape;

Shape Filled(Shape::Kind kind, wizard::Rect rect, wizard::Argb color) {
    Shape s;
    s.kind = kind;
    s.rect = rect;
    s.brush = Brush::Solid(color);
    return s;
}

// Alpha of pixel (x, y) of a rendering of `shapes` on a 20 x 20 canvas into 20 x 20 pixels.
struct Rendering {
    explicit Rendering(std::vector<Shape> shapes) : raster(20, 20) {
        raster.Paint(Drawing{{20, 20}, std::move(shapes)});
        rgba = raster.Rgba();
    }
    int Channel(int x, int y, int c) const { return rgba[static_cast<std::size_t>((y * 20 + x) * 4 + c)]; }
    int Alpha(int x, int y) const { return Channel(x, y, 3); }
    double Area() const {
        double sum = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                sum += Alpha(x, y) / 255.0;
        return sum;
    }
    icon::IconRaster raster;
    std::vector<uint8_t> rgba;
};

TEST(IconRasterTest, EdgesAreCoveredByTheShareOfThePixelInside) {
    const Rendering r({Filled(Shape::Kind::Rect, {2, 2, 4.5, 3}, 0xFF0000FF)});
    EXPECT_EQ(r.Alpha(3, 3), 255);
    EXPECT_NEAR(r.Alpha(6, 3), 128, 2);  // half of the pixel
    EXPECT_EQ(r.Alpha(7, 3), 0);
    EXPECT_EQ(r.Alpha(3, 5), 0);
    EXPECT_EQ(r.Channel(3, 3, 2), 255);  // blue, not premultiplied
}

TEST(IconRasterTest, AnEllipseCoversItsArea) {
    const Rendering r({Filled(Shape::Kind::Ellipse, {2, 2, 16, 16}, 0xFFFFFFFF)});
    EXPECT_NEAR(r.Area(), std::numbers::pi * 64, 1.0);
}

TEST(IconRasterTest, APensPiecesAddUpToOneArea) {
    // A translucent round pen through a bend: its segments and joints overlap, yet nothing is darker.
    Shape line;
    line.kind = Shape::Kind::Polyline;
    line.points = {{3, 3}, {15, 10}, {4, 17}};
    line.pen = {0x80FF0000, 3, true};
    const Rendering r({line});
    int most = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            most = std::max(most, r.Alpha(x, y));
    EXPECT_NEAR(most, 128, 2);
    EXPECT_GT(r.Alpha(15, 10), 120);  // the joint is covered
}

TEST(IconRasterTest, GradientsHoldTheirEndColoursBeyondTheirEnds) {
    Shape s = Filled(Shape::Kind::Rect, {0, 0, 20, 20}, 0);
    s.brush = Brush::Linear({5, 0}, 0xFF000000, {15, 0}, 0xFFFFFFFF);
    const Rendering r({s});
    EXPECT_EQ(r.Channel(1, 5, 0), 0);
    EXPECT_NEAR(r.Channel(10, 5, 0), 128, 16);
    EXPECT_EQ(r.Channel(18, 5, 0), 255);
}

TEST(IconRasterTest, TheIconDrawingFillsItsDiscAndLeavesTheCornersClear) {
    icon::IconRaster raster(48, 48);
    raster.Paint(wizard::art::IconDrawing());
    const std::vector<uint8_t> px = raster.Rgba();
    auto at = [&](int x, int y, int c) { return px[static_cast<std::size_t>((y * 48 + x) * 4 + c)]; };
    EXPECT_EQ(at(0, 0, 3), 0);
    EXPECT_EQ(at(47, 47, 3), 0);
    EXPECT_EQ(at(24, 6, 3), 255);           // inside the disc, above the bars
    EXPECT_GT(at(24, 6, 2), at(24, 6, 0));  // blue
}

}  // namespace
}  // namespace keplo::test
