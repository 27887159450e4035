#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keplo::download {

/// What the last request received: the status line, the header lines and the headers the client
/// acts on. Cleared at the start of every response.
struct HttpResponse {
    std::string ResponseText;  ///< the whole status line as received
    int ResponseCode = -1;     ///< the number after the first space; -1 when it cannot be read
    std::vector<std::string> RawHeaders;
    int64_t ContentLength = -1;  ///< -1 when absent, negative, unparsable or contradictory
    /// The span of Content-Range; both -1 when absent or unusable (end before start, a length that does
    /// not fit in 64 bits, an end at or past the total).
    int64_t ContentRangeStart = -1;
    int64_t ContentRangeEnd = -1;
    int64_t ContentRangeInstanceLength = -1;  ///< the total after "/"; -1 for "*" or when absent
    std::string ContentRange;                 ///< the raw header value
    std::string TransferEncoding;
    std::string Connection;
    std::string ProxyConnection;
    std::string Location;
    std::string ContentType;
    std::vector<std::string> SetCookies;
    bool KeepAlive = false;

    void Clear() { *this = HttpResponse{}; }

    /// Takes a status line: stores it and reads the code.
    void SetStatusLine(std::string_view line);
    /// Takes one header line ("Name: value"); a line starting with a blank continues the previous one.
    void AddHeaderLine(std::string_view line);

    /// The bytes the Content-Range span covers; -1 without a usable span.
    int64_t ContentRangeLength() const;
    bool IsChunked() const;
    /// HTML or XML content, which the client collects before handing it on.
    bool IsMarkup() const;
    /// A value of Connection or Proxy-Connection asks to close the connection.
    bool AsksToClose() const;

  private:
    bool sawContentLength_ = false;
};

/// A signed 64-bit decimal number with nothing else but surrounding blanks; -1 for anything else
/// (a sign, an overflow, junk), so that hostile lengths are treated as absent.
int64_t ParseLength(std::string_view text);

}  // namespace keplo::download
