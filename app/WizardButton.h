#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include "app/ButtonFrame.h"
#include "app/ButtonLabel.h"
#include "app/Theme.h"

namespace keplo::app {

/// A wizard button: a filled frame carrying a label with white text. Both parts report clicks; the owner
/// connects both to the same handler.
struct WizardButton {
    ButtonFrame* frame = nullptr;
    ButtonLabel* label = nullptr;

    /// Frame 161 x 41 unless `size` says otherwise.
    static constexpr QSize kDefaultSize{161, 41};
    /// The label fills the frame except strips of this width at its left and right ends.
    static constexpr int kSideStrip = 5;

    /// Builds a button at `topLeft` of `parent`; the label covers the frame less the side strips.
    static WizardButton Make(QWidget* parent, QPoint topLeft, const QString& text, QRgb fill = theme::kButtonColor,
                             QSize size = kDefaultSize);
    /// Places the label at `labelRect` (frame coordinates) instead of the default strips.
    WizardButton& WithLabelRect(const QRect& labelRect);
    /// Sets both parts' object names (the names other code and tests look them up by).
    WizardButton& Named(const char* frameName, const char* labelName);
    /// Hands the parts to the page's named members.
    void Into(ButtonFrame*& frameOut, ButtonLabel*& labelOut) const {
        frameOut = frame;
        labelOut = label;
    }
};

}  // namespace keplo::app
