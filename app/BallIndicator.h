#pragma once

#include "app/Spinner.h"

namespace keplo::app {

/// A small busy spinner of balls running round a circle, the head ball largest and brightest.
class BallIndicator : public Spinner {
  public:
    explicit BallIndicator(QWidget* parent = nullptr);

  protected:
    void DrawFrame(QPainter& p, qreal side) const override;
};

}  // namespace keplo::app
