#pragma once

#include <QObject>
#include <QPointer>
#include <QRgb>
#include <QString>

#include <QAbstractAnimation>
#include <QWidget>

namespace keplo::app {

/// Where the toast's bar sits in the window: vertically centred, at the top, or at the bottom.
enum class TToastAlign { Center, Leading, Trailing };

/// A short message drawn over the current page: it fades in over 0.2 s, stays `Delay` seconds after the
/// call, then fades out over 0.2 s and removes itself. A new toast replaces a showing one at once.
/// The timing runs on the toolkit's animation clock, so it continues while a handler pumps messages.
class TToast : public QObject {
    Q_OBJECT
  public:
    static constexpr int kFadeMs = 200;
    static constexpr int kMargin = 24;                // bar to window sides, and to the top or bottom edge
    static constexpr qreal kHeightPerTextLine = 1.8;  // bar height per measured text height
    static constexpr qreal kRadiusPerHeight = 0.15;   // corner radius per bar height

    explicit TToast(QObject* owner = nullptr);
    ~TToast() override;

    TToastAlign Align = TToastAlign::Trailing;
    float FontSize = 16;
    QRgb FontColor = 0xFFFFFFFF;
    QRgb BackColor = 0xFF808080;
    QString ToastMessage = QStringLiteral("Toast");
    float Delay = 2;       ///< seconds from the call until the fade-out starts
    bool IsBlock = false;  ///< the toast layer takes mouse input (false: clicks reach what lies beneath)

    /// A toast is on screen.
    bool IsShowing() const { return layer_ != nullptr; }

    /// Shows ToastMessage over `window`, replacing a toast that is showing.
    void Show(QWidget* window);
    /// Ends a showing toast at once; nothing happens when none shows.
    void Close();

    /// The layer covering the window while a toast shows (null otherwise), and the animation that drives
    /// it; tests step through the timeline with setCurrentTime.
    QWidget* Layer() const { return layer_; }
    QAbstractAnimation* Timeline() const { return timeline_; }
    /// The bar of the showing toast.
    QWidget* Bar() const;

  private:
    void Finish();

    QPointer<QWidget> layer_;
    QPointer<QAbstractAnimation> timeline_;
};

}  // namespace keplo::app
