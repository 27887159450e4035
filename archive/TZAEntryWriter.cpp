/*
 * Passes decoded bytes to the sink while counting them against the declared size. When a chunk
 * would pass that size, Write stores only the part that fits, updates the CRC and then throws. For
 * example, declared 100, produced 90 and n = 25 write 10 bytes and throw. Store repeats partial
 * sink writes for as long as the disk-full hook agrees.
 */
#include "archive/TZAEntryWriter.h"

#include <algorithm>

#include "archive/Crc32.h"
#include "archive/TZAInflater.h"

namespace keplo::archive {

TZAEntryWriter::TZAEntryWriter(TZAOutputSink& sink, uint64_t declaredSize, bool computeCrc, Hooks hooks)
    : sink_(sink), declared_(declaredSize), computeCrc_(computeCrc), hooks_(std::move(hooks)) {}

bool TZAEntryWriter::Write(const uint8_t* data, std::size_t n) {
    // produced_ never exceeds declared_, so this subtraction cannot wrap.
    const bool overflow = n > declared_ - produced_;
    if (overflow)
        n = static_cast<std::size_t>(declared_ - produced_);
    if (computeCrc_)
        crc_ = Crc32Update(crc_, data, n);
    if (n > 0 && !Store(data, n))
        return false;
    produced_ += n;
    if (overflow)
        throw TZAEntryDataError{};
    return !hooks_.progress || hooks_.progress(produced_);
}

bool TZAEntryWriter::Store(const uint8_t* data, std::size_t n) {
    while (n > 0) {
        const std::size_t stored = sink_.Write(data, n);
        data += stored, n -= stored;
        if (n > 0 && !hooks_.diskFull())
            return false;
    }
    return true;
}

}  // namespace keplo::archive
