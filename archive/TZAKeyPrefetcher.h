#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive/TZAInputStream.h"

namespace keplo::archive {

/// Derives the keys of the AES entries of an extraction run on a helper thread, a few entries ahead of the
/// extracting thread. Every entry has its own salt, so each costs a full PBKDF2; doing it ahead takes that
/// work off the extracting thread. The work is speculative and has no side effects: an entry the extracting
/// thread reaches first, or a password that changed meanwhile, is simply derived again by the caller.
class TZAKeyPrefetcher {
  public:
    struct Job {
        int item = 0;              ///< entry index
        uint64_t localHeader = 0;  ///< offset of the entry's local header
        std::size_t keyBytes = 0;  ///< K: 16, 24 or 32
    };
    static constexpr std::size_t kLookAhead = 64;

    /// Jobs in ascending entry order.
    TZAKeyPrefetcher(const TZAInputStream& stream, std::vector<Job> jobs, std::string password);
    ~TZAKeyPrefetcher();
    TZAKeyPrefetcher(const TZAKeyPrefetcher&) = delete;
    TZAKeyPrefetcher& operator=(const TZAKeyPrefetcher&) = delete;

    /// The 2K+2 key bytes of `item` for this salt and password when they were derived ahead (waits while they
    /// are being derived); nothing otherwise, and the entry is then left to the caller.
    std::optional<std::vector<uint8_t>> Take(int item, const std::vector<uint8_t>& salt, const std::string& password);

  private:
    enum class State { Waiting, Working, Done, Taken };
    struct Slot {
        Job job;
        State state = State::Waiting;
        std::vector<uint8_t> salt, keys;
    };

    void Run();
    void Derive(Slot& slot, std::vector<uint8_t>& salt, std::vector<uint8_t>& keys) const;

    const TZAInputStream& stream_;
    const std::string password_;
    std::vector<Slot> slots_;
    std::size_t taken_ = 0;  // slots up to here were reached by the extracting thread
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};

}  // namespace keplo::archive
