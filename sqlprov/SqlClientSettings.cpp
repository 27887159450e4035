/*
 * Parses the environment's resolver port and discovery targets into SqlClientSettings and keeps
 * one process-wide copy of them. The copy is built from the environment on first use.
 * CurrentClientSettings reads it under a mutex, and ScopedClientSettings swaps it in and back out.
 * Parsing is strict: text that does not fit exactly is ignored for the port, and gives an empty
 * target list for the targets.
 */
#include "sqlprov/SqlClientSettings.h"

#include <charconv>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>

namespace keplo::sqlprov {
namespace {

// A decimal number without sign, leading zero or blank, in [min, max]; the whole text or nothing.
std::optional<uint32_t> Decimal(std::string_view s, uint32_t min, uint32_t max) {
    // Rejects a sign, a blank or a leading zero before from_chars, which would accept "007"; a
    // lone "0" still passes.
    if (s.empty() || (s.size() > 1 && s.front() == '0') || s.front() < '0' || s.front() > '9')
        return std::nullopt;
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Overflow gives an error code and a trailing character stops end short; either fails, as does
    // a value outside [min, max].
    if (ec != std::errc() || end != s.data() + s.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<uint32_t> DottedAddress(std::string_view s) {
    uint32_t address = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = part < 3 ? s.find('.') : s.size();
        if (dot == std::string_view::npos)
            return std::nullopt;
        const auto octet = Decimal(s.substr(0, dot), 0, 255);
        if (!octet)
            return std::nullopt;
        address = address << 8 | *octet;
        s.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    return address;
}

std::optional<platform::Ipv4Endpoint> Target(std::string_view item, uint16_t defaultPort) {
    const std::size_t colon = item.find(':');
    // With no colon, substr(0, npos) takes the whole item as the address.
    const auto address = DottedAddress(item.substr(0, colon));
    if (!address)
        return std::nullopt;
    if (colon == std::string_view::npos)
        return platform::Ipv4Endpoint{*address, defaultPort};
    // Port 0 is rejected, and an item ending in a bare colon fails on the empty text.
    const auto port = Decimal(item.substr(colon + 1), 1, 65535);
    if (!port)
        return std::nullopt;
    return platform::Ipv4Endpoint{*address, static_cast<uint16_t>(*port)};
}

std::vector<platform::Ipv4Endpoint> Targets(std::string_view text, uint16_t defaultPort) {
    std::vector<platform::Ipv4Endpoint> targets;
    while (true) {
        const std::size_t comma = text.find(',');
        const auto target = Target(text.substr(0, comma), defaultPort);
        if (!target)
            return {};
        targets.push_back(*target);
        if (comma == std::string_view::npos)
            return targets;
        text.remove_prefix(comma + 1);
    }
}

std::mutex g_mutex;
// Initialised once, on the first call; every caller holds g_mutex while it uses the result.
SqlClientSettings& Settings() {
    static SqlClientSettings settings =
        ClientSettingsFrom(std::getenv("KEPLO_SSRP_PORT"), std::getenv("KEPLO_DISCOVERY_TARGETS"));
    return settings;
}

}  // namespace

SqlClientSettings ClientSettingsFrom(const char* ssrpPort, const char* discoveryTargets) {
    SqlClientSettings s;
    if (ssrpPort) {
        // An invalid port is ignored, and the default port stays.
        if (const auto port = Decimal(ssrpPort, 1, 65535))
            s.ssrpPort = static_cast<uint16_t>(*port);
    }
    if (discoveryTargets)
        s.discoveryTargets = Targets(discoveryTargets, s.ssrpPort);
    return s;
}

SqlClientSettings CurrentClientSettings() {
    std::lock_guard lock(g_mutex);
    // Returns a copy, so a later ScopedClientSettings does not change settings the caller already
    // holds.
    return Settings();
}

std::vector<platform::Ipv4Endpoint> DiscoveryTargets(const SqlClientSettings& settings) {
    if (settings.discoveryTargets)
        return *settings.discoveryTargets;
#ifdef _WIN32
    return {{platform::kIpv4Broadcast, settings.ssrpPort}};
#else
    return {{platform::kIpv4Loopback, settings.ssrpPort}};
#endif
}

ScopedClientSettings::ScopedClientSettings(SqlClientSettings settings) {
    std::lock_guard lock(g_mutex);
    // The replaced settings are kept so the destructor can put them back; nested guards restore
    // correctly in their natural reverse order.
    previous_ = std::exchange(Settings(), std::move(settings));
}

ScopedClientSettings::~ScopedClientSettings() {
    std::lock_guard lock(g_mutex);
    Settings() = std::move(previous_);
}

}  // namespace keplo::sqlprov
