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

qreal LineHeight(const QFont& font) {
    constexpr qreal kLinePerEm = 1.33;
    const qreal em = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    return kLinePerEm * em;
}

}  // namespace keplo::app::theme
