#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace keplo::archive {

/// A bounded hand-over of filled buffers from one producer thread to one consumer thread. The buffers are
/// allocated once and circulate; the producer blocks when all are full, the consumer when none is.
class TZAChunkQueue {
  public:
    struct Slot {
        std::vector<uint8_t> data;
        std::size_t size = 0;
        uint32_t headCrc = 0;  ///< CRC-32 of the first headLength bytes, when the producer keeps it
        std::size_t headLength = 0;
    };

    TZAChunkQueue(std::size_t slots, std::size_t slotSize);

    // Producer side.
    /// An empty slot, or nullptr once the consumer has closed the queue.
    Slot* AcquireFree();
    void PushFull(Slot* slot);
    /// No more slots will come; `error` (if any) is rethrown to the consumer after the last slot.
    void Finish(std::exception_ptr error = nullptr);

    // Consumer side.
    /// The next filled slot, or nullptr at the end (after rethrowing the producer's error, if any).
    Slot* PopFull();
    void Release(Slot* slot);
    /// The consumer stops early: the producer's next AcquireFree returns nullptr.
    void Close();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    std::deque<Slot*> free_, full_;
    bool finished_ = false;
    bool closed_ = false;
    std::exception_ptr error_;
};

}  // namespace keplo::archive
