/*
 * Splits a URL into the parts the HTTP client sends, without decoding. Parse cuts off the fragment
 * and takes the scheme before "://". It takes the authority up to the first "/" or "?", drops text
 * up to its last "@", and reads an optional port after its last ":". The rest is split into query,
 * directory path and document. Each failure throws an HttpError of kind UnknownProtocol.
 */
#include "download/Url.h"

#include <charconv>

#include "download/HttpError.h"
#include "platform/Text.h"

namespace keplo::download {
namespace {

[[noreturn]] void BadUrl(std::string_view text) {
    throw HttpError(HttpError::Kind::UnknownProtocol, "Invalid URL: " + std::string(text));
}

uint16_t ParsePort(std::string_view digits, std::string_view text) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Empty, signed, padded or non-numeric digits fail here, as do port 0 and ports above 65535.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value == 0 || value > 65535)
        BadUrl(text);
    return static_cast<uint16_t>(value);
}

}  // namespace

std::string Url::RequestUri() const {
    std::string uri = path + document;
    if (!params.empty())
        uri += "?" + params;
    return uri;
}

std::string Url::HostHeader() const {
    return port == 80 ? host : host + ":" + std::to_string(port);
}

Url Url::Parse(std::string_view text) {
    Url u;
    // Error messages still quote the full text, fragment included.
    std::string_view rest = text.substr(0, text.find('#'));
    const auto colonSlashes = rest.find("://");
    if (colonSlashes == std::string_view::npos)
        BadUrl(text);
    u.scheme = text::AsciiLower(rest.substr(0, colonSlashes));
    rest.remove_prefix(colonSlashes + 3);

    const auto authorityEnd = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authorityEnd);
    rest = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        u.port = ParsePort(authority.substr(colon + 1), text);
        u.portGiven = true;
        authority = authority.substr(0, colon);
    }
    u.host = std::string(authority);
    if (u.host.empty())
        BadUrl(text);
    // Default ports exist only for http (80) and https (443).
    if (!u.portGiven) {
        if (u.scheme == "http") {
            u.port = 80;
        } else if (u.scheme == "https") {
            u.port = 443;
        } else {
            throw HttpError(HttpError::Kind::UnknownProtocol, "Unknown Protocol");
        }
    }

    const auto query = rest.find('?');
    if (query != std::string_view::npos) {
        u.params = std::string(rest.substr(query + 1));
        rest = rest.substr(0, query);
    }
    if (rest.empty())
        rest = "/";
    const auto lastSlash = rest.rfind('/');
    u.path = std::string(rest.substr(0, lastSlash + 1));
    u.document = std::string(rest.substr(lastSlash + 1));
    return u;
}

}  // namespace keplo::download
