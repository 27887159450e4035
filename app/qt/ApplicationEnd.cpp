#include "app/qt/ApplicationEnd.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include "app/qt/NestedLoopScope.h"

namespace keplo::app {
namespace {
// How often a pending end looks again whether the nested wait it landed in has returned.
constexpr int kRetryMs = 20;
}  // namespace

ApplicationEnd::ApplicationEnd(QuitFunction quit, QObject* parent) : QObject(parent), quit_(std::move(quit)) {
    if (!quit_)
        quit_ = [](int code) { QCoreApplication::exit(code); };
}

void ApplicationEnd::Request() {
    if (requested_)
        return;
    requested_ = true;
    // Queued, so that the handler that asked finishes before anything ends.
    QTimer::singleShot(0, this, &ApplicationEnd::TryQuit);
}

void ApplicationEnd::TryQuit() {
    if (done_)
        return;
    // loopLevel counts exec() loops (1 = the main loop); NestedLoopScope counts processEvents passes.
    const bool nested = NestedLoopScope::Depth() > 0 || QThread::currentThread()->loopLevel() > 1;
    if (nested) {
        QTimer::singleShot(kRetryMs, this, &ApplicationEnd::TryQuit);
        return;
    }
    done_ = true;
    quit_(0);
}

}  // namespace keplo::app
