#include "app/BusyIndicator.h"

#include <QPainter>
#include <QtMath>

namespace keplo::app {
namespace {
constexpr int kSegments = 12;
constexpr int kStepMs = 80;  // one segment per step: a turn takes a little under a second
}  // namespace

BusyIndicator::BusyIndicator(QWidget* parent) : Spinner(kSegments, kStepMs, Qt::black, parent) {}

void BusyIndicator::DrawFrame(QPainter& p, qreal side) const {
    const qreal outer = side / 2.0;
    const qreal inner = outer * 0.5;
    const qreal thickness = qMax<qreal>(2.0, side / 12.0);
    for (int i = 0; i < kSegments; ++i) {
        // Segments behind the head fade out step by step, so the bright spot seems to run round the ring.
        QColor c = Color();
        c.setAlphaF(Color().alphaF() * (1.0 - 0.85 * Age(i) / (kSegments - 1)));
        p.setPen(QPen(c, thickness, Qt::SolidLine, Qt::RoundCap));
        const qreal angle = 2 * M_PI * i / kSegments - M_PI / 2;
        const QPointF dir(qCos(angle), qSin(angle));
        p.drawLine(dir * inner, dir * (outer - thickness / 2));
    }
}

}  // namespace keplo::app
