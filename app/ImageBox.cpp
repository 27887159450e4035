/*
 * Draws a pixmap scaled to fit the box with its proportions kept and centred. It emits clicked for
 * a left press that is released inside the box.
 */
#include "app/ImageBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace keplo::app {

ImageBox::ImageBox(QWidget* parent) : QWidget(parent) {}

void ImageBox::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void ImageBox::paintEvent(QPaintEvent*) {
    // With no picture, nothing is painted and the parent shows through.
    if (picture_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Example: a 528x318 picture in a 300x159 box is limited by height to a scale of 0.5. It
    // becomes 264x159, leaving 18 pixels on each side.
    const QSizeF fitted = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QPointF topLeft((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0);
    p.drawPixmap(QRectF(topLeft, fitted), picture_, QRectF(picture_.rect()));
}

void ImageBox::mousePressEvent(QMouseEvent* event) {
    armed_ = event->button() == Qt::LeftButton;
}

void ImageBox::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = armed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    armed_ = false;
    if (click)
        emit clicked();
}

}  // namespace keplo::app
