/*
 * Lets the core's blocking waits run Qt events on the UI thread, with an atomic flag so a Wake
 * from any thread cuts a wait short.
 */
#include "app/qt/QtUiDispatcher.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include "app/qt/ApplicationEnd.h"
#include "app/qt/GuiThread.h"
#include "app/qt/NestedLoopScope.h"

namespace keplo::app {

QtUiDispatcher::QtUiDispatcher(const ApplicationEnd* end, QObject* parent) : QObject(parent), end_(end) {}

void QtUiDispatcher::ProcessMessages(int maxWaitMs) {
    NestedLoopScope nested;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // A Wake that arrived before or during the first pass skips the blocking pass; the flag is
    // cleared either way, so it does not carry over to the next call.
    if (maxWaitMs <= 0 || woken_.exchange(false))
        return;
    // The timer's expiry is itself an event, which bounds the blocking pass below.
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.start(maxWaitMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    woken_.store(false);
}

void QtUiDispatcher::InvokeBlocking(const std::function<void()>& fn) {
    InvokeBlockingOn(this, fn);
}

void QtUiDispatcher::Wake() {
    woken_.store(true);
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(thread()))
        d->wakeUp();
}

bool QtUiDispatcher::Terminating() {
    return end_ && end_->Requested();
}

}  // namespace keplo::app
