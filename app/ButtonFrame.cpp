/*
 * Paints a filled rectangle with an optional outline and turns left-button presses into clicks. A
 * press arms the frame, and the release emits clicked only if the frame was armed and the pointer
 * is still inside. Every press, of any button, is also reported through pressed.
 */
#include "app/ButtonFrame.h"

#include <QMouseEvent>
#include <QPainter>

namespace keplo::app {

ButtonFrame::ButtonFrame(QWidget* parent) : QWidget(parent) {}

void ButtonFrame::SetFill(const QColor& fill) {
    fill_ = fill;
    update();
}

void ButtonFrame::SetStroke(const QColor& stroke) {
    stroke_ = stroke;
    update();
}

void ButtonFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), fill_);
    if (stroke_.isValid()) {
        p.setPen(stroke_);
        // Shrinking by one keeps the pen's right and bottom lines inside the widget: a 100x30
        // frame is outlined from 0,0 to 99,29.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void ButtonFrame::mousePressEvent(QMouseEvent* event) {
    armed_ = event->button() == Qt::LeftButton;
    emit pressed(event);
}

void ButtonFrame::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = armed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    armed_ = false;
    if (click)
        emit clicked();
}

}  // namespace keplo::app
