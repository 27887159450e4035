/*
 * Turns the wizard's fonts, texts and vector drawings into QPainter calls. Drawings are lists of
 * shapes painted in a scaled coordinate system. Pictures are drawings rendered once into a cached
 * image at their own size, then drawn smoothly scaled into a box. Multi-line text is laid out with
 * QTextLayout at a fixed pitch per line, and the same layout function both counts lines for the
 * wizard and draws them, so measured and drawn lines agree.
 */
#include "app/qt/QtPainting.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextLayout>
#include <map>
#include <memory>
#include <vector>

namespace keplo::app::paint {
namespace {

using wizard::art::Brush;
using wizard::art::Shape;

constexpr qreal kLinePerEm = 1.33;

QPointF At(wizard::Point p) {
    return {p.x, p.y};
}

QRectF Box(const wizard::Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

// Gradients run from `from` at the start point to `to` at the end point, or outward from the
// radial centre over `radius`, in drawing coordinates; None gives no fill.
QBrush BrushOf(const Brush& b) {
    switch (b.kind) {
        case Brush::Kind::Solid:
            return Color(b.from);
        case Brush::Kind::Linear: {
            QLinearGradient g(At(b.start), At(b.end));
            g.setColorAt(0, Color(b.from));
            g.setColorAt(1, Color(b.to));
            return g;
        }
        case Brush::Kind::Radial: {
            QRadialGradient g(At(b.start), b.radius);
            g.setColorAt(0, Color(b.from));
            g.setColorAt(1, Color(b.to));
            return g;
        }
        case Brush::Kind::None:
            break;
    }
    return Qt::NoBrush;
}

QPen PenOf(const wizard::art::Pen& pen) {
    // A colour value of 0 or a width of zero or less means no outline.
    if (pen.color == 0 || pen.width <= 0)
        return Qt::NoPen;
    // Round pens get round caps and joins; all others get square caps and miter joins.
    return QPen(Color(pen.color), pen.width, Qt::SolidLine, pen.round ? Qt::RoundCap : Qt::SquareCap,
                pen.round ? Qt::RoundJoin : Qt::MiterJoin);
}

QPolygonF PolygonOf(const std::vector<wizard::Point>& points) {
    QPolygonF poly;
    for (const wizard::Point& pt : points)
        poly << At(pt);
    return poly;
}

void DrawShape(QPainter& p, const Shape& s) {
    // Text shapes are drawn centred in their rect with the pen colour as ink and return before the
    // pen and brush are set up.
    if (s.kind == Shape::Kind::Text) {
        p.setPen(Color(s.pen.color));
        p.setFont(Font(s.font));
        p.drawText(Box(s.rect), Qt::AlignCenter, FromUtf8(s.text));
        return;
    }
    p.setPen(PenOf(s.pen));
    p.setBrush(s.kind == Shape::Kind::Polyline ? QBrush(Qt::NoBrush) : BrushOf(s.brush));
    switch (s.kind) {
        case Shape::Kind::Rect:
            p.drawRect(Box(s.rect));
            break;
        case Shape::Kind::RoundRect:
            p.drawRoundedRect(Box(s.rect), s.radius, s.radius);
            break;
        case Shape::Kind::Ellipse:
            p.drawEllipse(Box(s.rect));
            break;
        case Shape::Kind::Polygon:
            p.drawPolygon(PolygonOf(s.points));
            break;
        case Shape::Kind::Polyline:
            p.drawPolyline(PolygonOf(s.points));
            break;
        case Shape::Kind::Text:
            break;
    }
}

// The pictures are drawn once at their own size and then scaled down smoothly, as image files would be.
const QImage& PictureImage(wizard::Picture picture) {
    // Filled on first use of each picture and never cleared; std::map nodes do not move, so
    // returned references stay valid.
    static std::map<wizard::Picture, QImage> cache;
    auto it = cache.find(picture);
    if (it != cache.end())
        return it->second;
    const wizard::art::Drawing d = wizard::art::PictureDrawing(picture);
    // The image has the drawing's size rounded to whole pixels and starts transparent, so pixels
    // no shape covers stay see-through. A drawing whose rounded size is 0 gives a null image,
    // which DrawPicture skips.
    QImage image(qRound(d.size.w), qRound(d.size.h), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    DrawDrawing(p, d, QRectF(0, 0, d.size.w, d.size.h));
    p.end();
    return cache.emplace(picture, std::move(image)).first->second;
}

Qt::Alignment HorizontalOf(wizard::HAlign a) {
    switch (a) {
        case wizard::HAlign::Left:
            return Qt::AlignAbsolute | Qt::AlignLeft;
        case wizard::HAlign::Center:
            return Qt::AlignHCenter;
        case wizard::HAlign::Right:
            // Without AlignAbsolute Qt mirrors AlignRight to the leading edge of a right-to-left paragraph.
            return Qt::AlignAbsolute | Qt::AlignRight;
    }
    // Reached only for a value outside the enum.
    return Qt::AlignHCenter;
}

// Owns each paragraph's layout; lines counts the lines of all paragraphs together.
struct Laid {
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    int lines = 0;
};

// Every "\n"-separated paragraph gets its own QTextLayout, but one running y places all lines, so
// paragraphs follow with no extra gap.
Laid Layout(double width, std::string_view text, const TextStyle& style) {
    Laid laid;
    const QFont font = Font(style.font);
    const qreal pitch = kLinePerEm * font.pixelSize();
    QTextOption option(HorizontalOf(style.align));
    option.setTextDirection(style.direction == wizard::Direction::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(style.wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    qreal y = 0;
    for (const QString& paragraph : FromUtf8(text).split(QLatin1Char('\n'))) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            // The font's own line box centred in the pitch, so the glyphs sit in the middle of their line.
            line.setPosition(QPointF(0, y + (pitch - line.height()) / 2));
            y += pitch;
            ++laid.lines;
        }
        layout->endLayout();
        laid.paragraphs.push_back(std::move(layout));
    }
    return laid;
}

}  // namespace

QFont Font(const wizard::Font& f) {
    QFont font(QString::fromLatin1(kFontFamily));
    // Size rounded to whole pixels, for example 13.5 to 14.
    font.setPixelSize(qRound(f.size));
    switch (f.weight) {
        case wizard::Weight::Normal:
            font.setWeight(QFont::Normal);
            break;
        case wizard::Weight::DemiBold:
            font.setWeight(QFont::DemiBold);
            break;
        case wizard::Weight::Bold:
            font.setWeight(QFont::Bold);
            break;
    }
    // Latin words and digits inside Persian text come from the default sans-serif face.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QString FromUtf8(std::string_view s) {
    // Passing the length converts exactly the view's bytes, with no terminating zero needed.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

int LineCount(double width, std::string_view text, const TextStyle& style) {
    // Empty text counts as 0 lines without laying anything out; otherwise it uses the same layout
    // DrawText draws.
    return text.empty() ? 0 : Layout(width, text, style).lines;
}

void DrawText(QPainter& p, const QRectF& box, std::string_view text, const TextStyle& style) {
    if (text.empty())
        return;
    const Laid laid = Layout(box.width(), text, style);
    // The block's height is the pitch times the line count, not the glyphs' extent. Three lines of
    // a 15 px font take 59.85 px, so in a 100 px box they start 20.075 px down. Any valign other
    // than Center starts at the top, and nothing clips lines to the box.
    const qreal total = laid.lines * kLinePerEm * Font(style.font).pixelSize();
    const qreal top = style.valign == wizard::VAlign::Center ? (box.height() - total) / 2 : 0;
    p.save();
    p.setPen(Color(style.ink));
    for (const auto& layout : laid.paragraphs)
        layout->draw(&p, box.topLeft() + QPointF(0, top));
    p.restore();
}

void DrawCaption(QPainter& p, const QRectF& box, std::string_view text, const TextStyle& style) {
    // Unlike DrawText, this never wraps and centres on the font's natural line box rather than the
    // fixed pitch.
    QTextOption option(HorizontalOf(style.align) | Qt::AlignVCenter);
    option.setTextDirection(style.direction == wizard::Direction::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    p.save();
    p.setFont(Font(style.font));
    p.setPen(Color(style.ink));
    p.drawText(box, FromUtf8(text), option);
    p.restore();
}

void DrawDrawing(QPainter& p, const wizard::art::Drawing& drawing, const QRectF& target) {
    // An empty drawing is skipped, since its size would divide the scale below.
    if (drawing.size.w <= 0 || drawing.size.h <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(target.topLeft());
    // Scaling may be uneven: a 20×20 drawing in a 40×20 target is doubled only in width.
    p.scale(target.width() / drawing.size.w, target.height() / drawing.size.h);
    for (const Shape& s : drawing.shapes)
        DrawShape(p, s);
    p.restore();
}

void DrawPicture(QPainter& p, wizard::Picture picture, const QRectF& box) {
    const QImage& image = PictureImage(picture);
    if (image.isNull())
        return;
    // The image is placed in the box FitCentred gives for its pixel size, and smooth filtering
    // softens the scaling.
    const wizard::Rect fitted = wizard::FitCentred({double(image.width()), double(image.height())},
                                                   {box.x(), box.y(), box.width(), box.height()});
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(Box(fitted), image);
    p.restore();
}

}  // namespace keplo::app::paint
