#pragma once

#include <cstdint>
#include <vector>

#include "tools/keplo-icon/Outlines.h"
#include "wizard/Art.h"

namespace keplo::icon {

/// A small antialiased rasteriser for the wizard's drawings, for the program's icon at build time (the
/// build host has no Windows painter): shapes are flattened into outlines and filled scanline by scanline
/// with exact horizontal coverage over sub-scanlines, composited over a transparent image. Texts of a
/// drawing are not drawn; the icon's drawing has none.
class IconRaster {
  public:
    IconRaster(int width, int height);

    /// Paints `drawing`, its canvas scaled into the image keeping its proportions and centred.
    void Paint(const wizard::art::Drawing& drawing);

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// The image as straight (not premultiplied) RGBA bytes, rows from the top.
    std::vector<uint8_t> Rgba() const;

    /// Coverage (0 to 1) of each pixel by the union of the contours (image pixels, non-zero winding), rows
    /// from the top.
    std::vector<float> Coverage(const std::vector<Contour>& contours) const;

  private:
    struct Pixel {
        float r = 0, g = 0, b = 0, a = 0;  // premultiplied
    };
    void Fill(const std::vector<Contour>& contours, const wizard::art::Brush& brush);

    int width_;
    int height_;
    std::vector<Pixel> pixels_;
    double scale_ = 1;
    wizard::Point origin_;
};

}  // namespace keplo::icon
