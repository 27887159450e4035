/*
 * Draws the form's toast on an overlay that covers the whole window: a rounded bar with one line
 * of text, faded by the toast's opacity. Refresh shows, raises and repaints the layer while the
 * toast is showing and hides it otherwise. While the toast blocks, the layer takes the window's
 * mouse clicks.
 */
#include "app/qt/ToastLayer.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/qt/QtPainting.h"
#include "wizard/MainForm.h"

namespace keplo::app {

ToastLayer::ToastLayer(const wizard::TMainFrm& form, QWidget* window) : QWidget(window), form_(form) {
    setObjectName(QStringLiteral("ToastLayer"));
    setGeometry(window->rect());
    hide();
}

// Empty when no toast is showing; otherwise the bar the toast computes for the layer's size, in
// layer pixels.
QRect ToastLayer::Bar() const {
    const wizard::TToast& t = form_.Toast1;
    if (!t.IsShowing())
        return {};
    const wizard::Rect bar = t.Bar({double(width()), double(height())});
    return QRectF(bar.x, bar.y, bar.w, bar.h).toRect();
}

void ToastLayer::Refresh() {
    const wizard::TToast& t = form_.Toast1;
    // Set before the showing check, so mouse blocking always follows the toast's current state.
    setAttribute(Qt::WA_TransparentForMouseEvents, !t.Blocks());
    if (!t.IsShowing()) {
        hide();
        return;
    }
    // Re-fitted to the window on every show, and raised above the canvases and native controls.
    setGeometry(parentWidget()->rect());
    raise();
    show();
    update();
}

void ToastLayer::paintEvent(QPaintEvent*) {
    const wizard::TToast& t = form_.Toast1;
    if (!t.IsShowing())
        return;
    QPainter p(this);
    p.setOpacity(t.Opacity(form_.Now()));
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = Bar();
    p.setPen(Qt::NoPen);
    p.setBrush(paint::Color(t.ShownBackColor()));
    p.drawRoundedRect(bar, t.CornerRadius(), t.CornerRadius());
    // One line, clipped to the bar.
    p.setClipRect(bar);
    p.setFont(paint::Font({t.ShownFontSize(), wizard::Weight::Normal}));
    p.setPen(paint::Color(t.ShownFontColor()));
    p.drawText(bar, Qt::AlignCenter | Qt::TextSingleLine, paint::FromUtf8(t.Message()));
}

// Only reached when the layer blocks input: the click is swallowed instead of reaching the window.
void ToastLayer::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
void ToastLayer::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

}  // namespace keplo::app
