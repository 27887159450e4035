#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "download/Transport.h"

namespace keplo::download {

/// The client's receive buffer: reads the transport in blocks of at most 32768 bytes and hands out
/// lines and body bytes. Transport failures come out as HttpError (Socket); reading after the
/// connection was closed on this side comes out as HttpError (ClosedByClient).
class ReceiveBuffer {
  public:
    static constexpr std::size_t kBlockSize = 32768;

    ReceiveBuffer();

    /// Forgets buffered bytes (a new connection starts).
    void Reset();
    /// Reads one line ending in LF; a CR before the LF is dropped. False when the connection closed
    /// before the line was complete (a partial line is dropped). Throws when the line is longer than
    /// maxLength.
    [[nodiscard]] bool ReadLine(Transport& t, std::string& line, std::size_t maxLength, int timeoutMs);
    /// Buffered bytes not yet taken.
    std::string_view Available() const { return {data_.data() + begin_, end_ - begin_}; }
    void Consume(std::size_t n) { begin_ += n; }
    /// Receives up to one block into the (empty) buffer; returns the bytes received, 0 when the peer
    /// closed the connection.
    std::size_t Fill(Transport& t, int timeoutMs);
    /// Bytes received from the transport since the last Reset or ResetCount.
    std::size_t ReceivedTotal() const { return received_; }
    void ResetCount() { received_ = 0; }

  private:
    void Compact();

    std::vector<char> data_;
    std::size_t begin_ = 0, end_ = 0, received_ = 0;
};

}  // namespace keplo::download
