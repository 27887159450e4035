#include "sqlprov/SqlClientSettings.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace keplo::sqlprov {
namespace {

SqlClientSettings Initial() {
    SqlClientSettings s;
    if (const char* env = std::getenv("KEPLO_SSRP_PORT")) {
        unsigned port = 0;
        const char* end = env + std::strlen(env);
        const auto [ptr, ec] = std::from_chars(env, end, port);
        if (ec == std::errc() && ptr == end && port > 0 && port <= 65535)
            s.ssrpPort = static_cast<uint16_t>(port);
    }
    return s;
}

std::mutex g_mutex;
SqlClientSettings& Settings() {
    static SqlClientSettings settings = Initial();
    return settings;
}

}  // namespace

SqlClientSettings CurrentClientSettings() {
    std::lock_guard lock(g_mutex);
    return Settings();
}

std::vector<platform::Ipv4Endpoint> DiscoveryTargets(const SqlClientSettings& settings) {
    if (!settings.discoveryTargets.empty())
        return settings.discoveryTargets;
#ifdef _WIN32
    return {{platform::kIpv4Broadcast, settings.ssrpPort}};
#else
    return {{platform::kIpv4Loopback, settings.ssrpPort}};
#endif
}

ScopedClientSettings::ScopedClientSettings(SqlClientSettings settings) {
    std::lock_guard lock(g_mutex);
    previous_ = std::exchange(Settings(), std::move(settings));
}

ScopedClientSettings::~ScopedClientSettings() {
    std::lock_guard lock(g_mutex);
    Settings() = std::move(previous_);
}

}  // namespace keplo::sqlprov
