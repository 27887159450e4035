#pragma once

#include <atomic>
#include <functional>
#include <memory>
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
/// failures and always set bCompleted. The worker is joined before returning, so nothing it touches (the
/// dispatcher included) is used after the caller's scope ends; only an exception out of the message loop
/// leaves it detached, since joining then could wait on a worker that waits for the UI thread.
template <class Record>
void RunWorkerAndWait(const std::shared_ptr<Record>& record, std::function<void(Record&)> body) {
    UiDispatcher& ui = Ui();
    std::thread worker([record, body = std::move(body), &ui] {
        body(*record);
        ui.Wake();
    });
    try {
        while (!record->bCompleted.load(std::memory_order_acquire))
            ui.ProcessMessages(50);
    } catch (...) {
        worker.detach();
        throw;
    }
    worker.join();
}

}  // namespace keplo::platform
