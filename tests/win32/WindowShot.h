#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/WinApi.h"
#include "wizard/Geometry.h"

namespace keplo::test {

/// The client area of a window as it is on the screen (child controls and all), for saving as PNG and for
/// looking at single pixels.
class WindowShot {
  public:
    explicit WindowShot(HWND window);

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// The colour at (x, y) of the client area, opaque; 0 outside it.
    wizard::Argb Pixel(int x, int y) const;
    [[nodiscard]] bool SavePng(const std::wstring& path) const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;  // rows from the top, 0xAARRGGBB
};

}  // namespace keplo::test
