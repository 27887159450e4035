/*
 * Paints the wizard window from the layout tables and the form's current state, in two layers the
 * caller asks for separately. Each shown control goes to PaintControl, which picks by kind: fills,
 * text through TextLayout, drawings through the ArtPainter, or edit-field frames. Translucent text
 * and the toast pass through PaintBlended, because GDI draws opaque. Logical rectangles become
 * device pixels through DeviceScale.
 */
#include "app/win32/WindowPainter.h"

#include <algorithm>
#include <cmath>

#include "app/win32/ArtShapes.h"
#include "app/win32/GdiHandle.h"
#include "app/win32/NativeControls.h"
#include "app/win32/TextLayout.h"
#include "platform/Text.h"
#include "wizard/Layout.h"
#include "wizard/Theme.h"

namespace keplo::win32 {
namespace {

using wizard::ControlSpec;
using wizard::Kind;
using wizard::Rect;
namespace layout = wizard::layout;
namespace art = wizard::art;

}  // namespace

// A fully opaque colour takes a plain GDI brush, partial alpha goes through GDI+, which blends,
// and alpha 0 draws nothing.
void FillArgb(HDC dc, const RECT& r, wizard::Argb color) {
    if (wizard::AlphaOf(color) == 0)
        return;
    if (wizard::AlphaOf(color) == 0xFF) {
        const GdiHandle<HBRUSH> brush(::CreateSolidBrush(ToColorRef(color)));
        ::FillRect(dc, &r, brush.get());
        return;
    }
    Gdiplus::Graphics g(dc);
    Gdiplus::SolidBrush brush(shapes::ToColor(color));
    g.FillRectangle(&brush, static_cast<INT>(r.left), static_cast<INT>(r.top), static_cast<INT>(r.right - r.left),
                    static_cast<INT>(r.bottom - r.top));
}

void WindowPainter::Paint(HDC dc, const DeviceScale& scale, Layer layer) {
    // The frame layer covers the whole client area with the window colour, then paints the window
    // page's controls at their places. The pages layer lays no such backdrop.
    if (layer == Layer::Frame) {
        FillArgb(dc, scale.Rect({0, 0, layout::kClientSize.w, layout::kClientSize.h}), wizard::theme::kWindowColor);
        for (const ControlSpec& spec : layout::Controls())
            if (spec.page == wizard::PageId::Window && form_.State().IsShown(spec.id))
                PaintControl(dc, spec, form_.State().PlaceOnPage(spec.id), scale);
    } else {
        for (int i = 0; i < wizard::kPageCount; ++i) {
            const auto page = static_cast<wizard::PageId>(i);
            // A page without an offset is not on screen and is skipped.
            if (const std::optional<double> offset = form_.PageOffset(page))
                PaintPage(dc, page, *offset, scale);
        }
    }
    // The toast is painted last in either layer, so it lies over everything else.
    PaintToast(dc, scale);
}

void WindowPainter::PaintPage(HDC dc, wizard::PageId page, double offset, const DeviceScale& scale) {
    const SavedDc saved(dc);
    // Clipping to the page area keeps a page that is sliding from spilling onto the frame. The
    // page's own fill moves with its offset.
    const RECT area = scale.Rect(layout::kPageArea);
    ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    FillArgb(dc, scale.Rect(layout::kPageArea.Moved(offset, 0)), wizard::theme::kPageColor);
    for (const ControlSpec& spec : layout::Controls()) {
        if (spec.page != page || !form_.State().IsShown(spec.id))
            continue;
        // Page-relative places become window coordinates. For example, with the page area at x 10
        // and an offset of -100, a control at x 20 lands at x -70 and is clipped away.
        const Rect place = form_.State().PlaceOnPage(spec.id).Moved(layout::kPageArea.x + offset, layout::kPageArea.y);
        PaintControl(dc, spec, place, scale);
    }
}

void WindowPainter::PaintControl(HDC dc, const ControlSpec& spec, const Rect& place, const DeviceScale& scale) {
    const wizard::ControlState& state = form_.State()[spec.id];
    const wizard::Size size{place.w, place.h};
    switch (spec.kind) {
        case Kind::Fill:
            return FillArgb(dc, scale.Rect(place), spec.fill);
        case Kind::Text:
        case Kind::Caption:
            return PaintText(dc, spec, scale.Rect(place), scale);
        case Kind::Image: {
            const art::Drawing picture = art::PictureDrawing(spec.picture);
            // The picture keeps its own proportions and is centred in the place.
            return PaintArt(dc, picture, wizard::FitCentred(picture.size, place), scale);
        }
        case Kind::Radio:
            return PaintArt(dc, art::RadioDrawing(size, state.checked), place, scale);
        case Kind::Progress:
            return PaintArt(dc, art::ProgressDrawing(size, wizard::ProgressFraction(state)), place, scale);
        case Kind::Spinner: {
            // An inactive spinner draws nothing; an active one is drawn in a square centred in its
            // place.
            if (!state.active)
                return;
            const Rect square = wizard::CentredSquare(place);
            return PaintArt(dc, art::SpinnerDrawing(spec.spinner, square.w, form_.SpinnerHead(spec.id), spec.fill),
                            square, scale);
        }
        case Kind::Edit:
            return PaintField(dc, spec, scale.Rect(place), scale);
        case Kind::Group:
        case Kind::Combo:
        case Kind::Memo:
            return;  // a container, or a system control that paints itself
    }
}

void WindowPainter::PaintText(HDC dc, const ControlSpec& spec, const RECT& box, const DeviceScale& scale) {
    const wizard::ControlState& state = form_.State()[spec.id];
    if (state.text.empty())
        return;
    wizard::Argb ink = state.ink;
    // A disabled control keeps its colour, faded by the theme's share.
    if (!form_.State().IsEnabled(spec.id))
        ink = wizard::Faded(ink, wizard::theme::kDisabledInkShare);
    // GDI text has no alpha of its own: a translucent ink is drawn opaque and blended in.
    const double opacity = wizard::AlphaOf(ink) / 255.0;
    PaintBlended(dc, box, opacity, [&](HDC target, const RECT& area) {
        const SavedDc saved(target);
        ::IntersectClipRect(target, area.left, area.top, area.right, area.bottom);
        ::SelectObject(target, fonts_.Get(spec.font, scale.factor));
        ::SetBkMode(target, TRANSPARENT);
        ::SetTextColor(target, ToColorRef(ink));
        const bool rtl = spec.direction == wizard::Direction::RightToLeft;
        // The font is already selected into `target`, which the layout needs for shaping. A wrap
        // width of 0 leaves each line unbroken.
        const TextLayout text(target, text::Utf8ToWide(state.text), rtl, spec.wrap ? area.right - area.left : 0);
        text.Draw(target, area, state.align, spec.valign);
    });
}

void WindowPainter::PaintBlended(HDC dc, const RECT& area, double opacity,
                                 const std::function<void(HDC, const RECT&)>& paint) {
    // Fully opaque work draws straight into `dc`; zero opacity or an empty area draws nothing.
    if (opacity >= 1) {
        paint(dc, area);
        return;
    }
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (opacity <= 0 || w <= 0 || h <= 0)
        return;
    // Painted opaque over a copy of what lies beneath, which is then blended back.
    const MemoryDc layer(dc);
    // The layer starts as a copy of the pixels beneath `area`, so text with a transparent
    // background lands on what is really there. `paint` sees the area moved to the origin.
    const GdiHandle<HBITMAP> bitmap(::CreateCompatibleBitmap(dc, w, h));
    const SelectGuard selected(layer.get(), bitmap.get());
    ::BitBlt(layer.get(), 0, 0, w, h, dc, area.left, area.top, SRCCOPY);
    paint(layer.get(), {0, 0, w, h});
    // The blend uses constant alpha only, with no per-pixel alpha. For example, opacity 0.5 gives
    // lround(127.5) = 128 of 255.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::lround(opacity * 255)), 0};
    ::AlphaBlend(dc, area.left, area.top, w, h, layer.get(), 0, 0, w, h, blend);
}

// The frame of an edit field, whose text control sits inside it; an empty field shows its prompt here.
void WindowPainter::PaintField(HDC dc, const ControlSpec& spec, const RECT& box, const DeviceScale& scale) {
    ::FillRect(dc, &box, ::GetSysColorBrush(COLOR_WINDOW));
    ::FrameRect(dc, &box, ::GetSysColorBrush(COLOR_BTNSHADOW));
    const wizard::ControlState& state = form_.State()[spec.id];
    // The grey prompt shows only in an empty field that has one; typed text is the system
    // control's to draw.
    if (!state.text.empty() || spec.prompt.empty())
        return;
    const int padding = scale.Px(NativeControls::kFieldPadding);
    // The rectangle is inset only sideways, by the same padding constant the native field uses, so
    // the prompt starts where typed text would.
    const RECT inner{box.left + padding, box.top, box.right - padding, box.bottom};
    const SavedDc saved(dc);
    ::IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    ::SelectObject(dc, fonts_.Get(spec.font, scale.factor));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
    const TextLayout prompt(dc, text::Utf8ToWide(spec.prompt), spec.direction == wizard::Direction::RightToLeft, 0);
    prompt.Draw(dc, inner, state.align, wizard::VAlign::Center);
}

void WindowPainter::PaintArt(HDC dc, const art::Drawing& drawing, const Rect& place, const DeviceScale& scale) {
    const double f = scale.factor;
    // Logical places scale by the factor: at 1.5, a place at x 10 and 40 wide becomes x 15 and 60
    // wide.
    art_.Paint(dc, drawing, place.x * f, place.y * f, place.w * f, place.h * f);
}

// The toast is drawn over the window at its opacity of the moment.
void WindowPainter::PaintToast(HDC dc, const DeviceScale& scale) {
    const wizard::TToast& toast = form_.Toast1;
    // A hidden toast gets opacity 0, so PaintBlended draws nothing for it.
    const double opacity = toast.IsShowing() ? toast.Opacity(form_.Now()) : 0;
    const RECT bar = scale.Rect(toast.Bar(layout::kClientSize));
    PaintBlended(dc, bar, opacity, [&](HDC target, const RECT& area) { PaintToastBar(target, area, scale); });
}

void WindowPainter::PaintToastBar(HDC dc, const RECT& bar, const DeviceScale& scale) {
    const wizard::TToast& toast = form_.Toast1;
    {
        // This scope destroys the GDI+ Graphics on `dc` before the GDI text calls below use the
        // same device context.
        art::Shape shape;
        shape.kind = art::Shape::Kind::RoundRect;
        shape.rect = {static_cast<double>(bar.left), static_cast<double>(bar.top),
                      static_cast<double>(bar.right - bar.left), static_cast<double>(bar.bottom - bar.top)};
        // The corner radius is logical, so it scales with the window just as the bar does.
        shape.radius = toast.CornerRadius() * scale.factor;
        shape.brush = art::Brush::Solid(toast.ShownBackColor());
        Gdiplus::Graphics g(dc);
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        shapes::PaintShape(g, shape);
    }
    const SavedDc saved(dc);
    ::IntersectClipRect(dc, bar.left, bar.top, bar.right, bar.bottom);
    ::SelectObject(dc, fonts_.Get({toast.ShownFontSize(), wizard::Weight::Normal}, scale.factor));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ToColorRef(toast.ShownFontColor()));
    const std::wstring message = text::Utf8ToWide(toast.Message());
    // The message has no reading order of its own, so it reads the way its first strong letter
    // does.
    const TextLayout text(dc, message, StartsRightToLeft(message), 0);
    text.Draw(dc, bar, wizard::HAlign::Center, wizard::VAlign::Center);
}

}  // namespace keplo::win32
