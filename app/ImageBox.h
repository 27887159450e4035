#pragma once

#include <QPixmap>
#include <QWidget>

namespace keplo::app {

/// A picture scaled to fit its box with its proportions kept, centred; reports clicks.
class ImageBox : public QWidget {
    Q_OBJECT
  public:
    explicit ImageBox(QWidget* parent = nullptr);

    const QPixmap& Picture() const { return picture_; }
    void SetPicture(const QPixmap& picture);

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPixmap picture_;
    bool armed_ = false;
};

}  // namespace keplo::app
