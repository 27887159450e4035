/*
 * Moves a call onto the GUI thread and waits for it to finish, carrying any exception it throws
 * back to the calling thread.
 */
#include "app/GuiThread.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>

namespace keplo::app {

void RunOnGuiThread(const std::function<void()>& fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    // The exception is captured by reference inside the queued lambda and rethrown here, after the
    // blocking call has returned.
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        app,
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

}  // namespace keplo::app
