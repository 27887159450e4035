/*
 * Runs a function on an object's thread and waits for it, carrying any exception back to the
 * caller.
 */
#include "app/qt/GuiThread.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>

namespace keplo::app {

void InvokeBlockingOn(QObject* context, const std::function<void()>& fn) {
    // A blocking queued call into the caller's own thread would never return, so that case runs
    // inline.
    if (QThread::currentThread() == context->thread()) {
        fn();
        return;
    }
    // Set by the lambda on the target thread; the blocking call returns only after that lambda has
    // run.
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        context,
        [&] {
            try {
                fn();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

void RunOnGuiThread(const std::function<void()>& fn) {
    if (QCoreApplication* app = QCoreApplication::instance())
        InvokeBlockingOn(app, fn);
    else
        fn();
}

}  // namespace keplo::app
