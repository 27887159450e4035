#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

class QPainter;

namespace keplo::app {

/// What every busy spinner shares: a colour, a step timer that moves the head round `steps` positions, and
/// nothing drawn while switched off. Clicks go through to what lies beneath.
class Spinner : public QWidget {
  public:
    Spinner(int steps, int stepMs, QColor color, QWidget* parent);

    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    bool Active() const { return timer_.isActive(); }
    /// Switches the spinner on or off.
    void SetActive(bool active);

  protected:
    void paintEvent(QPaintEvent* event) override;
    /// Draws one frame, the painter antialiased and centred on the widget; `side` is the square's side.
    virtual void DrawFrame(QPainter& p, qreal side) const = 0;

    /// How many steps position `i` lies behind the head (0 for the head itself).
    int Age(int i) const { return (head_ - i + steps_) % steps_; }

  private:
    const int steps_;
    QColor color_;
    QTimer timer_;
    int head_ = 0;
};

}  // namespace keplo::app
