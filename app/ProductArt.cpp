/*
 * Paints the product pictures into transparent premultiplied ARGB images and returns them as
 * pixmaps. DrawEmblem is shared: BoxPicture draws it on the box's front face through DrawBoxFront,
 * and Logo draws it alone, almost filling its canvas. Inside the emblem and the front face,
 * positions are in units of a twentieth of the rectangle's width, so the drawings scale with the
 * rectangle they are given.
 */
#include "app/ProductArt.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "app/Theme.h"

namespace keplo::app::art {
namespace {

const QString kProductName = QStringLiteral("کپلو");
const QString kProductLine = QStringLiteral("نرم افزار حسابداری");
const QString kVersionLine = QStringLiteral("نسخه 10");

QImage Canvas(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared to transparent first.
    image.fill(Qt::transparent);
    return image;
}

// The emblem shared by the logo and the box: a blue disc with rising ledger bars and a trend arrow.
void DrawEmblem(QPainter& p, const QRectF& r) {
    // The gradient's centre sits up and to the left of the disc's centre, so the lighter blue
    // gathers there.
    QRadialGradient disc(r.center() - QPointF(r.width() * 0.15, r.height() * 0.2), r.width() * 0.75);
    disc.setColorAt(0, QColor(0x2A, 0x9D, 0xD8));
    disc.setColorAt(1, theme::Argb(theme::kWindowColor));
    p.setPen(QPen(QColor(255, 255, 255, 230), r.width() * 0.025));
    p.setBrush(disc);
    // Inset by 2% of the width so that the outline pen, 2.5% wide, stays inside r: for the logo's
    // 380 square the inset is 7.6 pixels and the pen 9.5.
    p.drawEllipse(r.adjusted(r.width() * 0.02, r.width() * 0.02, -r.width() * 0.02, -r.width() * 0.02));

    // unit is 19 for the logo; on the box the emblem is 180 wide, so unit is 9 there.
    const qreal unit = r.width() / 20.0;
    const QPointF base(r.left() + unit * 5.5, r.top() + unit * 13.2);
    p.setPen(Qt::NoPen);
    const qreal heights[] = {3.0, 5.0, 7.5};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(QColor(255, 255, 255, 150 + 40 * i));
        // Bars stand on base and grow upward, each starting 3.2 units after the last, with alpha
        // rising 150, 190, 230 from left to right.
        const QRectF bar(base.x() + i * unit * 3.2, base.y() - heights[i] * unit, unit * 2.2, heights[i] * unit);
        p.drawRoundedRect(bar, unit * 0.3, unit * 0.3);
    }
    QPainterPath trend;
    trend.moveTo(base.x() - unit * 0.5, base.y() - unit * 4.2);
    trend.lineTo(base.x() + unit * 3.8, base.y() - unit * 6.8);
    trend.lineTo(base.x() + unit * 6.2, base.y() - unit * 5.6);
    trend.lineTo(base.x() + unit * 9.6, base.y() - unit * 9.6);
    p.setPen(QPen(QColor(0xFF, 0xC8, 0x3D), unit * 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(trend);
    // The head sits on the trend path's last point.
    const QPointF tip(base.x() + unit * 9.6, base.y() - unit * 9.6);
    QPolygonF head({tip + QPointF(unit * 0.6, -unit * 0.6), tip + QPointF(-unit * 2.2, -unit * 0.2),
                    tip + QPointF(unit * 0.2, unit * 2.2)});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xC8, 0x3D));
    p.drawPolygon(head);

    p.setPen(Qt::white);
    p.setFont(theme::Font(unit * 3.0, QFont::Bold));
    p.drawText(QRectF(r.left(), base.y() + unit * 0.6, r.width(), unit * 4.4), Qt::AlignCenter, kProductName);
}

void DrawBoxFaces(QPainter& p, const QPolygonF& front, const QPolygonF& side, const QPolygonF& top) {
    QLinearGradient frontFill(front[0], front[2]);
    frontFill.setColorAt(0, QColor(0x1A, 0x8C, 0xD8));
    frontFill.setColorAt(1, QColor(0x00, 0x4C, 0x8C));
    p.setPen(Qt::NoPen);
    p.setBrush(frontFill);
    p.drawPolygon(front);
    QLinearGradient sideFill(side[0], side[1]);
    sideFill.setColorAt(0, QColor(0x00, 0x45, 0x80));
    sideFill.setColorAt(1, QColor(0x00, 0x2F, 0x5C));
    p.setBrush(sideFill);
    p.drawPolygon(side);
    p.setBrush(QColor(0x5C, 0xB3, 0xEC));
    p.drawPolygon(top);
}

void DrawBoxFront(QPainter& p, const QRectF& face) {
    // For the 300-wide face u is 15: the emblem is a 180 square at (170, 107.5), the product line
    // starts at y 302.5 and the name at 344.5.
    const qreal u = face.width() / 20.0;
    DrawEmblem(p, QRectF(face.left() + u * 4, face.top() + u * 2.5, u * 12, u * 12));
    p.setPen(Qt::white);
    p.setFont(theme::Font(u * 1.9, QFont::Bold));
    p.drawText(QRectF(face.left(), face.top() + u * 15.5, face.width(), u * 3), Qt::AlignCenter, kProductLine);
    p.setFont(theme::Font(u * 3.2, QFont::Bold));
    p.drawText(QRectF(face.left(), face.top() + u * 18.3, face.width(), u * 4.4), Qt::AlignCenter, kProductName);
    // A band across the foot of the box carries the version.
    const QRectF band(face.left(), face.bottom() - u * 4.2, face.width(), u * 2.6);
    p.fillRect(band, QColor(0xFF, 0xC8, 0x3D));
    p.setPen(QColor(0x00, 0x3A, 0x6E));
    p.setFont(theme::Font(u * 1.5, QFont::Bold));
    p.drawText(band, Qt::AlignCenter, kVersionLine);
}

}  // namespace

QPixmap BoxPicture() {
    QImage image = Canvas(542);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QRadialGradient shadow(QPointF(271, 505), 230);
    shadow.setColorAt(0, QColor(0, 0, 0, 70));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(271, 505), 230, 26);

    // The front spans x 110 to 410 and y 70 to 500; side and top are pushed 70 right and 40 up,
    // reaching x 480 and y 30 inside the 542 canvas.
    const QRectF face(110, 70, 300, 430);
    const qreal depth = 70, rise = 40;
    const QPolygonF front({face.topLeft(), face.topRight(), face.bottomRight(), face.bottomLeft()});
    const QPolygonF side({face.topRight(), face.topRight() + QPointF(depth, -rise),
                          face.bottomRight() + QPointF(depth, -rise), face.bottomRight()});
    const QPolygonF top({face.topLeft(), face.topLeft() + QPointF(depth, -rise),
                         face.topRight() + QPointF(depth, -rise), face.topRight()});
    DrawBoxFaces(p, front, side, top);
    // Drawn after the faces so the emblem and texts lie over the front fill.
    DrawBoxFront(p, face);
    return QPixmap::fromImage(image);
}

QPixmap Logo() {
    QImage image = Canvas(400);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawEmblem(p, QRectF(10, 10, 380, 380));
    return QPixmap::fromImage(image);
}

QPixmap CloseIcon() {
    QImage image = Canvas(48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(2, 2, 44, 44), 8, 8);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(33, 33));
    p.drawLine(QPointF(33, 15), QPointF(15, 33));
    return QPixmap::fromImage(image);
}

}  // namespace keplo::app::art
