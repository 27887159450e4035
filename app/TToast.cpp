#include "app/TToast.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <functional>

#include "app/Theme.h"

namespace keplo::app {
namespace {

// The bar: a rounded rectangle with the message centred on one line, clipped to the bar.
class ToastBar final : public QWidget {
  public:
    ToastBar(QWidget* parent, const TToast& t, qreal radius)
        : QWidget(parent), text_(t.ToastMessage), font_(theme::Font(t.FontSize)), radius_(radius) {
        fill_ = theme::Argb(t.BackColor);
        color_ = theme::Argb(t.FontColor);
        setObjectName(QStringLiteral("ToastBar"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill_);
        p.drawRoundedRect(QRectF(rect()), radius_, radius_);
        p.setClipRect(rect());
        p.setFont(font_);
        p.setPen(color_);
        p.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text_);
    }

  private:
    QString text_;
    QFont font_;
    QColor fill_, color_;
    qreal radius_;
};

// The layer over the window's whole client area; it follows the window's size.
class ToastLayer final : public QWidget {
  public:
    explicit ToastLayer(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("ToastLayer"));
        setGeometry(window->rect());
        window->installEventFilter(this);
    }
    std::function<void()> relayout;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            if (relayout)
                relayout();
        }
        return false;
    }
    // Only reached when the layer blocks input: swallow the click instead of passing it to the window.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

QRect BarGeometry(TToastAlign align, QSize window, int barHeight) {
    const int width = qMax(0, window.width() - 2 * TToast::kMargin);
    int top = 0;
    switch (align) {
        case TToastAlign::Center:
            top = (window.height() - barHeight) / 2;
            break;
        case TToastAlign::Leading:
            top = TToast::kMargin;
            break;
        case TToastAlign::Trailing:
            top = window.height() - TToast::kMargin - barHeight;
            break;
    }
    return QRect(TToast::kMargin, top, width, barHeight);
}

// Opacity `ms` after the call: a linear fade-in over the first kFadeMs, a linear fade-out over the kFadeMs
// that start `stayMs` after the call. Both run from the call on, so with a stay shorter than the fade-in
// the lower of the two wins.
qreal OpacityAt(int ms, int stayMs) {
    const qreal in = qreal(ms) / TToast::kFadeMs;
    const qreal out = 1.0 - qreal(ms - stayMs) / TToast::kFadeMs;
    return qBound<qreal>(0.0, qMin(qMin(in, out), 1.0), 1.0);
}

}  // namespace

TToast::TToast(QObject* owner) : QObject(owner) {}

TToast::~TToast() {
    delete layer_;
}

QWidget* TToast::Bar() const {
    return layer_ ? layer_->findChild<QWidget*>(QStringLiteral("ToastBar")) : nullptr;
}

void TToast::Show(QWidget* window) {
    delete layer_;  // a showing toast vanishes at once, without fading

    auto* layer = new ToastLayer(window);
    layer->setAttribute(Qt::WA_TransparentForMouseEvents, !IsBlock);
    const QRectF measured =
        QFontMetricsF(theme::Font(FontSize)).boundingRect(QRectF(0, 0, 10000, 10000), Qt::TextSingleLine, ToastMessage);
    const int barHeight = qRound(kHeightPerTextLine * measured.height());
    auto* bar = new ToastBar(layer, *this, kRadiusPerHeight * barHeight);
    bar->setAttribute(Qt::WA_TransparentForMouseEvents, !IsBlock);
    const TToastAlign align = Align;
    layer->relayout = [bar, layer, align, barHeight] {
        bar->setGeometry(BarGeometry(align, layer->size(), barHeight));
    };
    layer->relayout();

    auto* effect = new QGraphicsOpacityEffect(layer);
    effect->setOpacity(0);
    layer->setGraphicsEffect(effect);
    // One clock drives both fades: two animations on the same property would stop each other.
    const int stayMs = qMax(0, qRound(Delay * 1000.0f));
    auto* timeline = new QVariantAnimation(layer);
    timeline->setDuration(stayMs + kFadeMs);
    timeline->setStartValue(0);
    timeline->setEndValue(stayMs + kFadeMs);
    connect(timeline, &QVariantAnimation::valueChanged, effect,
            [effect, stayMs](const QVariant& ms) { effect->setOpacity(OpacityAt(ms.toInt(), stayMs)); });
    connect(timeline, &QAbstractAnimation::finished, this, &TToast::Finish);

    layer_ = layer;
    timeline_ = timeline;
    layer->raise();
    layer->show();
    timeline->start();
}

void TToast::Close() {
    if (!layer_)
        return;
    timeline_->disconnect(this);
    delete layer_;
}

void TToast::Finish() {
    // Called by the layer's own animation: hide it now, free it once the animation has unwound.
    QWidget* layer = layer_;
    layer_ = nullptr;
    if (!layer)
        return;
    layer->hide();
    layer->deleteLater();
}

}  // namespace keplo::app
