#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "TestSupport.h"
#include "sqlengine/DataFileResolver.h"

namespace keplo::sqlengine {
namespace {

// A Wine prefix whose drive C: is its drive_c folder, linked as Wine links it, holding an installation.
class WinePrefixFiles : public ::testing::Test {
  protected:
    WinePrefixFiles() {
        data = folder.MakeFile("prefix/drive_c/KeploSystem/Data/Keplo.mdf");
        std::filesystem::create_directories(folder.Path() + "/prefix/dosdevices");
        std::filesystem::create_directory_symlink("../drive_c", folder.Path() + "/prefix/dosdevices/c:");
        host = folder.MakeFile("host/Keplo_log.ldf");
    }
    std::string Prefix() const { return folder.Path() + "/prefix"; }

    test::TempFolder folder;
    std::string data, host;
};

TEST_F(WinePrefixFiles, APathOnADriveIsFoundOnThePrefixDriveOfThatLetter) {
    const DataFileResolver resolver(Prefix());
    const std::string found = Prefix() + "/dosdevices/c:/KeploSystem/Data/Keplo.mdf";
    struct Case {
        const char* path;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"C:\\\\KeploSystem\\Data\\Keplo.MDF", found},  // a root with its own backslash, doubled
        {"c:\\KeploSystem\\DATA\\keplo.mdf", found},
        {"C:/KeploSystem/Data/Keplo.mdf", found},
        {"C:\\..\\..\\KeploSystem\\Data\\Keplo.mdf", found},  // above the root is the root
        {"C:\\KeploSystem\\Data\\Keplo_log.LDF", std::nullopt},
        {"C:\\KeploSystem\\Data", std::nullopt},             // a folder
        {"D:\\KeploSystem\\Data\\Keplo.mdf", std::nullopt},  // no such drive
        {"C:KeploSystem\\Data\\Keplo.mdf", std::nullopt},    // relative to the drive's current folder
        {"KeploSystem\\Data\\Keplo.mdf", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(resolver.Resolve(c.path), c.expected);
    }
    EXPECT_EQ(resolver.Resolve(host), host) << "host paths are found as ever";
}

TEST_F(WinePrefixFiles, WithoutAPrefixNoDriveIsFound) {
    const DataFileResolver resolver;
    EXPECT_EQ(resolver.Resolve("C:\\KeploSystem\\Data\\Keplo.mdf"), std::nullopt);
    EXPECT_EQ(resolver.Resolve(data), data);
}

}  // namespace
}  // namespace keplo::sqlengine
