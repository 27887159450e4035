// The engine-setup and trace-flag steps on this host's own platform services: the registry store, the
// program starter and the process list.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/Platform.h"
#include "sqlprov/EngineSetup.h"
#include "tests/support/TempDir.h"

namespace keplo::sqlprov {
namespace {

class NoHost : public ProvisioningHost {
  public:
    void SetStatusText(std::string_view) override {}
};

std::string ReadText(const std::filesystem::path& p) {
    const auto bytes = test::ReadAll(p);
    return std::string(bytes.begin(), bytes.end());
}

TEST(HostTraceFlag, IsKeptInTheRegistryStore) {
    test::TempDir root;
    ASSERT_EQ(::setenv("KEPLO_REGISTRY_ROOT", root.str().c_str(), 1), 0);
    (void)WriteTraceFlag();
    (void)WriteTraceFlag();  // a second run writes the same value again
    EXPECT_EQ(platform::HostPlatform().RegistryReadString(platform::RegistryHive::LocalMachine, kTraceFlagKey,
                                                          kTraceFlagName, platform::RegistryView::Force64),
              "-T272");
    const std::string hive = ReadText(root / "HKEY_LOCAL_MACHINE.reg");
    EXPECT_NE(hive.find("[HKEY_LOCAL_MACHINE\\" + std::string(kTraceFlagKey) + "]"), std::string::npos) << hive;
    ::unsetenv("KEPLO_REGISTRY_ROOT");
}

TEST(HostEngineSetup, PassesTheArgumentsAndWaitsForTheSetupProgram) {
    test::TempDir dir;
    const auto sql = dir / "KeploSystem" / "SQL";
    std::filesystem::create_directories(sql);
    // A stand-in setup program: records its arguments and whether the configuration exists, runs a while.
    std::ofstream(sql / "setup.exe") << "#!/bin/sh\n"
                                        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
                                        "sleep 1\n"
                                        "echo finished > \"$0.done\"\n";
    std::filesystem::permissions(sql / "setup.exe", std::filesystem::perms::owner_all);
    const std::string temp = dir.str() + "/temp with blanks/";
    std::filesystem::create_directories(temp);

    NoHost host;
    (void)RunEngineSetup(host, dir.str(), temp);

    EXPECT_TRUE(std::filesystem::exists(sql / "setup.exe.done"));  // the wait lasted until it ended
    EXPECT_EQ(ReadText(sql / "setup.exe.args"),
              "/Q\n/SAPWD=PkLmZ4747$%&\n/ConfigurationFile=" + EngineConfigurationPath(temp) + "\n");
    EXPECT_EQ(ReadText(std::filesystem::path(temp) / "rtmp.ini"), EngineConfigurationText());
}

}  // namespace
}  // namespace keplo::sqlprov
