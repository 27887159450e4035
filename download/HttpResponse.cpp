/*
 * Parses one response's status line and header lines into the HttpResponse fields the client acts
 * on, turning any malformed or hostile number into -1 instead of failing. SetStatusLine takes the
 * first line of each answer, then AddHeaderLine takes each header line in order; the predicates at
 * the end only read the fields those two filled. sawContentLength_ carries over from one header
 * line to the next, so a later, conflicting Content-Length voids the length, and Clear() resets it
 * with everything else.
 */
#include "download/HttpResponse.h"

#include <charconv>
#include <cstdint>

#include "platform/Text.h"

namespace keplo::download {
namespace {

// Strips spaces and tabs from both ends, plus a trailing CR, so a line still ending in "\r" trims
// cleanly.
std::string_view TrimView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

int64_t ParseNumber(std::string_view s) {
    // The leading-digit test refuses any sign; an overflow or trailing junk such as "12a" also
    // makes from_chars fail or stop short, giving -1.
    if (s.empty() || s.front() < '0' || s.front() > '9')
        return -1;
    int64_t value = -1;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size())
        return -1;
    return value;
}

// "bytes START-END/TOTAL" or "bytes */TOTAL"; the unit may be missing. Fields stay -1 when unreadable.
void ParseContentRange(std::string_view v, HttpResponse& r) {
    // Resetting first keeps a second Content-Range header from mixing with the values of an
    // earlier one.
    r.ContentRangeStart = r.ContentRangeEnd = r.ContentRangeInstanceLength = -1;
    v = TrimView(v);
    if (text::AsciiLower(v.substr(0, 5)) == "bytes")
        v = TrimView(v.substr(5));
    // Also accepts the "bytes=0-99/100" form.
    if (!v.empty() && v.front() == '=')
        v = TrimView(v.substr(1));
    const auto slash = v.find('/');
    if (slash == std::string_view::npos)
        return;
    const std::string_view span = TrimView(v.substr(0, slash));
    // "*" is not a digit, so an unknown total reads as -1.
    r.ContentRangeInstanceLength = ParseNumber(TrimView(v.substr(slash + 1)));
    const auto dash = span.find('-');
    if (dash == std::string_view::npos)
        return;
    const int64_t start = ParseNumber(TrimView(span.substr(0, dash)));
    const int64_t end = ParseNumber(TrimView(span.substr(dash + 1)));
    // The span's length, end - start + 1, must be computable; a span reaching past a known total is
    // no span of that file.
    const int64_t total = r.ContentRangeInstanceLength;
    // For "bytes 0-99/100" the span is kept (99 < 100), so ContentRangeLength gives 100; "bytes
    // 0-100/100" leaves both ends -1 while the total stays 100. Checking end - start below
    // INT64_MAX keeps the later + 1 from overflowing.
    if (start >= 0 && end >= start && end - start < INT64_MAX && (total < 0 || end < total)) {
        r.ContentRangeStart = start;
        r.ContentRangeEnd = end;
    }
}

}  // namespace

int64_t ParseLength(std::string_view text) {
    return ParseNumber(TrimView(text));
}

void HttpResponse::SetStatusLine(std::string_view line) {
    ResponseText = std::string(line);
    ResponseCode = -1;
    const auto space = line.find(' ');
    if (space == std::string_view::npos)
        return;
    std::string_view rest = line.substr(space + 1);
    // Takes the token between the first and second spaces: "HTTP/1.1 206 Partial Content" gives
    // "206"; a line with no space keeps the code at -1.
    rest = rest.substr(0, rest.find(' '));
    const int64_t code = ParseNumber(TrimView(rest));
    if (code >= 0 && code <= 999)
        ResponseCode = static_cast<int>(code);
}

void HttpResponse::AddHeaderLine(std::string_view line) {
    // A folded line changes only RawHeaders, so a parsed field keeps the value of its first line;
    // with no earlier line the folded line is stored as a header of its own.
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !RawHeaders.empty()) {
        // A folded line continues the previous header; only the raw text keeps it.
        RawHeaders.back() += " " + std::string(TrimView(line));
        return;
    }
    RawHeaders.emplace_back(line);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return;
    const std::string name = text::AsciiLower(TrimView(line.substr(0, colon)));
    const std::string_view value = TrimView(line.substr(colon + 1));
    if (name == "content-length") {
        const int64_t n = ParseLength(value);
        // A second, different length makes the framing ambiguous: treat it as absent.
        ContentLength = sawContentLength_ && n != ContentLength ? -1 : n;
        sawContentLength_ = true;
    } else if (name == "content-range") {
        // Here and below a repeated header replaces the earlier value; only Set-Cookie values pile
        // up.
        ContentRange = std::string(value);
        ParseContentRange(value, *this);
    } else if (name == "transfer-encoding") {
        TransferEncoding = std::string(value);
    } else if (name == "connection") {
        Connection = std::string(value);
    } else if (name == "proxy-connection") {
        ProxyConnection = std::string(value);
    } else if (name == "location") {
        Location = std::string(value);
    } else if (name == "content-type") {
        ContentType = std::string(value);
    } else if (name == "set-cookie") {
        SetCookies.emplace_back(value);
    }
}

int64_t HttpResponse::ContentRangeLength() const {
    // End is never below start when start is set, so the result is at least 1.
    return ContentRangeStart < 0 ? -1 : ContentRangeEnd - ContentRangeStart + 1;
}

bool HttpResponse::IsChunked() const {
    // A substring test, so "gzip, chunked" counts as chunked.
    return text::AsciiLower(TransferEncoding).find("chunked") != std::string::npos;
}

bool HttpResponse::IsMarkup() const {
    const std::string type = text::AsciiLower(ContentType);
    // Matches "text/html" and "application/xhtml+xml" alike.
    return type.find("html") != std::string::npos || type.find("xml") != std::string::npos;
}

bool HttpResponse::AsksToClose() const {
    // The whole value is compared with "close" ignoring case, so a list such as "close, upgrade"
    // does not ask to close.
    return text::AsciiIEquals(text::Trim(Connection), "close") ||
           text::AsciiIEquals(text::Trim(ProxyConnection), "close");
}

}  // namespace keplo::download
