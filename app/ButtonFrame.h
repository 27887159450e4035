#pragma once

#include <QColor>
#include <QWidget>

namespace keplo::app {

/// A filled rectangle that reacts to clicks: the frame of a wizard button, and the top bar.
class ButtonFrame : public QWidget {
    Q_OBJECT
  public:
    explicit ButtonFrame(QWidget* parent = nullptr);

    QColor Fill() const { return fill_; }
    void SetFill(const QColor& fill);
    QColor Stroke() const { return stroke_; }
    /// Outline colour; an invalid colour draws no outline.
    void SetStroke(const QColor& stroke);

  signals:
    /// A press and release of the left button inside the frame.
    void clicked();
    /// Any mouse button went down on the frame.
    void pressed(QMouseEvent* event);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QColor fill_;
    QColor stroke_;
    bool armed_ = false;
};

}  // namespace keplo::app
