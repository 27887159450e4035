/*
 * Hashes a byte stream on a helper thread, so the caller can fill one block while earlier ones are
 * hashed. Update copies into current_, and Submit queues each full block in full_. Submit starts
 * the helper on first use and waits for a free block. Run hashes blocks in order and returns them
 * to free_. Final drains the helper, hashes the partial block and rethrows any hashing error.
 */
#include "download/crypto/PipelinedSha256.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace keplo::download {

PipelinedSha256::PipelinedSha256() {
    for (std::size_t i = 0; i < kBlocks; ++i)
        free_.push_back(Block{std::vector<char>(kBlockSize), 0});
    // current_ comes from the pool up front, leaving kBlocks - 1 blocks to trade with the helper.
    current_ = std::move(free_.back());
    free_.pop_back();
}

PipelinedSha256::~PipelinedSha256() {
    Drain();
}

void PipelinedSha256::Update(const void* data, std::size_t n) {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        const std::size_t take = std::min(n, current_.bytes.size() - current_.used);
        std::memcpy(current_.bytes.data() + current_.used, p, take);
        current_.used += take;
        p += take;
        n -= take;
        if (current_.used == current_.bytes.size())
            Submit();
    }
}

// Hands the current block to the helper and takes a free one, waiting while the helper is behind.
void PipelinedSha256::Submit() {
    std::unique_lock lock(mutex_);
    // failure_ is not cleared here, so Final reports the same error again.
    if (failure_)
        std::rethrow_exception(failure_);
    // After Drain has joined the helper, the next full block starts a fresh one with closing_
    // reset.
    if (!helper_.joinable()) {
        closing_ = false;
        helper_ = std::thread([this] { Run(); });
    }
    full_.push_back(std::move(current_));
    changed_.notify_all();
    // This blocks until the helper returns a hashed block, which bounds how far the caller runs
    // ahead.
    changed_.wait(lock, [this] { return !free_.empty(); });
    current_ = std::move(free_.back());
    free_.pop_back();
    current_.used = 0;
}

// Lets the helper hash what it was given, then ends it.
void PipelinedSha256::Drain() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        changed_.notify_all();
    }
    if (helper_.joinable())
        helper_.join();
}

void PipelinedSha256::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !full_.empty() || closing_; });
        // The helper returns only when closing_ is set and every queued block is done, so Drain
        // loses no data.
        if (full_.empty())
            return;
        Block block = std::move(full_.front());
        full_.pop_front();
        // After a failure, blocks are still recycled but not hashed, so Submit never waits
        // forever.
        const bool failed = failure_ != nullptr;
        lock.unlock();
        std::exception_ptr error;
        try {
            if (!failed)
                hash_.Update(block.bytes.data(), block.used);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error)
            failure_ = error;
        free_.push_back(std::move(block));
        changed_.notify_all();
    }
}

Sha256::Digest PipelinedSha256::Final() {
    Drain();
    // failure_ is cleared and hash_ is still finalized before the error is rethrown, leaving the
    // object reusable.
    std::exception_ptr failure = std::exchange(failure_, nullptr);
    if (!failure)
        hash_.Update(current_.bytes.data(), current_.used);
    current_.used = 0;
    const Sha256::Digest digest = hash_.Final();
    if (failure)
        std::rethrow_exception(failure);
    return digest;
}

}  // namespace keplo::download
