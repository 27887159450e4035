/*
 * Checks which hosts count as this machine and how a data source's address becomes a loopback
 * server without asking any other host.
 */
#include <gtest/gtest.h>

#include <optional>

#include "LoopbackInstances.h"

namespace keplo::winetest {
namespace {

TEST(LoopbackInstances, OnlyThisMachineIsEverNamedAsTheServer) {
    struct Case {
        const char* host;
        bool local;
    };
    // With the name keplo-vm.lan, the full name and its first label match in any case; a prefix, a
    // longer name, another loopback address and an empty host do not.
    const Case cases[] = {
        {"127.0.0.1", true}, {"localhost", true},    {"LocalHost", true}, {"keplo-vm", true},
        {"KEPLO-VM", true},  {"keplo-vm.lan", true}, {"KEPLO", false},    {"keplo-vm2", false},
        {"10.0.0.5", false}, {"127.0.0.2", false},   {"other-pc", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsThisMachine(c.host, "keplo-vm.lan"), c.local) << c.host;
    EXPECT_TRUE(IsThisMachine("KEPLO-VM", "keplo-vm")) << "a name without domain";
    // An empty machine name has an empty first label, and a non-empty host matches neither.
    EXPECT_FALSE(IsThisMachine("x", "")) << "a machine without a name";
}

// Explicit ports need no look-up: the answer is always 127.0.0.1, and another host is refused outright.
TEST(LoopbackInstances, AnExplicitPortIsOnLoopbackAndAnotherHostIsRefused) {
    using sqlprov::DataSourceAddress;
    const auto local = ResolveOnLoopback(DataSourceAddress{"KEPLO-VM", "", 14330}, "keplo-vm", 1434);
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(local->server, "127.0.0.1");
    EXPECT_EQ(local->port, 14330);
    // No port and no instance falls back to 1433.
    const auto plain = ResolveOnLoopback(DataSourceAddress{"localhost", "", std::nullopt}, "keplo-vm", 1434);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->port, 1433);
    // Another host is refused before any instance look-up, even with an instance named.
    EXPECT_FALSE(ResolveOnLoopback(DataSourceAddress{"other-pc", "KEPLO2012", std::nullopt}, "keplo-vm", 1434));
    EXPECT_FALSE(ResolveOnLoopback(DataSourceAddress{"10.0.0.5", "", 1433}, "keplo-vm", 1434));
}

}  // namespace
}  // namespace keplo::winetest
