#include "app/BallIndicator.h"

#include <QPainter>
#include <QtMath>

namespace keplo::app {
namespace {
constexpr int kStepMs = 90;  // one ball per step: a turn takes under a second
}

BallIndicator::BallIndicator(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(kStepMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        head_ = (head_ + 1) % kBalls;
        update();
    });
}

void BallIndicator::SetColor(const QColor& color) {
    color_ = color;
    update();
}

void BallIndicator::SetActive(bool active) {
    if (active == Active())
        return;
    if (active)
        timer_.start();
    else
        timer_.stop();
    update();
}

void BallIndicator::paintEvent(QPaintEvent*) {
    if (!Active())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const qreal largest = side / 7.0;
    const qreal orbit = side / 2.0 - largest;
    p.translate(width() / 2.0, height() / 2.0);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < kBalls; ++i) {
        // Balls behind the head shrink and fade, so the group seems to run clockwise.
        const int age = (head_ - i + kBalls) % kBalls;
        const qreal share = 1.0 - 0.7 * age / (kBalls - 1);
        QColor c = color_;
        c.setAlphaF(color_.alphaF() * share);
        p.setBrush(c);
        const qreal angle = 2 * M_PI * i / kBalls - M_PI / 2;
        const QPointF centre(orbit * qCos(angle), orbit * qSin(angle));
        const qreal r = largest * (0.45 + 0.55 * share);
        p.drawEllipse(centre, r, r);
    }
}

}  // namespace keplo::app
