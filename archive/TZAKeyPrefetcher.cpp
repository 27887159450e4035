/*
 * Runs one helper thread that walks the jobs in order and derives each AES entry's salt and key
 * bytes, staying within kLookAhead slots of the furthest slot Take has reached. Slot states and
 * taken_ are shared under mutex_, and every change is signalled on changed_. Take claims a slot by
 * marking it Taken, waits while it is being derived and hands its keys over once.
 */
#include "archive/TZAKeyPrefetcher.h"

#include <algorithm>

#include "archive/TAESCryptoTransform.h"
#include "archive/TPBKDF2.h"
#include "archive/ZipRecords.h"

namespace keplo::archive {

TZAKeyPrefetcher::TZAKeyPrefetcher(const TZAInputStream& stream, std::vector<Job> jobs, std::string password)
    : stream_(stream), password_(std::move(password)) {
    slots_.reserve(jobs.size());
    for (const Job& j : jobs)
        slots_.push_back({j, State::Waiting, {}, {}});
    // Started last, once slots_ is filled, because Run reads slots_ without the lock and the
    // vector never changes size afterwards.
    thread_ = std::thread([this] { Run(); });
}

TZAKeyPrefetcher::~TZAKeyPrefetcher() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    // Run looks at stop_ only while waiting, so a derivation already under way finishes before
    // join returns.
    thread_.join();
}

void TZAKeyPrefetcher::Derive(Slot& slot, std::vector<uint8_t>& salt, std::vector<uint8_t>& keys) const {
    uint8_t raw[TZAZipLocalHeader::kSize];
    // A short read here or at the salt leaves keys empty, and Take then returns nothing for the
    // entry.
    if (stream_.ReadAt(slot.job.localHeader, raw, sizeof raw) != sizeof raw)
        return;
    const TZAZipLocalHeader lh = ParseLocalHeader(raw);
    // The salt follows the 30-byte local header, its name and its extra field, and is K/2 long:
    // for K = 32 it is 16 bytes.
    const uint64_t saltAt = slot.job.localHeader + sizeof raw + lh.nameLength + lh.extraLength;
    salt.resize(slot.job.keyBytes / 2);
    if (stream_.ReadAt(saltAt, salt.data(), salt.size()) != salt.size())
        return;
    keys = TPBKDF2(password_, TAESCryptoTransform::Iterations(), salt)
               .GetKeyBytes(2 * slot.job.keyBytes + TAESCryptoTransform::kVerifierSize);
}

void TZAKeyPrefetcher::Run() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        {
            std::unique_lock lock(mutex_);
            // Slot i may start only while i < taken_ + kLookAhead: with taken_ at 10, slots up to
            // index 73 may be derived.
            changed_.wait(lock, [&] { return stop_ || i < taken_ + kLookAhead; });
            if (stop_)
                return;
            // Take claimed this slot before Run reached it.
            if (slot.state != State::Waiting)
                continue;
            slot.state = State::Working;
        }
        std::vector<uint8_t> salt, keys;
        try {
            Derive(slot, salt, keys);
        } catch (...) {
            keys.clear();  // the extracting thread meets the same problem and reports it
        }
        {
            std::lock_guard lock(mutex_);
            slot.salt = std::move(salt);
            slot.keys = std::move(keys);
            slot.state = State::Done;
        }
        changed_.notify_all();
    }
}

std::optional<std::vector<uint8_t>> TZAKeyPrefetcher::Take(int item, const std::vector<uint8_t>& salt,
                                                           const std::string& password) {
    const auto it =
        std::lower_bound(slots_.begin(), slots_.end(), item, [](const Slot& s, int v) { return s.job.item < v; });
    if (it == slots_.end() || it->job.item != item)
        return std::nullopt;
    std::unique_lock lock(mutex_);
    // taken_ only grows, and raising it lets Run move further ahead.
    taken_ = std::max(taken_, static_cast<std::size_t>(it - slots_.begin()) + 1);
    changed_.notify_all();
    // An unstarted slot is claimed, so Run skips it and the caller derives it.
    if (it->state == State::Waiting)
        it->state = State::Taken;
    changed_.wait(lock, [&] { return it->state != State::Working; });
    // Keys from a failed read, or derived for another salt or password, are refused and left in
    // the slot; on success the slot becomes Taken and its keys are moved out.
    if (it->state != State::Done || it->keys.empty() || it->salt != salt || password != password_)
        return std::nullopt;
    it->state = State::Taken;
    return std::move(it->keys);
}

}  // namespace keplo::archive
