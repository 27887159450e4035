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
/// failures and always set bCompleted; the thread releases its share of the record when the body returns.
template <class Record>
void RunWorkerAndWait(const std::shared_ptr<Record>& record, std::function<void(Record&)> body) {
    std::thread([record, body = std::move(body)] {
        body(*record);
        Ui().Wake();
    }).detach();
    while (!record->bCompleted.load(std::memory_order_acquire))
        Ui().ProcessMessages(50);
}

}  // namespace keplo::platform
