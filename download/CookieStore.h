#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace keplo::download {

/// The cookies a server has set, sent back on later requests to the same host. Name and value are
/// kept as received; attributes other than an expiring Max-Age are not interpreted. Bounded in count
/// and size so that a hostile server cannot grow it without limit.
class CookieStore {
  public:
    static constexpr std::size_t kMaxCookies = 64;
    static constexpr std::size_t kMaxCookieBytes = 4096;

    /// Takes the value of one Set-Cookie header received from `host`.
    void Store(std::string_view host, std::string_view setCookie);
    /// The Cookie header value for a request to `host` ("a=1; b=2"), empty when there is none.
    std::string HeaderFor(std::string_view host) const;
    bool Empty() const { return cookies_.empty(); }

  private:
    struct Cookie {
        std::string host, name, value;
    };
    std::vector<Cookie> cookies_;
};

}  // namespace keplo::download
