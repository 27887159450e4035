#pragma once

#include "app/win32/FontCache.h"
#include "platform/win/WinApi.h"
#include "wizard/Art.h"

namespace keplo::win32 {

/// Paints the wizard's drawings (pictures, spinner frames, progress bar, radio buttons) with GDI+,
/// antialiased, scaling the drawing's canvas into a target rectangle of device pixels. Texts of a drawing
/// are shaped and drawn by GDI like every other text of the window.
class ArtPainter {
  public:
    explicit ArtPainter(FontCache& fonts) : fonts_(fonts) {}

    /// Paints `drawing` with its canvas stretched onto `target` (x, y, width, height in device pixels).
    void Paint(HDC dc, const wizard::art::Drawing& drawing, double x, double y, double width, double height);

  private:
    void PaintText(HDC dc, const wizard::art::Shape& shape, double x, double y, double sx, double sy);

    FontCache& fonts_;
};

}  // namespace keplo::win32
