#pragma once

#include "platform/win/WinApi.h"
#include "wizard/Geometry.h"

namespace keplo::win32 {

/// From the tables' pixels (96 DPI) to the device pixels of a per-monitor DPI-aware window and back.
struct DeviceScale {
    double factor = 1;

    int Px(double v) const { return wizard::ToPixels(v * factor); }
    /// Edges are rounded one by one, so that rectangles that meet in the tables meet on the screen.
    RECT Rect(const wizard::Rect& r) const { return {Px(r.x), Px(r.y), Px(r.Right()), Px(r.Bottom())}; }
    wizard::Point ToTable(int x, int y) const { return {x / factor, y / factor}; }
};

}  // namespace keplo::win32
