#pragma once

#include <QFont>
#include <QLabel>

#include <QRect>
#include <QWidget>
#include "app/PageText.h"

namespace keplo::app {

/// Base of the six wizard pages: a white 634 x 379 sheet with helpers for its texts.
class WizardPage : public QWidget {
    Q_OBJECT
  public:
    static constexpr QSize kSize{634, 379};

    WizardPage(const char* objectName, QWidget* parent);

  protected:
    /// A Persian text label at `place`, laid out right to left, in the wizard font.
    PageText* AddText(const char* objectName, const QRect& place, const QString& text, qreal size, QFont::Weight weight,
                      Qt::Alignment alignment);
    /// A bold 18 line centred across the page at the given top (the status lines under the logo).
    PageText* AddStatusLine(const char* objectName, int top, int height, const QString& text);
};

}  // namespace keplo::app
