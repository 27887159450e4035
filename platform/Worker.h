#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/MessagePump.h"

namespace keplo::platform {

/// The two flags every worker record carries: bCompleted (the worker is done, success or not) and
/// b (all of its steps succeeded). Written only by the worker, read by the UI thread.
struct WorkerFlags {
    std::atomic<bool> bCompleted{false};
    std::atomic<bool> b{false};
};

/// Runs `body` on a new thread that shares `record` with the caller, then processes window messages
/// on the calling (UI) thread until the worker has set record->bCompleted. The body must catch its own
/// failures and always set bCompleted. The worker is joined before returning. Only an exception out of the
/// message loop leaves it detached, since joining then could wait on a worker that waits for the UI thread;
/// the worker then runs on alone, so whatever it reaches must be owned by the record (hosts are held
/// through shared pointers), and it no longer wakes the dispatcher, which belongs to the caller's side.
template <class Record>
void RunWorkerAndWait(const std::shared_ptr<Record>& record, std::function<void(Record&)> body) {
    struct WakeTarget {
        std::mutex mutex;
        UiDispatcher* ui;
    };
    auto target = std::make_shared<WakeTarget>();
    target->ui = &Ui();
    std::thread worker([record, body = std::move(body), target] {
        body(*record);
        std::lock_guard lock(target->mutex);
        if (target->ui)
            target->ui->Wake();
    });
    try {
        while (!record->bCompleted.load(std::memory_order_acquire))
            target->ui->ProcessMessages(50);
    } catch (...) {
        {
            std::lock_guard lock(target->mutex);
            target->ui = nullptr;
        }
        worker.detach();
        throw;
    }
    worker.join();
}

}  // namespace keplo::platform
