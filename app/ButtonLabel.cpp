/*
 * Makes a caption label act as a button, by the same rule as the frame: it arms on a left press
 * and clicks on a release inside. It also reports pointer moves and leaves, so the window can
 * recolour the text.
 */
#include "app/ButtonLabel.h"

#include <QMouseEvent>

namespace keplo::app {

ButtonLabel::ButtonLabel(QWidget* parent) : QLabel(parent) {
    setMouseTracking(true);  // move events without a pressed button drive the hover colour
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignCenter);
}

QColor ButtonLabel::TextColor() const {
    return palette().color(QPalette::WindowText);
}

void ButtonLabel::SetTextColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

void ButtonLabel::mousePressEvent(QMouseEvent* event) {
    armed_ = event->button() == Qt::LeftButton;
    // The label accepts its presses, so they do not reach the parent frame underneath. This is why
    // the window connects both the frame's and the caption's clicked signals.
    event->accept();
}

void ButtonLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = armed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    armed_ = false;
    event->accept();
    if (click)
        emit clicked();
}

void ButtonLabel::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved();
    QLabel::mouseMoveEvent(event);
}

void ButtonLabel::leaveEvent(QEvent* event) {
    emit mouseLeft();
    QLabel::leaveEvent(event);
}

}  // namespace keplo::app
