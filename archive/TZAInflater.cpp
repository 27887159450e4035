// The inflater on zlib.
#include <zlib.h>

#include "archive/TZAInflater.h"

namespace keplo::archive {

// The zlib stream state; its destructor calls inflateEnd on it.
struct TZAInflater::State {
    z_stream z{};
    ~State() { inflateEnd(&z); }
};

TZAInflater::TZAInflater(InputProvider next) : next_(std::move(next)), state_(std::make_unique<State>()) {
    // Negative window bits select raw Deflate with a 32 KiB window and no zlib header.
    if (inflateInit2(&state_->z, -MAX_WBITS) != Z_OK)
        throw TZAEntryDataError{};
}

TZAInflater::~TZAInflater() = default;

std::string_view TZAInflater::Implementation() {
    return "zlib";
}

std::size_t TZAInflater::Next(uint8_t* out, std::size_t cap) {
    if (ended_)
        return 0;
    z_stream& z = state_->z;
    z.next_out = out;
    z.avail_out = static_cast<uInt>(cap);
    while (z.avail_out > 0) {
        // Input is refilled only after zlib has consumed all of it; an empty piece marks the input
        // as finished.
        if (z.avail_in == 0 && !inputDone_) {
            const auto in = next_();
            inputDone_ = in.empty();
            z.next_in = const_cast<Bytef*>(in.data());
            z.avail_in = static_cast<uInt>(in.size());
        }
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            ended_ = true;
            break;
        }
        // A buffer error after the input has run out means a truncated stream, which is treated as
        // the end and left to the size check.
        if (rc == Z_BUF_ERROR && inputDone_ && z.avail_in == 0) {
            ended_ = true;  // no more input: the entry ends here
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            throw TZAEntryDataError{};
    }
    return cap - z.avail_out;
}

}  // namespace keplo::archive
