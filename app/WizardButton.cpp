/*
 * Builds a wizard button as a filled frame with a child label, then offers chained setters for the
 * label's place and the parts' object names; Into ends the chain by handing both parts to the
 * page's members.
 */
#include "app/WizardButton.h"

namespace keplo::app {
namespace {
constexpr qreal kCaptionSize = 14;
}

WizardButton WizardButton::Make(QWidget* parent, QPoint topLeft, const QString& text, QRgb fill, QSize size) {
    WizardButton b;
    b.frame = new ButtonFrame(parent);
    b.frame->setGeometry(QRect(topLeft, size));
    b.frame->SetFill(theme::Argb(fill));
    b.label = new ButtonLabel(b.frame);
    // Label geometry is in frame coordinates; with the default 161 x 41 frame it spans x 5 to 156,
    // width 151, full height 41.
    b.label->setGeometry(kSideStrip, 0, size.width() - 2 * kSideStrip, size.height());
    b.label->setFont(theme::Font(kCaptionSize, QFont::DemiBold));
    b.label->SetTextColor(theme::Argb(theme::kButtonTextColor));
    b.label->setText(text);
    return b;
}

WizardButton& WizardButton::WithLabelRect(const QRect& labelRect) {
    label->setGeometry(labelRect);
    return *this;
}

WizardButton& WizardButton::Named(const char* frameName, const char* labelName) {
    frame->setObjectName(QString::fromLatin1(frameName));
    label->setObjectName(QString::fromLatin1(labelName));
    return *this;
}

}  // namespace keplo::app
