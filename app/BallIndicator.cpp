#include "app/BallIndicator.h"

#include <QPainter>
#include <QtMath>

namespace keplo::app {
namespace {
constexpr int kBalls = 8;
constexpr int kStepMs = 90;  // one ball per step: a turn takes under a second
}  // namespace

BallIndicator::BallIndicator(QWidget* parent) : Spinner(kBalls, kStepMs, Qt::white, parent) {}

void BallIndicator::DrawFrame(QPainter& p, qreal side) const {
    const qreal largest = side / 7.0;
    const qreal orbit = side / 2.0 - largest;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < kBalls; ++i) {
        // Balls behind the head shrink and fade, so the group seems to run clockwise.
        const qreal share = 1.0 - 0.7 * Age(i) / (kBalls - 1);
        QColor c = Color();
        c.setAlphaF(Color().alphaF() * share);
        p.setBrush(c);
        const qreal angle = 2 * M_PI * i / kBalls - M_PI / 2;
        const QPointF centre(orbit * qCos(angle), orbit * qSin(angle));
        const qreal r = largest * (0.45 + 0.55 * share);
        p.drawEllipse(centre, r, r);
    }
}

}  // namespace keplo::app
