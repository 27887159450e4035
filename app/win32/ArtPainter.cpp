/*
 * Paints a drawing by scaling its canvas onto a device rectangle. Non-text shapes go through
 * shapes::PaintShape on a GDI+ Graphics that carries the translation and scale. Text shapes are
 * placed by hand in device pixels and drawn with GDI through TextLayout, using fonts from the
 * shared FontCache. Shapes are painted in the drawing's order, so later ones cover earlier ones.
 */
#include "app/win32/ArtPainter.h"

#include <memory>

#include "app/win32/ArtShapes.h"
#include "app/win32/GdiHandle.h"
#include "app/win32/TextLayout.h"
#include "platform/Text.h"

namespace keplo::win32 {

using wizard::art::Shape;

void ArtPainter::Paint(HDC dc, const wizard::art::Drawing& drawing, double x, double y, double width, double height) {
    // An empty canvas would make the scale factors divide by zero, so nothing is painted.
    if (drawing.size.w <= 0 || drawing.size.h <= 0)
        return;
    // For example, a canvas 40 wide stretched onto 80 device pixels gives sx = 2.
    const double sx = width / drawing.size.w, sy = height / drawing.size.h;
    // GDI+ and GDI take turns on the device context: a Graphics lives only across a run of shapes.
    std::unique_ptr<Gdiplus::Graphics> g;
    for (const Shape& shape : drawing.shapes) {
        if (shape.kind == Shape::Kind::Text) {
            g.reset();
            PaintText(dc, shape, x, y, sx, sy);
            continue;
        }
        // After a text shape the Graphics is gone, so the next non-text shape makes a fresh one
        // with the transform set again.
        if (!g) {
            g = std::make_unique<Gdiplus::Graphics>(dc);
            g->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            g->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
            g->TranslateTransform(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y));
            g->ScaleTransform(static_cast<Gdiplus::REAL>(sx), static_cast<Gdiplus::REAL>(sy));
        }
        shapes::PaintShape(*g, shape);
    }
}

void ArtPainter::PaintText(HDC dc, const Shape& shape, double x, double y, double sx, double sy) {
    // GDI text gets no transform here, so each edge is mapped by hand: with x = 10, rect.x = 5 and
    // sx = 2, the left edge is 20.
    const RECT box{static_cast<LONG>(x + shape.rect.x * sx), static_cast<LONG>(y + shape.rect.y * sy),
                   static_cast<LONG>(x + shape.rect.Right() * sx), static_cast<LONG>(y + shape.rect.Bottom() * sy)};
    const std::wstring text = text::Utf8ToWide(shape.text);
    // The font, background mode and text colour chosen below are undone when the function returns.
    const SavedDc saved(dc);
    ::SelectObject(dc, fonts_.Get(shape.font, sy));
    ::SetBkMode(dc, TRANSPARENT);
    const wizard::Argb c = shape.pen.color;
    ::SetTextColor(dc, RGB(wizard::RedOf(c), wizard::GreenOf(c), wizard::BlueOf(c)));
    const TextLayout layout(dc, text, StartsRightToLeft(text), 0);
    layout.Draw(dc, box, wizard::HAlign::Center, wizard::VAlign::Center);
}

}  // namespace keplo::win32
