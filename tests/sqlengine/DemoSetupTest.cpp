/*
 * Checks that setup's argument parser accepts the installer's switches in several forms: as
 * separate arguments with or without quotes, as one text, or in any letter case. It must reject a
 * missing configuration file or an unknown switch. It also checks that configuration values come
 * only from the [OPTIONS] section, skipping lines that start with ';'.
 */
#include <gtest/gtest.h>

#include "EngineConfiguration.h"
#include "SetupArguments.h"

namespace keplo::demosetup {
namespace {

struct ArgsCase {
    const char* name;
    std::vector<std::string> args;
    bool ok;
};

TEST(DemoSetupArguments, AcceptTheInstallersTextHoweverItWasSplit) {
    const std::string pw = "PkLmZ4747$%&";
    // The path holds a space and a backslash, so both quote handling and splitting are tested.
    const std::string ini = "/tmp/my dir/\\rtmp.ini";
    const ArgsCase cases[] = {
        {"split, quotes removed", {"/Q", "/SAPWD=" + pw, "/ConfigurationFile=" + ini}, true},
        {"split, quotes kept", {"/Q", "/SAPWD=\"" + pw + "\"", "/ConfigurationFile=\"" + ini + "\""}, true},
        {"one text", {"/Q /SAPWD=\"" + pw + "\" /ConfigurationFile=\"" + ini + "\""}, true},
        {"other letter case", {"/q", "/sapwd=" + pw, "/configurationfile=" + ini}, true},
        {"no configuration file", {"/Q", "/SAPWD=" + pw}, false},
        {"unknown switch", {"/Q", "/SAPWD=" + pw, "/ConfigurationFile=" + ini, "/UNINSTALL"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = SetupArguments::Parse(c.args);
        // A failing ASSERT ends the whole test, so parsed is never dereferenced when empty.
        ASSERT_EQ(parsed.has_value(), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(parsed->saPassword, pw);
        EXPECT_EQ(parsed->configurationFile, ini);
        EXPECT_TRUE(parsed->quiet);
    }
}

TEST(DemoSetupArguments, ConfigurationValuesComeFromTheOptionsSection) {
    const auto cfg = EngineConfiguration::FromText(
        ";SQL Server 2012 Configuration File\r\n[OPTIONS]\r\n\r\n; INSTANCENAME=\"COMMENTED\"\r\n"
        "INSTANCENAME=\"KEPLO2012\"\r\nFEATURES=SQLENGINE,REPLICATION\r\n;UIMODE=\"Normal\"\r\n[OTHER]\r\nX=\"1\"");
    // Keys match regardless of letter case.
    EXPECT_EQ(cfg.Get("InstanceName"), "KEPLO2012");
    EXPECT_EQ(cfg.Get("FEATURES"), "SQLENGINE,REPLICATION");
    // A commented-out key is absent, so the given fallback is returned.
    EXPECT_EQ(cfg.Get("UIMODE", "none"), "none");
    EXPECT_EQ(cfg.Get("X", "none"), "none");
}

}  // namespace
}  // namespace keplo::demosetup
