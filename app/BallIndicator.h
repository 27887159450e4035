#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace keplo::app {

/// A small busy spinner of balls running round a circle, the head ball largest and brightest. Draws
/// nothing until switched on; lets clicks through to what lies beneath.
class BallIndicator : public QWidget {
    Q_OBJECT
  public:
    explicit BallIndicator(QWidget* parent = nullptr);

    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    bool Active() const { return timer_.isActive(); }
    /// Switches the spinner on or off.
    void SetActive(bool active);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    static constexpr int kBalls = 8;
    QColor color_ = Qt::white;
    QTimer timer_;
    int head_ = 0;  // the ball drawn largest
};

}  // namespace keplo::app
