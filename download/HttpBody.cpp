// Body framing of THttpClient: chunked, known length and read-to-close.
#include <algorithm>

#include "download/BodySink.h"
#include "download/HttpClient.h"
#include "download/HttpError.h"

namespace keplo::download {
namespace {

HttpError ClosedByServer() {
    return HttpError(HttpError::Kind::ConnectionClosed, "Connection closed by the server.");
}

HttpError BadChunk(const char* what) {
    return HttpError(HttpError::Kind::BadResponse, what);
}

// Hexadecimal chunk size; extensions after ";" are ignored. Overflows and sizes above the limit fail.
int64_t ParseChunkSize(std::string_view line, int64_t limit) {
    // Extensions are cut first, then blanks on both sides are trimmed: "1a ; x=y" gives 0x1a, 26.
    line = line.substr(0, line.find(';'));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    if (line.empty())
        throw BadChunk("Invalid chunk size.");
    int64_t size = 0;
    for (const char c : line) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            throw BadChunk("Invalid chunk size.");
        // Checked before multiplying: size*16+digit stays within limit only while size <=
        // (limit-digit)/16. With limit 255 and digit 15, size 15 passes (255), size 16 fails.
        if (size > (limit - digit) / 16)
            throw BadChunk("Chunk size too large.");
        size = size * 16 + digit;
    }
    return size;
}

}  // namespace

std::size_t THttpClient::FillBuffer() {
    const std::size_t n = buffer_.Fill(*transport_, ReadTimeout);
    // A zero-byte fill is the peer's close; the flag keeps EvaluateKeepAlive from reusing the
    // connection.
    if (n == 0)
        peerClosed_ = true;
    return n;
}

int64_t THttpClient::ExpectedBodyLength() const {
    // A 206 body must match its Content-Range span, a 200 body the caller's EntityLength (-1 when
    // unknown); any other code gives -1, which skips the length check.
    if (response_.ResponseCode == 206)
        return response_.ContentRangeLength();
    // A whole-file answer is as long as the file the caller knows.
    return response_.ResponseCode == 200 ? request_.EntityLength : -1;
}

void THttpClient::ReadBody(OutputStream& target, bool success, bool cutAtFirstByte) {
    const bool chunked = response_.IsChunked();
    // Chunked bodies ignore Content-Length; a length of 0 reads nothing and a negative one reads
    // until the server closes.
    const int64_t length = chunked ? 0 : response_.ContentLength;
    BodySink::Options options;
    options.holdLimit = response_.IsMarkup() ? kMaxMarkupInMemory : 0;
    // Only a success body is held to an expected length; error bodies pass -1.
    options.expected = success ? ExpectedBodyLength() : -1;
    options.cutAtFirstByte = cutAtFirstByte;
    BodySink sink(target, options);
    work_.Begin(WorkMode::wdRead, length > 0 ? length : 0);
    try {
        if (chunked) {
            ReadChunked(sink);
        } else if (length > 0) {
            ReadKnownLength(length, sink);
        } else if (length < 0) {
            ReadToClose(sink);
        }
        sink.Finish();
        // The read ended because the connection was closed on this side, so the body is not taken
        // as complete.
        if (!transport_->IsOpen())
            throw HttpError(HttpError::Kind::ClosedByClient, "Connection closed by the client.");
        // A short body: after clean chunk framing it is a bad response, otherwise the server
        // closed early. Either way lastBodyComplete_ stays false.
        if (options.expected >= 0 && sink.Received() != options.expected)
            throw chunked ? HttpError(HttpError::Kind::BadResponse, "Response body shorter than expected.")
                          : ClosedByServer();
    } catch (...) {
        // The end is reported on failure too, so every begin reaches the handlers with its end.
        work_.End(WorkMode::wdRead);
        throw;
    }
    if (success) {
        // Cut before reporting the end, so that the end handler sees the file's final size.
        if (target.Size() > target.Position())
            target.SetSize(target.Position());
        // Set only here, after framing and length checks passed and the file was cut; FetchRest
        // reads it through LastBodyComplete to judge completion.
        lastBodyComplete_ = true;
    }
    work_.End(WorkMode::wdRead);
}

void THttpClient::ReadKnownLength(int64_t length, BodySink& sink) {
    int64_t remaining = length;
    while (remaining > 0) {
        // Refills only an empty buffer; a zero-byte fill before `length` bytes means the server
        // closed mid-body.
        if (buffer_.Available().empty() && FillBuffer() == 0)
            throw ClosedByServer();
        const std::string_view avail = buffer_.Available();
        // Takes no more than the body still owes, so bytes of the next chunk line or response stay
        // in the buffer.
        const auto n = static_cast<std::size_t>(std::min<int64_t>(remaining, static_cast<int64_t>(avail.size())));
        sink.Put(avail.substr(0, n));
        buffer_.Consume(n);
        remaining -= static_cast<int64_t>(n);
        work_.Work(WorkMode::wdRead, static_cast<int64_t>(n));
    }
}

void THttpClient::ReadToClose(BodySink& sink) {
    for (;;) {
        // For a body without a length the close is its normal end, not an error.
        if (buffer_.Available().empty() && FillBuffer() == 0)
            break;
        const std::string_view avail = buffer_.Available();
        sink.Put(avail);
        buffer_.Consume(avail.size());
        work_.Work(WorkMode::wdRead, static_cast<int64_t>(avail.size()));
    }
}

void THttpClient::ReadChunked(BodySink& sink) {
    Status(HttpStatus::stStatusText, "Chunk Started");
    std::string line;
    for (;;) {
        if (!buffer_.ReadLine(*transport_, line, kMaxHeaderLine, ReadTimeout))
            throw ClosedByServer();
        const int64_t size = ParseChunkSize(line, kMaxChunkSize);
        if (size == 0)
            break;
        // Each chunk gets its own begin/end pair, nested inside the pair ReadBody opened with a
        // total of 0.
        work_.Begin(WorkMode::wdRead, size);
        try {
            ReadKnownLength(size, sink);
        } catch (...) {
            work_.End(WorkMode::wdRead);
            throw;
        }
        work_.End(WorkMode::wdRead);
        if (!buffer_.ReadLine(*transport_, line, kMaxHeaderLine, ReadTimeout))
            throw ClosedByServer();
        // The CRLF after chunk data must read as an empty line; anything else means the size line
        // and the data disagree.
        if (!line.empty())
            throw BadChunk("Invalid chunked body.");
    }
    // Trailer lines join the response headers; a close before their end loses nothing of the body.
    (void)ReadHeaderBlock();
}

// Reads a refused answer's body into text bounded by kMaxErrorBody; success is false, so no
// expected length or file cut applies.
std::string THttpClient::ReadErrorBody() {
    BoundedText text(kMaxErrorBody);
    try {
        ReadBody(text, false, false);
    } catch (const HttpError&) {
        // The status is what the caller needs to hear; a broken body only ends the connection.
        Disconnect();
    }
    return text.Take();
}

}  // namespace keplo::download
