// The inflater on ISA-L's igzip: the same raw Deflate, decoded about twice as fast as zlib does.
#include <isa-l/igzip_lib.h>

#include "archive/TZAInflater.h"

namespace keplo::archive {

struct TZAInflater::State {
    inflate_state s{};
};

TZAInflater::TZAInflater(InputProvider next) : next_(std::move(next)), state_(std::make_unique<State>()) {
    isal_inflate_init(&state_->s);
    state_->s.crc_flag = ISAL_DEFLATE;  // raw Deflate, no wrapper, no checksum
    state_->s.hist_bits = 15;
}

TZAInflater::~TZAInflater() = default;

std::string_view TZAInflater::Implementation() {
    return "ISA-L";
}

std::size_t TZAInflater::Next(uint8_t* out, std::size_t cap) {
    if (ended_)
        return 0;
    inflate_state& s = state_->s;
    s.next_out = out;
    s.avail_out = static_cast<uint32_t>(cap);
    while (s.avail_out > 0) {
        if (s.avail_in == 0 && !inputDone_) {
            const auto in = next_();
            inputDone_ = in.empty();
            s.next_in = const_cast<uint8_t*>(in.data());
            s.avail_in = static_cast<uint32_t>(in.size());
        }
        const uint32_t before = s.avail_out;
        if (isal_inflate(&s) < 0)
            throw TZAEntryDataError{};
        if (s.block_state == ISAL_BLOCK_FINISH) {
            ended_ = true;
            break;
        }
        // No input left and nothing more came out: the entry ends here.
        if (inputDone_ && s.avail_in == 0 && s.avail_out == before) {
            ended_ = true;
            break;
        }
    }
    return cap - s.avail_out;
}

}  // namespace keplo::archive
