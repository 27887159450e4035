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

void WindowPainter::Paint(HDC dc, const DeviceScale& scale) {
    FillArgb(dc, scale.Rect({0, 0, layout::kClientSize.w, layout::kClientSize.h}), wizard::theme::kWindowColor);
    for (const ControlSpec& spec : layout::Controls())
        if (spec.page == wizard::PageId::Window && form_.State().IsShown(spec.id))
            PaintControl(dc, spec, form_.State().PlaceOnPage(spec.id), scale);
    for (int i = 0; i < wizard::kPageCount; ++i) {
        const auto page = static_cast<wizard::PageId>(i);
        if (const std::optional<double> offset = form_.PageOffset(page))
            PaintPage(dc, page, *offset, scale);
    }
    PaintToast(dc, scale);
}

void WindowPainter::PaintPage(HDC dc, wizard::PageId page, double offset, const DeviceScale& scale) {
    const SavedDc saved(dc);
    const RECT area = scale.Rect(layout::kPageArea);
    ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    FillArgb(dc, scale.Rect(layout::kPageArea.Moved(offset, 0)), wizard::theme::kPageColor);
    for (const ControlSpec& spec : layout::Controls()) {
        if (spec.page != page || !form_.State().IsShown(spec.id))
            continue;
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
            return PaintArt(dc, picture, wizard::FitCentred(picture.size, place), scale);
        }
        case Kind::Radio:
            return PaintArt(dc, art::RadioDrawing(size, state.checked), place, scale);
        case Kind::Progress: {
            const double fraction = state.progressMax > 0 ? state.progressValue / state.progressMax : 0;
            return PaintArt(dc, art::ProgressDrawing(size, fraction), place, scale);
        }
        case Kind::Spinner: {
            if (!state.active)
                return;
            const double side = std::min(place.w, place.h);
            const Rect square{place.x + (place.w - side) / 2, place.y + (place.h - side) / 2, side, side};
            return PaintArt(dc, art::SpinnerDrawing(spec.spinner, side, form_.SpinnerHead(spec.id), spec.fill), square,
                            scale);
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
    const SavedDc saved(dc);
    ::IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
    ::SelectObject(dc, fonts_.Get(spec.font, scale.factor));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ToColorRef(state.ink));
    const bool rtl = spec.direction == wizard::Direction::RightToLeft;
    const TextLayout text(dc, text::Utf8ToWide(state.text), rtl, spec.wrap ? box.right - box.left : 0);
    text.Draw(dc, box, state.align, spec.valign);
}

// The frame of an edit field, whose text control sits inside it; an empty field shows its prompt here.
void WindowPainter::PaintField(HDC dc, const ControlSpec& spec, const RECT& box, const DeviceScale& scale) {
    ::FillRect(dc, &box, ::GetSysColorBrush(COLOR_WINDOW));
    ::FrameRect(dc, &box, ::GetSysColorBrush(COLOR_BTNSHADOW));
    const wizard::ControlState& state = form_.State()[spec.id];
    if (!state.text.empty() || spec.prompt.empty())
        return;
    const int padding = scale.Px(NativeControls::kFieldPadding);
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
    art_.Paint(dc, drawing, place.x * f, place.y * f, place.w * f, place.h * f);
}

// The toast is drawn over the window at its opacity of the moment: bar and text are painted opaque over a
// copy of what lies beneath, which is then blended back.
void WindowPainter::PaintToast(HDC dc, const DeviceScale& scale) {
    const wizard::TToast& toast = form_.Toast1;
    const double opacity = toast.IsShowing() ? toast.Opacity(form_.Now()) : 0;
    if (opacity <= 0)
        return;
    const RECT bar = scale.Rect(toast.Bar(layout::kClientSize));
    const int w = bar.right - bar.left, h = bar.bottom - bar.top;
    if (w <= 0 || h <= 0)
        return;
    const MemoryDc layer(dc);
    const GdiHandle<HBITMAP> bitmap(::CreateCompatibleBitmap(dc, w, h));
    const SelectGuard selected(layer.get(), bitmap.get());
    ::BitBlt(layer.get(), 0, 0, w, h, dc, bar.left, bar.top, SRCCOPY);
    PaintToastBar(layer.get(), {0, 0, w, h}, scale);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::lround(opacity * 255)), 0};
    ::AlphaBlend(dc, bar.left, bar.top, w, h, layer.get(), 0, 0, w, h, blend);
}

void WindowPainter::PaintToastBar(HDC dc, const RECT& bar, const DeviceScale& scale) {
    const wizard::TToast& toast = form_.Toast1;
    {
        art::Shape shape;
        shape.kind = art::Shape::Kind::RoundRect;
        shape.rect = {0, 0, static_cast<double>(bar.right), static_cast<double>(bar.bottom)};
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
    const TextLayout text(dc, message, StartsRightToLeft(message), 0);
    text.Draw(dc, bar, wizard::HAlign::Center, wizard::VAlign::Center);
}

}  // namespace keplo::win32
