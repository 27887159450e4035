#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace keplo::sqlengine {

/// Thrown when a client message is malformed (short, or an offset/length past its end).
class ProtocolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Bounds-checked little-endian reader over one received message. Every read past the end throws
/// ProtocolError; offsets and lengths are checked without arithmetic that could wrap.
class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ == data_.size(); }

    void Seek(std::size_t pos) {
        if (pos > data_.size())
            throw ProtocolError("offset past the end of the message");
        pos_ = pos;
    }
    void Skip(std::size_t n) { pos_ += Checked(n); }

    uint8_t U8() { return Take(1)[0]; }
    uint16_t U16() {
        auto b = Take(2);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    uint16_t U16BigEndian() {
        auto b = Take(2);
        return static_cast<uint16_t>((b[0] << 8) | b[1]);
    }
    uint32_t U32() {
        auto b = Take(4);
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
               (static_cast<uint32_t>(b[3]) << 24);
    }

    /// The next n bytes; the position moves past them.
    std::span<const uint8_t> Take(std::size_t n) {
        auto s = data_.subspan(pos_, Checked(n));
        pos_ += n;
        return s;
    }

    /// n bytes at an absolute offset, without moving the position.
    std::span<const uint8_t> At(std::size_t offset, std::size_t n) const {
        if (offset > data_.size() || n > data_.size() - offset)
            throw ProtocolError("field past the end of the message");
        return data_.subspan(offset, n);
    }

    /// `chars` UTF-16LE code units read as UTF-8.
    std::string Utf16(std::size_t chars);

  private:
    std::size_t Checked(std::size_t n) const {
        if (n > data_.size() - pos_)
            throw ProtocolError("message ends early");
        return n;
    }

    std::span<const uint8_t> data_;
    std::size_t pos_ = 0;
};

/// UTF-16LE bytes decoded to UTF-8 (an odd trailing byte is ignored; unpaired surrogates become U+FFFD).
std::string Utf16LeToUtf8(std::span<const uint8_t> bytes);

}  // namespace keplo::sqlengine
