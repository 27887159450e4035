#pragma once

#include <QWidget>

namespace keplo::app {

/// A horizontal progress bar over floating-point figures, so that byte counts beyond 2^31 need no scaling.
class ProgressBar : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressBar(QWidget* parent = nullptr);

    double Min() const { return min_; }
    double Max() const { return max_; }
    double Value() const { return value_; }
    void SetMin(double min);
    void SetMax(double max);
    void SetValue(double value);
    /// Share of the range filled, 0 to 1 (0 for an empty or reversed range).
    double Fraction() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double min_ = 0;
    double max_ = 100;
    double value_ = 0;
};

}  // namespace keplo::app
