#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <string_view>

#include "wizard/Art.h"
#include "wizard/Controls.h"

class QPainter;

/// Painting what the wizard's tables describe with QPainter: fonts, texts, drawings and controls.
namespace keplo::app::paint {

/// Every text of the window uses this family; it covers Persian letters and shapes them.
inline constexpr const char* kFontFamily = "Noto Sans Arabic";

QFont Font(const wizard::Font& font);
inline QColor Color(wizard::Argb argb) {
    return QColor::fromRgba(argb);
}
QString FromUtf8(std::string_view s);

/// How a text sits in its place.
struct TextStyle {
    wizard::Font font;
    wizard::Argb ink = 0;
    wizard::HAlign align = wizard::HAlign::Right;
    wizard::VAlign valign = wizard::VAlign::Center;
    wizard::Direction direction = wizard::Direction::RightToLeft;
    bool wrap = false;
};

/// Draws `text` in `box`: lines at the wizard's pitch of 1.33 em (fonts made for Arabic script ask for a
/// line box of about 2 em, which would not fit the places the tables give), broken at "\n" and, with wrap,
/// at the box's width; aligned and read in the style's direction.
void DrawText(QPainter& p, const QRectF& box, std::string_view text, const TextStyle& style);
/// Draws a one-line caption centred in `box` on the font's own line box, as a button's label sits.
void DrawCaption(QPainter& p, const QRectF& box, std::string_view text, const TextStyle& style);
/// Number of lines `text` takes in a box `width` wide.
int LineCount(double width, std::string_view text, const TextStyle& style);

/// Paints a drawing scaled into `target`.
void DrawDrawing(QPainter& p, const wizard::art::Drawing& drawing, const QRectF& target);
/// Paints one of the product's pictures scaled down into `box`, keeping its proportions, centred.
void DrawPicture(QPainter& p, wizard::Picture picture, const QRectF& box);

}  // namespace keplo::app::paint
