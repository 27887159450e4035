#include "app/Theme.h"

namespace keplo::app::theme {

QFont Font(qreal size, QFont::Weight weight) {
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    // Latin words and digits inside Persian text come from the default sans-serif face.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace keplo::app::theme
