#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "tests/platform/PlatformTestSupport.h"

namespace keplo::platform {
namespace {

using test::PathIn;
using test::ReadText;

// The stand-in controls record a run of their registration entry, with their bitness, in the file named
// by this variable, which the registration program inherits.
class RegisterOcxTest : public ::testing::Test {
  protected:
    RegisterOcxTest() {
        EXPECT_TRUE(CreateDir(PathIn(dir, "Tools dir")));
#ifndef _WIN32
        // This host has no registration program; the probe plays it, configured by its full path.
        EXPECT_TRUE(CreateDir(PathIn(dir, "bin")));
        test::CopyProbe(PathIn(dir, "bin\\regsvr32"));
#endif
    }

    // Copies a file beside the test to a path with a space, as the payload's Tools folder could be.
    std::string Control(const std::string& builtName, const std::string& name) {
        const std::string path = PathIn(dir, "Tools dir\\" + name);
        std::filesystem::copy_file(NativePath(test::BesideTest(builtName)), NativePath(path));
        return path;
    }

    test::TempDir dir;
    const std::string marker = PathIn(dir, "registered.txt");
    test::ScopedEnv markerEnv{"KEPLO_TEST_OCX_MARKER", NativePath(marker).string()};
#ifndef _WIN32
    test::ScopedEnv regsvr32{"KEPLO_REGSVR32", NativePath(PathIn(dir, "bin\\regsvr32")).string()};
#endif
};

TEST_F(RegisterOcxTest, RegistersALoadableControlWithAnEntryInAPathWithSpaces) {
    HostPlatform().RegisterOcx(Control(KEPLO_CONTROL_NAME, "ARM ActiveX X64.ocx"));
    EXPECT_EQ(ReadText(marker), sizeof(void*) == 8 ? "registered 64-bit\n" : "registered 32-bit\n");
}

#ifdef KEPLO_CONTROL64_NAME
// The 32-bit process under WOW64 registers both controls in the installation's order, each by the
// regsvr32 of its own kind: the 64-bit one could never be loaded here.
TEST_F(RegisterOcxTest, On64BitWindowsBothKindsAreRegistered) {
    ASSERT_TRUE(HostPlatform().IsWindows64());
    HostPlatform().RegisterOcx(Control(KEPLO_CONTROL64_NAME, "ARM ActiveX_X64.ocx"));
    HostPlatform().RegisterOcx(Control(KEPLO_CONTROL_NAME, "ARM ActiveX_X86.ocx"));
    EXPECT_EQ(ReadText(marker), "registered 64-bit\nregistered 32-bit\n");
}
#endif

TEST_F(RegisterOcxTest, SkipsSilentlyWhatCannotBeRegistered) {
    test::WriteText(PathIn(dir, "Tools dir\\text.ocx"), "not a library");
    const std::string cases[] = {
        Control(KEPLO_NOCONTROL_NAME, "no entry.ocx"),
        PathIn(dir, "Tools dir\\text.ocx"),
        PathIn(dir, "Tools dir\\missing.ocx"),
    };
    for (const auto& path : cases) {
        HostPlatform().RegisterOcx(path);
        EXPECT_FALSE(ReadText(marker).has_value()) << path;
    }
}

#ifndef _WIN32
TEST_F(RegisterOcxTest, WithoutARegistrationProgramNothingIsRegistered) {
    test::ScopedEnv noTool("KEPLO_REGSVR32", "");
    HostPlatform().RegisterOcx(Control(KEPLO_CONTROL_NAME, "ARM_ActiveX_X64.ocx"));
    EXPECT_FALSE(ReadText(marker).has_value());
}
#endif

}  // namespace
}  // namespace keplo::platform
