#pragma once

#include <QColor>
#include <QLabel>

namespace keplo::app {

/// The caption of a wizard button: a label that reports clicks and the pointer moving over or leaving it.
/// Its text colour is what the hover feedback changes.
class ButtonLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ButtonLabel(QWidget* parent = nullptr);

    QColor TextColor() const;
    void SetTextColor(const QColor& color);

  signals:
    void clicked();
    void mouseMoved();
    void mouseLeft();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    bool armed_ = false;
};

}  // namespace keplo::app
