/*
 * A painted bar whose filled width follows Fraction of the min to max range; each setter only
 * stores its figure and schedules a repaint.
 */
#include "app/ProgressBar.h"

#include <QPainter>
#include <algorithm>

#include "app/Theme.h"

namespace keplo::app {

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {}

void ProgressBar::SetMin(double min) {
    min_ = min;
    update();
}

void ProgressBar::SetMax(double max) {
    max_ = max;
    update();
}

void ProgressBar::SetValue(double value) {
    value_ = value;
    update();
}

double ProgressBar::Fraction() const {
    // Written as a negation so that NaN bounds also give 0.
    if (!(max_ > min_))
        return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(0xC8, 0xD3, 0xDE), 1));
    p.setBrush(QColor(0xEE, 0xF2, 0xF6));
    p.drawRoundedRect(track, 3, 3);
    // Two pixels less than the track leave a one-pixel gap inside the border; a 202-wide widget at
    // half the range fills 99.5 pixels.
    const qreal w = (track.width() - 2) * Fraction();
    if (w <= 0)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(theme::Argb(theme::kButtonColor));
    p.drawRoundedRect(QRectF(track.left() + 1, track.top() + 1, w, track.height() - 2), 2, 2);
}

}  // namespace keplo::app
