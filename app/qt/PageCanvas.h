#pragma once

#include <QWidget>
#include <functional>

#include "wizard/Controls.h"

namespace keplo::wizard {
class TMainFrm;
}

namespace keplo::app {

/// One page of the window (or the top bar) painted from the wizard's tables and state. The toolkit's own
/// text controls of the page are its children; mouse input goes to the window, which asks the wizard what
/// lies under the pointer.
class PageCanvas final : public QWidget {
  public:
    using MouseForward = std::function<void(QMouseEvent*, QWidget* from)>;

    PageCanvas(const wizard::TMainFrm& form, wizard::PageId page, MouseForward forward, QWidget* parent);

    wizard::PageId Page() const { return page_; }
    /// Repaints the place of one control.
    void RepaintControl(wizard::ControlId id);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override { forward_(event, this); }
    void mouseReleaseEvent(QMouseEvent* event) override { forward_(event, this); }
    void mouseMoveEvent(QMouseEvent* event) override { forward_(event, this); }

  private:
    const wizard::TMainFrm& form_;
    wizard::PageId page_;
    MouseForward forward_;
};

/// Paints one control drawn from the tables (not the toolkit's text controls) in `place`.
void PaintControl(QPainter& p, const wizard::TMainFrm& form, wizard::ControlId id, const QRectF& place);

}  // namespace keplo::app
