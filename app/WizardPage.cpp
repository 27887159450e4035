#include "app/WizardPage.h"

#include "app/PageText.h"
#include "app/Theme.h"

namespace keplo::app {

WizardPage::WizardPage(const char* objectName, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(objectName));
    resize(kSize);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme::Argb(theme::kPageColor));
    pal.setColor(QPalette::WindowText, theme::Argb(theme::kPageTextColor));
    setPalette(pal);
}

PageText* WizardPage::AddText(const char* objectName, const QRect& place, const QString& text, qreal size,
                              QFont::Weight weight, Qt::Alignment alignment) {
    auto* label = new PageText(this);
    label->setText(text);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setGeometry(place);
    label->setFont(theme::Font(size, weight));
    // Persian paragraphs: mixed-in Latin words and figures then read in the right order.
    label->setLayoutDirection(Qt::RightToLeft);
    label->setAlignment(alignment);
    return label;
}

PageText* WizardPage::AddStatusLine(const char* objectName, int top, int height, const QString& text) {
    // Centred across the whole page: the same picture as a label fitted to its text and centred, and it
    // stays centred when the text is replaced.
    return AddText(objectName, QRect(0, top, kSize.width(), height), text, 18, QFont::Bold, Qt::AlignCenter);
}

}  // namespace keplo::app
