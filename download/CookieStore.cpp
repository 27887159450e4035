/*
 * Keeps Set-Cookie values per lower-cased host in a vector, in the order they were stored, and
 * joins one host's cookies into a single Cookie header value. A newer cookie with the same host
 * and name replaces the older one. A header with an expiring Max-Age only removes the old cookie.
 */
#include "download/CookieStore.h"

#include <algorithm>

#include "download/HttpResponse.h"
#include "platform/Text.h"

namespace keplo::download {
namespace {

// Max-Age=0 (or negative) asks to delete the cookie.
bool Expires(std::string_view attributes) {
    std::size_t at = 0;
    while (at < attributes.size()) {
        const auto next = attributes.find(';', at);
        const std::string attr = text::Trim(attributes.substr(at, next - at));
        const auto eq = attr.find('=');
        if (eq != std::string::npos && text::AsciiIEquals(text::Trim(attr.substr(0, eq)), "max-age")) {
            const std::string v = text::Trim(attr.substr(eq + 1));
            // A value starting with '-' counts as negative, so both "Max-Age=-1" and "Max-Age=0"
            // expire the cookie.
            if (!v.empty() && (v.front() == '-' || ParseLength(v) == 0))
                return true;
        }
        if (next == std::string_view::npos)
            break;
        at = next + 1;
    }
    return false;
}

}  // namespace

void CookieStore::Store(std::string_view host, std::string_view setCookie) {
    // An oversized header is dropped whole rather than cut short.
    if (setCookie.size() > kMaxCookieBytes)
        return;
    const auto semicolon = setCookie.find(';');
    const std::string_view pair = setCookie.substr(0, semicolon);
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos)
        return;
    const std::string name = text::Trim(pair.substr(0, eq));
    const std::string value = text::Trim(pair.substr(eq + 1));
    // A header with an empty name is ignored.
    if (name.empty())
        return;
    const std::string hostKey = text::AsciiLower(host);
    auto same = [&](const Cookie& c) { return c.host == hostKey && c.name == name; };
    // The old cookie is removed before the expiry check, so an expiring header deletes it and a
    // new value moves to the back.
    cookies_.erase(std::remove_if(cookies_.begin(), cookies_.end(), same), cookies_.end());
    if (semicolon != std::string_view::npos && Expires(setCookie.substr(semicolon + 1)))
        return;
    // A full store drops the front entry, which is the one stored longest ago.
    if (cookies_.size() >= kMaxCookies)
        cookies_.erase(cookies_.begin());
    cookies_.push_back({hostKey, name, value});
}

std::string CookieStore::HeaderFor(std::string_view host) const {
    const std::string hostKey = text::AsciiLower(host);
    std::string header;
    for (const auto& c : cookies_) {
        if (c.host != hostKey)
            continue;
        if (!header.empty())
            header += "; ";
        header += c.name + "=" + c.value;
    }
    return header;
}

}  // namespace keplo::download
