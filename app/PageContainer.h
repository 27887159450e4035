#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include <QParallelAnimationGroup>

namespace keplo::app {

/// The wizard's page area: pages stacked in one place, exactly one visible, no headers. A page change
/// slides horizontally: the current page moves out to the left while the new one comes in from the right.
class PageContainer : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kSlideMs = 300;

    explicit PageContainer(QWidget* parent = nullptr);

    /// Appends a page (reparented to the container) and returns its index.
    int AddPage(QWidget* page);
    int Count() const { return static_cast<int>(pages_.size()); }
    QWidget* Page(int index) const;

    /// The page shown, or being slid in.
    int ActiveIndex() const { return active_; }
    QWidget* ActivePage() const { return Page(active_); }
    bool IsSliding() const;

    /// Shows the page at once, without a slide (and ends a slide that runs).
    void SetActivePage(int index);
    /// Starts a slide to the page. Does nothing, returning false, while a slide runs or when the page is
    /// already the active one.
    bool SlideTo(int index);
    /// The running slide, for tests that step through it; null when none runs.
    QParallelAnimationGroup* Slide() const { return slide_; }

  signals:
    /// The page at `index` has become the visible page (after a slide, or at once).
    void pageShown(int index);
    /// The page at `index` has stopped being visible.
    void pageHidden(int index);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void FinishSlide(int from);

    std::vector<QWidget*> pages_;
    int active_ = -1;
    int slideFrom_ = -1;  // the page moving out during a slide
    QPointer<QParallelAnimationGroup> slide_;
};

}  // namespace keplo::app
