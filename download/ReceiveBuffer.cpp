/*
 * Buffers transport bytes in one fixed 32768-byte vector, where begin_ and end_ mark the unread
 * span. Fill moves unread bytes to the front and receives into the free tail. ReadLine searches
 * for LF and calls Fill until a line appears. Callers take body bytes through Available and
 * Consume.
 */
#include "download/ReceiveBuffer.h"

#include <algorithm>
#include <cstring>

#include "download/HttpError.h"
#include "platform/Socket.h"

namespace keplo::download {

ReceiveBuffer::ReceiveBuffer() : data_(kBlockSize) {}

void ReceiveBuffer::Reset() {
    begin_ = end_ = received_ = 0;
}

void ReceiveBuffer::Compact() {
    if (begin_ == 0)
        return;
    std::memmove(data_.data(), data_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
}

std::size_t ReceiveBuffer::Fill(Transport& t, int timeoutMs) {
    if (!t.IsOpen())
        throw HttpError(HttpError::Kind::ClosedByClient, "Connection closed by the client.");
    Compact();
    // With no room left this returns 0, the same value as a peer close, and ReadLine then reports
    // false.
    if (end_ == data_.size())
        return 0;
    try {
        const std::size_t n = t.Receive(data_.data() + end_, data_.size() - end_, timeoutMs);
        end_ += n;
        received_ += n;
        return n;
    } catch (const platform::SocketError& e) {
        throw HttpError(HttpError::Kind::Socket, "Socket error " + std::to_string(e.Code()) + "\r\n" + e.Description(),
                        e.Code());
    }
}

bool ReceiveBuffer::ReadLine(Transport& t, std::string& line, std::size_t maxLength, int timeoutMs) {
    std::size_t scanned = 0;
    for (;;) {
        const std::string_view avail = Available();
        // scanned skips bytes already searched in earlier rounds, so each byte is looked at once
        // per line.
        const auto lf = avail.find('\n', scanned);
        if (lf != std::string_view::npos) {
            std::size_t len = lf;
            if (len > 0 && avail[len - 1] == '\r')
                --len;
            // The limit applies to the line without its CR and LF.
            if (len > maxLength)
                break;
            line.assign(avail.data(), len);
            Consume(lf + 1);
            return true;
        }
        // No LF has arrived yet and more than maxLength bytes are buffered, so the line cannot
        // fit; this stops before reading more.
        if (avail.size() > maxLength)
            break;
        scanned = avail.size();
        if (Fill(t, timeoutMs) == 0)
            return false;
    }
    throw HttpError(HttpError::Kind::BadResponse, "Response line too long.");
}

}  // namespace keplo::download
