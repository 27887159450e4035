#include "app/BusyIndicator.h"

#include <QPainter>
#include <QtMath>

namespace keplo::app {
namespace {
constexpr int kStepMs = 80;  // one segment per step: a turn takes a little under a second
}

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(kStepMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        head_ = (head_ + 1) % kSegments;
        update();
    });
}

void BusyIndicator::SetColor(const QColor& color) {
    color_ = color;
    update();
}

void BusyIndicator::SetActive(bool active) {
    if (active == Active())
        return;
    if (active)
        timer_.start();
    else
        timer_.stop();
    update();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
    if (!Active())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const qreal outer = side / 2.0;
    const qreal inner = outer * 0.5;
    const qreal thickness = qMax<qreal>(2.0, side / 12.0);
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kSegments; ++i) {
        // Segments behind the head fade out step by step, so the bright spot seems to run round the ring.
        const int age = (head_ - i + kSegments) % kSegments;
        QColor c = color_;
        c.setAlphaF(color_.alphaF() * (1.0 - 0.85 * age / (kSegments - 1)));
        p.setPen(QPen(c, thickness, Qt::SolidLine, Qt::RoundCap));
        const qreal angle = 2 * M_PI * i / kSegments - M_PI / 2;
        const QPointF dir(qCos(angle), qSin(angle));
        p.drawLine(dir * inner, dir * (outer - thickness / 2));
    }
}

}  // namespace keplo::app
