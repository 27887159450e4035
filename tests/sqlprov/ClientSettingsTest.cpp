/*
 * Checks ClientSettingsFrom, which builds SqlClientSettings from a resolver-port text and a
 * discovery-target text, either of which may be null. It also checks DiscoveryTargets, which lists
 * the endpoints discovery will ask. A valid port replaces 1434, and a target list yields endpoints
 * in order, each with its own :port or else the resolver port. A malformed list gives a present
 * but empty target list, so discovery asks nobody, while an absent list falls back to a platform
 * default.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sqlprov/SqlClientSettings.h"

namespace keplo::sqlprov {
namespace {

using platform::Ipv4Endpoint;
using Targets = std::vector<Ipv4Endpoint>;
constexpr uint32_t kLoopback = platform::kIpv4Loopback;

TEST(ClientSettings, TakeTheResolverPortAndTheDiscoveryTargetsFromTheEnvironment) {
    struct Case {
        const char* why;
        const char* port;
        const char* targets;
        uint16_t ssrpPort;
        std::optional<Targets> discoveryTargets;
    };
    // A port must be decimal, from 1 to 65535, with no leading zero; any other text leaves 1434 in
    // place. Each dotted address becomes the numeric value listed beside it.
    const Case cases[] = {
        {"nothing set", nullptr, nullptr, 1434, std::nullopt},
        {"a port", "40000", nullptr, 40000, std::nullopt},
        {"a port out of range is ignored", "65536", nullptr, 1434, std::nullopt},
        {"a port with a leading zero is ignored", "01434", nullptr, 1434, std::nullopt},
        {"port zero is ignored", "0", nullptr, 1434, std::nullopt},
        {"a target takes the resolver port", "40000", "127.0.0.1", 40000, Targets{{kLoopback, 40000}}},
        {"a target without a port set", nullptr, "127.0.0.1", 1434, Targets{{kLoopback, 1434}}},
        {"targets in order, each with its port", "40000", "127.0.0.2:1500,127.0.0.1,10.1.255.0:65535", 40000,
         Targets{{0x7F000002, 1500}, {kLoopback, 40000}, {0x0A01FF00, 65535}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const SqlClientSettings s = ClientSettingsFrom(c.port, c.targets);
        EXPECT_EQ(s.ssrpPort, c.ssrpPort);
        EXPECT_EQ(s.discoveryTargets, c.discoveryTargets);
    }
}

TEST(ClientSettings, AMalformedTargetListAsksNobodyRatherThanTheDefault) {
    // The rejected forms are: empty items, surrounding spaces, other separators, host names, wrong
    // octet counts, octets above 255 or with leading zeros or signs, empty, zero or out-of-range
    // ports, extra colons or trailing text, and IPv6.
    for (const char* text : {"",
                             ",",
                             "127.0.0.1,",
                             ",127.0.0.1",
                             "127.0.0.1,,127.0.0.2",
                             " 127.0.0.1",
                             "127.0.0.1 ",
                             "127.0.0.1;127.0.0.2",
                             "localhost",
                             "127.0.0",
                             "127.0.0.1.1",
                             "127.0.0.256",
                             "127.0.0.01",
                             "127.0..1",
                             "+127.0.0.1",
                             "-1.0.0.0",
                             "127.0.0.1:",
                             "127.0.0.1:0",
                             "127.0.0.1:65536",
                             "127.0.0.1:+80",
                             "127.0.0.1:80:81",
                             "127.0.0.1:80x",
                             "::1",
                             "4294967295.0.0.1"}) {
        SCOPED_TRACE(text);
        const SqlClientSettings s = ClientSettingsFrom("40000", text);
        // A present but empty list is what separates a bad list from no list at all.
        ASSERT_TRUE(s.discoveryTargets.has_value());
        EXPECT_TRUE(DiscoveryTargets(s).empty());
    }
}

TEST(ClientSettings, WithoutTargetsDiscoveryAsksTheDefault) {
    SqlClientSettings s;
    s.ssrpPort = 40000;
#ifdef _WIN32
    const Targets expected{{platform::kIpv4Broadcast, 40000}};
#else
    const Targets expected{{kLoopback, 40000}};
#endif
    EXPECT_EQ(DiscoveryTargets(s), expected);
}

}  // namespace
}  // namespace keplo::sqlprov
