/*
 * Advances head_ one position per timer tick, wrapping at steps_, and repaints. paintEvent draws
 * nothing while the timer is stopped; otherwise it centres the painter before the subclass's
 * DrawFrame draws.
 */
#include "app/Spinner.h"

#include <QPainter>

namespace keplo::app {

Spinner::Spinner(int steps, int stepMs, QColor color, QWidget* parent) : QWidget(parent), steps_(steps), color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(stepMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        head_ = (head_ + 1) % steps_;
        update();
    });
}

void Spinner::SetColor(const QColor& color) {
    color_ = color;
    update();
}

void Spinner::SetActive(bool active) {
    // Active mirrors the timer, so asking for the current state again does nothing.
    if (active == Active())
        return;
    if (active)
        timer_.start();
    else
        timer_.stop();
    update();
}

void Spinner::paintEvent(QPaintEvent*) {
    if (!Active())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    DrawFrame(p, qMin(width(), height()));
}

}  // namespace keplo::app
