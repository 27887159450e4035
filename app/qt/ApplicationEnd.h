#pragma once

#include <QObject>
#include <functional>

namespace keplo::app {

/// The orderly end of the application. A request (close image, cancel, close button, window closed) is
/// recorded at once but takes effect only when control is back in the main loop: a handler that waits
/// while pumping messages (installation, discovery, a modal box) runs to its end first.
///
/// Ending the main loop early would be wrong: QCoreApplication::exit ends every event loop of the thread,
/// nested ones included, so the quit is issued only from the outermost level.
class ApplicationEnd : public QObject {
    Q_OBJECT
  public:
    using QuitFunction = std::function<void(int exitCode)>;

    /// `quit` ends the main loop; the default is QCoreApplication::exit.
    explicit ApplicationEnd(QuitFunction quit = {}, QObject* parent = nullptr);

    /// Records the request; repeated requests are one.
    void Request();
    /// An end was requested (it may not have taken effect yet).
    bool Requested() const { return requested_; }
    /// The main loop has been told to end.
    bool Done() const { return done_; }

  private:
    void TryQuit();

    QuitFunction quit_;
    bool requested_ = false;
    bool done_ = false;
};

}  // namespace keplo::app
