/*
 * Paints one page of the wizard from its control tables and live state: paintEvent walks every
 * control spec, keeps those of this page that are shown and are not toolkit text controls, and
 * hands each to PaintControl, which chooses the drawing by the control's kind. Text and captions
 * take font, vertical alignment, direction and wrapping from the spec, and text, ink and alignment
 * from the state. Mouse presses, releases and moves are passed to the forwarding function.
 */
#include "app/qt/PageCanvas.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/qt/QtPainting.h"
#include "wizard/Art.h"
#include "wizard/Layout.h"
#include "wizard/MainForm.h"
#include "wizard/Theme.h"

namespace keplo::app {
namespace {

using wizard::ControlId;
using wizard::Kind;

QRectF Box(const wizard::Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

void PaintText(QPainter& p, const wizard::TMainFrm& form, ControlId id, const QRectF& place) {
    const wizard::ControlSpec& spec = wizard::layout::Spec(id);
    const wizard::ControlState& state = form.State()[id];
    paint::TextStyle style{spec.font, state.ink, state.align, spec.valign, spec.direction, spec.wrap};
    // A disabled control keeps its text but has its ink faded by the theme's disabled share.
    if (!form.State().IsEnabled(id))
        style.ink = wizard::Faded(style.ink, wizard::theme::kDisabledInkShare);
    if (spec.kind == Kind::Caption)
        paint::DrawCaption(p, place, state.text, style);
    else
        paint::DrawText(p, place, state.text, style);
}

}  // namespace

PageCanvas::PageCanvas(const wizard::TMainFrm& form, wizard::PageId page, MouseForward forward, QWidget* parent)
    : QWidget(parent), form_(form), page_(page), forward_(std::move(forward)) {
    setMouseTracking(true);  // moves without a pressed button drive the hover colour and the cursor
    // The Window page gets no background fill, so what lies beneath it shows through; every other
    // page fills with the page colour.
    if (page != wizard::PageId::Window) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, paint::Color(wizard::theme::kPageColor));
        setPalette(pal);
    }
}

void PageCanvas::RepaintControl(ControlId id) {
    // The control's place is rounded out to whole pixels and widened by 2 on each side, so drawing
    // that spills up to 2 pixels past the box is redrawn too.
    update(Box(form_.State().PlaceOnPage(id)).toAlignedRect().adjusted(-2, -2, 2, 2));
}

void PageCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (const wizard::ControlSpec& spec : wizard::layout::Controls())
        if (spec.page == page_ && !wizard::IsToolkitTextControl(spec.kind) && form_.State().IsShown(spec.id))
            PaintControl(p, form_, spec.id, Box(form_.State().PlaceOnPage(spec.id)));
}

void PaintControl(QPainter& p, const wizard::TMainFrm& form, ControlId id, const QRectF& place) {
    const wizard::ControlSpec& spec = wizard::layout::Spec(id);
    const wizard::ControlState& state = form.State()[id];
    const wizard::Rect r{place.x(), place.y(), place.width(), place.height()};
    switch (spec.kind) {
        case Kind::Fill:
            p.fillRect(place, paint::Color(spec.fill));
            break;
        case Kind::Text:
        case Kind::Caption:
            PaintText(p, form, id, place);
            break;
        case Kind::Image:
            paint::DrawPicture(p, spec.picture, place);
            break;
        case Kind::Radio:
            paint::DrawDrawing(p, wizard::art::RadioDrawing({r.w, r.h}, state.checked), place);
            break;
        case Kind::Progress:
            paint::DrawDrawing(p, wizard::art::ProgressDrawing({r.w, r.h}, wizard::ProgressFraction(state)), place);
            break;
        case Kind::Spinner:
            // An inactive spinner draws nothing; an active one draws in the square CentredSquare
            // derives from its box, at the head position the form reports.
            if (state.active) {
                const wizard::Rect square = wizard::CentredSquare(r);
                paint::DrawDrawing(p,
                                   wizard::art::SpinnerDrawing(spec.spinner, square.w, form.SpinnerHead(id), spec.fill),
                                   Box(square));
            }
            break;
        // These kinds have nothing drawn here.
        case Kind::Group:
        case Kind::Edit:
        case Kind::Combo:
        case Kind::Memo:
            break;
    }
}

}  // namespace keplo::app
