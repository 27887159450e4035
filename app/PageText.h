#pragma once

#include <QLabel>

namespace keplo::app {

/// A text label of the pages that sets its lines at the wizard's line pitch (theme::LineHeight) instead of
/// the font's own line box. Fonts made for Arabic script reserve a very tall line box for stacked marks;
/// the page layout gives each line 1.33 em, so two lines of bold 18 fit in 48 pixels as designed.
/// Breaks at "\n" and, when word wrap is on, at the label's width; honours the horizontal and vertical
/// alignment and the label's layout direction.
class PageText : public QLabel {
    Q_OBJECT
  public:
    explicit PageText(QWidget* parent = nullptr);

    /// Number of lines the text takes at the label's width.
    int LineCount() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Laid;
    Laid Layout() const;
};

}  // namespace keplo::app
