/*
 * Slots are created once in the constructor and then move between the free and full deques under
 * one mutex. Every change notifies the single condition variable that both sides wait on. The
 * producer takes a free slot, fills it, pushes it, and calls Finish at the end. The consumer pops
 * each slot, releases it back, or closes early. Reset returns every slot to the free list and
 * clears both flags and the error.
 */
#include "archive/TZAChunkQueue.h"

namespace keplo::archive {

// slots_ is sized here and never resized afterwards, so the Slot pointers held in the deques stay
// valid.
TZAChunkQueue::TZAChunkQueue(std::size_t slots, std::size_t slotSize) : slots_(slots) {
    for (Slot& s : slots_) {
        s.data.resize(slotSize);
        free_.push_back(&s);
    }
}

void TZAChunkQueue::Reset() {
    std::lock_guard lock(mutex_);
    free_.clear();
    full_.clear();
    for (Slot& s : slots_)
        free_.push_back(&s);
    finished_ = closed_ = false;
    error_ = nullptr;
}

TZAChunkQueue::Slot* TZAChunkQueue::AcquireFree() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || !free_.empty(); });
    if (closed_)
        return nullptr;
    Slot* s = free_.front();
    free_.pop_front();
    return s;
}

void TZAChunkQueue::PushFull(Slot* slot) {
    {
        std::lock_guard lock(mutex_);
        full_.push_back(slot);
    }
    changed_.notify_all();
}

void TZAChunkQueue::Finish(std::exception_ptr error) {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        error_ = std::move(error);
    }
    changed_.notify_all();
}

TZAChunkQueue::Slot* TZAChunkQueue::PopFull() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return finished_ || !full_.empty(); });
    // Filled slots drain before the end is reported, so a producer error only surfaces after every
    // pushed slot was consumed.
    if (!full_.empty()) {
        Slot* s = full_.front();
        full_.pop_front();
        return s;
    }
    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
    return nullptr;
}

void TZAChunkQueue::Release(Slot* slot) {
    {
        std::lock_guard lock(mutex_);
        free_.push_back(slot);
    }
    changed_.notify_all();
}

void TZAChunkQueue::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

}  // namespace keplo::archive
