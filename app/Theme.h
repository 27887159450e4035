#pragma once

#include <QColor>
#include <QFont>
#include <QRgb>
#include <Qt>

/// The window's look in one place: colours, the Persian-capable font family and text alignment.
namespace keplo::app::theme {

/// Every text of the wizard uses this family; it covers Persian letters and shapes them.
inline constexpr const char* kFontFamily = "Noto Sans Arabic";
/// Size of texts for which the window names no size (title bar, progress text, memo fallback).
inline constexpr qreal kDefaultFontSize = 12;

inline constexpr QRgb kWindowColor = 0xFF0063B1;      // window background and top bar
inline constexpr QRgb kButtonColor = 0xFF0067B8;      // button frames
inline constexpr QRgb kSilverColor = 0xFFC0C0C0;      // the cancel button's frame
inline constexpr QRgb kHoverTextColor = 0xFFFF5B5B;   // button label under the pointer
inline constexpr QRgb kButtonTextColor = 0xFFFFFFFF;  // button labels otherwise
inline constexpr QRgb kPageColor = 0xFFFFFFFF;        // page background
inline constexpr QRgb kPageTextColor = 0xFF1F2933;    // body text on the pages
inline constexpr QRgb kSpinnerColor = 0xFF1282B2;     // busy spinner of the installing page

/// Right alignment that stays on the right edge in a right-to-left paragraph: without AlignAbsolute Qt
/// mirrors AlignRight to the paragraph's trailing (left) side for Persian text.
inline constexpr Qt::Alignment kAlignRight = Qt::AlignAbsolute | Qt::AlignRight;

/// The wizard font at a size in device-independent pixels.
QFont Font(qreal size, QFont::Weight weight = QFont::Normal);

/// Height of one line of text in the wizard's typography: 1.33 em, whatever line box the font itself asks for.
qreal LineHeight(const QFont& font);

inline QColor Argb(QRgb argb) {
    return QColor::fromRgba(argb);
}

}  // namespace keplo::app::theme
