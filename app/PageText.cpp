/*
 * Draws label text line by line with QTextLayout, setting each line at a fixed pitch from
 * theme::LineHeight rather than at the font's own height. Layout splits the text at newlines, lays
 * each paragraph out at the label's width and counts the lines. LineCount and paintEvent both call
 * it afresh, so they follow the current text, font and width.
 */
#include "app/PageText.h"

#include <QPainter>
#include <QTextLayout>
#include <memory>
#include <vector>

#include "app/Theme.h"

namespace keplo::app {

struct PageText::Laid {
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    int lines = 0;
};

PageText::PageText(QWidget* parent) : QLabel(parent) {}

PageText::Laid PageText::Layout() const {
    Laid laid;
    const qreal pitch = theme::LineHeight(font());
    // Only the horizontal alignment goes into the option; paintEvent applies the vertical
    // alignment from the total line count.
    QTextOption option(alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute));
    option.setTextDirection(layoutDirection());
    option.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    qreal y = 0;
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font());
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width());
            // Centre the font's own line box in the pitch, so the glyphs sit in the middle of their line.
            line.setPosition(QPointF(0, y + (pitch - line.height()) / 2));
            y += pitch;
            ++laid.lines;
        }
        layout->endLayout();
        laid.paragraphs.push_back(std::move(layout));
    }
    return laid;
}

int PageText::LineCount() const {
    return text().isEmpty() ? 0 : Layout().lines;
}

void PageText::paintEvent(QPaintEvent*) {
    if (text().isEmpty())
        return;
    const Laid laid = Layout();
    const qreal total = laid.lines * theme::LineHeight(font());
    qreal top = 0;
    // For example, three lines at a 24-pixel pitch in a 100-pixel label give a total of 72, so top
    // is 14 when centred and 28 at the bottom.
    if (alignment() & Qt::AlignVCenter)
        top = (height() - total) / 2;
    else if (alignment() & Qt::AlignBottom)
        top = height() - total;
    QPainter p(this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    for (const auto& layout : laid.paragraphs)
        layout->draw(&p, QPointF(0, top));
}

}  // namespace keplo::app
