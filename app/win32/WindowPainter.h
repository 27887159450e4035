#pragma once

#include <functional>

#include "app/win32/ArtPainter.h"
#include "app/win32/DeviceScale.h"
#include "app/win32/FontCache.h"
#include "wizard/MainForm.h"

namespace keplo::win32 {

/// Paints the window as the tables and the state describe it at this moment, in window coordinates: the
/// frame (the window's colour and the top bar) or the pages on screen at their slide offsets (clipped to the
/// page area, with the frames of the edit fields), and the toast over either. The system text controls
/// paint themselves on top.
class WindowPainter {
  public:
    enum class Layer { Frame, Pages };

    WindowPainter(const wizard::TMainFrm& form, FontCache& fonts) : form_(form), fonts_(fonts), art_(fonts) {}

    /// Paints one layer into `dc`, which spans the whole client area.
    void Paint(HDC dc, const DeviceScale& scale, Layer layer);

  private:
    void PaintPage(HDC dc, wizard::PageId page, double offset, const DeviceScale& scale);
    /// Paints one control at `place`, its rectangle in window coordinates.
    void PaintControl(HDC dc, const wizard::ControlSpec& spec, const wizard::Rect& place, const DeviceScale& scale);
    void PaintText(HDC dc, const wizard::ControlSpec& spec, const RECT& box, const DeviceScale& scale);
    void PaintField(HDC dc, const wizard::ControlSpec& spec, const RECT& box, const DeviceScale& scale);
    void PaintArt(HDC dc, const wizard::art::Drawing& drawing, const wizard::Rect& place, const DeviceScale& scale);
    void PaintToast(HDC dc, const DeviceScale& scale);
    /// Runs `paint` on `area` at `opacity`: directly when opaque, else into a layer blended over the window.
    static void PaintBlended(HDC dc, const RECT& area, double opacity,
                             const std::function<void(HDC, const RECT&)>& paint);
    void PaintToastBar(HDC dc, const RECT& bar, const DeviceScale& scale);

    const wizard::TMainFrm& form_;
    FontCache& fonts_;
    ArtPainter art_;
};

/// Fills a rectangle with a colour of the tables (nothing for a transparent one).
void FillArgb(HDC dc, const RECT& r, wizard::Argb color);

/// A colour of the tables as a GDI colour (GDI has no alpha).
inline COLORREF ToColorRef(wizard::Argb c) {
    return RGB(wizard::RedOf(c), wizard::GreenOf(c), wizard::BlueOf(c));
}

}  // namespace keplo::win32
