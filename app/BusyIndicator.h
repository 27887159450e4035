#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace keplo::app {

/// A busy spinner: segments around a ring, each fading in turn. Draws nothing until switched on.
class BusyIndicator : public QWidget {
    Q_OBJECT
  public:
    explicit BusyIndicator(QWidget* parent = nullptr);

    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    bool Active() const { return timer_.isActive(); }
    /// Switches the spinner on or off.
    void SetActive(bool active);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    static constexpr int kSegments = 12;
    QColor color_ = Qt::black;
    QTimer timer_;
    int head_ = 0;  // the segment drawn fully opaque
};

}  // namespace keplo::app
