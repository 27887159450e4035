#pragma once

#include "app/Spinner.h"

namespace keplo::app {

/// A busy spinner: segments around a ring, each fading in turn.
class BusyIndicator : public Spinner {
  public:
    explicit BusyIndicator(QWidget* parent = nullptr);

  protected:
    void DrawFrame(QPainter& p, qreal side) const override;
};

}  // namespace keplo::app
