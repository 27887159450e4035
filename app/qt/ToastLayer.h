#pragma once

#include <QWidget>

namespace keplo::wizard {
class TMainFrm;
}

namespace keplo::app {

/// The layer over the window's whole client area on which the wizard's toast is drawn: the bar with its
/// message at the toast's opacity of the moment. Clicks reach the controls beneath unless the toast
/// blocks them.
class ToastLayer final : public QWidget {
  public:
    ToastLayer(const wizard::TMainFrm& form, QWidget* window);

    /// Follows the toast: shown and raised while one shows, hidden otherwise.
    void Refresh();
    /// The bar of the showing toast in window coordinates (empty when none shows).
    QRect Bar() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    const wizard::TMainFrm& form_;
};

}  // namespace keplo::app
