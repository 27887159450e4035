#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace keplo::archive {

/// Raw Deflate decompression (32 KiB window) of one entry, pulling its input from a provider. The data of a
/// ZIP entry carries no trailer: input running out before the end of the stream ends the entry normally,
/// and the size check that follows judges it. The implementation is chosen when the build is configured:
/// zlib (TZAInflater.cpp), or where available the faster inflater of ISA-L (TZAInflaterIsal.cpp).
class TZAInflater {
  public:
    /// Returns the next piece of input, or an empty span when there is none.
    using InputProvider = std::function<std::span<const uint8_t>()>;

    explicit TZAInflater(InputProvider next);
    ~TZAInflater();
    TZAInflater(const TZAInflater&) = delete;
    TZAInflater& operator=(const TZAInflater&) = delete;

    /// Fills `out` with up to `cap` decompressed bytes; 0 when the entry ends. Throws TZAEntryDataError on
    /// invalid Deflate data.
    std::size_t Next(uint8_t* out, std::size_t cap);

    /// Name of the implementation ("zlib", "ISA-L"), for reports.
    static std::string_view Implementation();

  private:
    struct State;
    InputProvider next_;
    std::unique_ptr<State> state_;
    bool ended_ = false;
    bool inputDone_ = false;
};

/// Raised inside the decoding stages for data that fails the entry (bad Deflate data, truncation, more
/// output than declared); the decoder turns it into the entry's failure.
struct TZAEntryDataError {};

}  // namespace keplo::archive
