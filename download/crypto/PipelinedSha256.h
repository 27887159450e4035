#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "download/crypto/Sha256.h"

namespace keplo::download {

/// A SHA-256 whose hashing runs on a helper thread while the caller goes on receiving and writing:
/// the bytes given are copied into a few fixed blocks, which the helper hashes in order. A download
/// then costs no more time than the slower of the two, instead of their sum. The helper exists from
/// the first full block until Final(); memory stays at kBlocks blocks, enough to ride out the helper being
/// scheduled away for a few milliseconds. Used from one thread.
class PipelinedSha256 {
  public:
    static constexpr std::size_t kBlockSize = std::size_t{256} << 10;
    static constexpr std::size_t kBlocks = 16;

    PipelinedSha256();
    ~PipelinedSha256();
    PipelinedSha256(const PipelinedSha256&) = delete;
    PipelinedSha256& operator=(const PipelinedSha256&) = delete;

    void Update(const void* data, std::size_t n);
    /// The digest of everything given so far, once the helper has caught up; starts afresh afterwards.
    /// Rethrows a failure of the helper's hashing.
    Sha256::Digest Final();

  private:
    struct Block {
        std::vector<char> bytes;
        std::size_t used = 0;
    };

    void Submit();
    void Drain();
    void Run();

    Sha256 hash_;  // touched by the helper only, and by Final() once the helper is gone
    Block current_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> full_;
    std::vector<Block> free_;
    bool closing_ = false;
    std::exception_ptr failure_;
    std::thread helper_;
};

}  // namespace keplo::download
