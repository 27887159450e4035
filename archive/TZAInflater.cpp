#include "archive/TZAInflater.h"

#include <zlib.h>

#include <new>

#include "platform/Error.h"

namespace keplo::archive {

TZAInflater::TZAInflater(InputProvider next) : next_(std::move(next)), z_(new z_stream{}) {
    if (inflateInit2(z_, -MAX_WBITS) != Z_OK) {
        delete z_;
        throw TZAEntryDataError{};
    }
}

TZAInflater::~TZAInflater() {
    inflateEnd(z_);
    delete z_;
}

std::size_t TZAInflater::Next(uint8_t* out, std::size_t cap) {
    if (ended_)
        return 0;
    z_->next_out = out;
    z_->avail_out = static_cast<uInt>(cap);
    while (z_->avail_out > 0) {
        if (z_->avail_in == 0 && !inputDone_) {
            const auto in = next_();
            inputDone_ = in.empty();
            z_->next_in = const_cast<Bytef*>(in.data());
            z_->avail_in = static_cast<uInt>(in.size());
        }
        const int rc = inflate(z_, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            ended_ = true;
            break;
        }
        if (rc == Z_BUF_ERROR && inputDone_ && z_->avail_in == 0) {
            ended_ = true;  // no more input: the entry ends here
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            throw TZAEntryDataError{};
    }
    return cap - z_->avail_out;
}

}  // namespace keplo::archive
