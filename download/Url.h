#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace keplo::download {

/// A URL split the way the client sends it: no decoding or encoding is applied.
struct Url {
    std::string scheme;  ///< lower case, "http" for example
    std::string host;
    uint16_t port = 80;
    bool portGiven = false;
    std::string path;      ///< from the first "/" up to and including the last "/" before the document
    std::string document;  ///< the last path segment
    std::string params;    ///< what follows "?", without it

    /// The request URI: path and document, plus "?" and the parameters when there are any.
    std::string RequestUri() const;
    /// The "Host" header value: the host alone on port 80, otherwise host ":" port.
    std::string HostHeader() const;

    /// Splits `text`. Throws HttpError "Unknown Protocol" for a scheme other than http or https that
    /// gives no port, and an UnknownProtocol HttpError "Invalid URL: ..." for a URL without a scheme,
    /// without a host or with a bad port.
    static Url Parse(std::string_view text);
};

}  // namespace keplo::download
