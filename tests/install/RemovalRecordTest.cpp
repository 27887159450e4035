#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "install/InstalledFiles.h"
#include "install/RemoverCopy.h"
#include "install/UninstallEntry.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "tests/platform_fake/FakePlatform.h"
#include "tests/support/TempDir.h"

// What an installation leaves for its removal: the installed-files list, the entry in the installed-programs
// list and the remover copied out of the setup.
namespace keplo::install {
namespace {

using Items = std::vector<InstalledItem>;

TEST(InstalledFiles, ListsTheEntriesAndTheFoldersTheyPassThrough) {
    const InstalledFiles list = InstalledFiles::FromEntryNames({
        "Keplo.exe",
        "Data/",
        "Data/Keplo.mdf",
        "Reports/Sub/Factor1.fr3",  // folders without entries of their own
        "reports/sub/",             // the same folder again, in other letters
        "../outside.txt",           // names that would leave the folder are not listed
        "C:/Windows/x.dll",
        "/etc/passwd",
    });
    const Items expected = {{false, "Keplo.exe"}, {true, "Data"},         {false, "Data\\Keplo.mdf"},
                            {true, "Reports"},    {true, "Reports\\Sub"}, {false, "Reports\\Sub\\Factor1.fr3"}};
    EXPECT_EQ(list.Items(), expected);
}

TEST(InstalledFiles, TextRoundTripsAndOnlyItsOwnFormatIsRead) {
    InstalledFiles list;
    list.Add({true, "Reports"});
    list.Add({false, "Reports\\گزارش فروش.fr3"});
    list.Add({false, "Keplo.exe"});
    const std::string text = list.Serialize();
    EXPECT_EQ(text, "KeploSetup installed files 1\nD Reports\nF Reports\\گزارش فروش.fr3\nF Keplo.exe\n");
    ASSERT_TRUE(InstalledFiles::Parse(text));
    EXPECT_EQ(InstalledFiles::Parse(text)->Items(), list.Items());

    // One bad line refuses the whole list: a remover must never act on a list it does not understand,
    // and never on a path outside the application folder.
    for (const std::string_view bad :
         {"", "KeploSetup installed files 2\nF a\n", "F Keplo.exe\n", "KeploSetup installed files 1\nX Keplo.exe\n",
          "KeploSetup installed files 1\nF \n", "KeploSetup installed files 1\nF ..\\Windows\\x.dll\n",
          "KeploSetup installed files 1\nF Data\\..\\..\\x\n", "KeploSetup installed files 1\nF C:\\Windows\\x.dll\n",
          "KeploSetup installed files 1\nF \\\\server\\share\\x\n", "KeploSetup installed files 1\nD Reports\\\n",
          "KeploSetup installed files 1\nF a/b\n", "KeploSetup installed files 1\nFKeplo.exe\n"})
        EXPECT_FALSE(InstalledFiles::Parse(bad)) << bad;
}

TEST(InstalledFiles, IsWrittenWhole) {
    test::TempDir dir;
    const std::string path = InstalledFiles::ListPath(dir.str());
    InstalledFiles first;
    first.Add({false, "Keplo.exe"});
    first.Write(path);
    InstalledFiles second = InstalledFiles::FromEntryNames({"Keplo.exe", "Tools/BZar.ttf"});
    second.Write(path);
    ASSERT_TRUE(InstalledFiles::Read(path));
    EXPECT_EQ(InstalledFiles::Read(path)->Items(), second.Items());
    // Nothing of the writing is left beside the list.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_FALSE(InstalledFiles::Read(dir.str() + "\\missing.lst"));
}

TEST(UninstallEntry, HoldsEveryValueAndGoesAway) {
    test::FakePlatform fake;
    platform::ScopedPlatform scope(fake);
    const std::string key(kUninstallKey);
    // A drive root joined with "\KeploSystem" doubles the separator; the entry shows the folder as Windows
    // reads it.
    ASSERT_TRUE(WriteUninstallEntry("D:\\\\KeploSystem", 5 * 1024 * 1024 + 1));
    const auto text = [&](const char* name) {
        return fake.RegistryValue(platform::RegistryHive::LocalMachine, key, name);
    };
    const auto number = [&](const char* name) {
        return fake.RegistryDword(platform::RegistryHive::LocalMachine, key, name);
    };
    EXPECT_EQ(key, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KeploSystem");
    EXPECT_EQ(text("DisplayName"), "سیستم یکپارچه مالی کپلو");
    EXPECT_EQ(text("DisplayVersion"), ProductVersion());
    EXPECT_EQ(text("Publisher"), "Keplo");
    EXPECT_EQ(text("InstallLocation"), "D:\\KeploSystem");
    EXPECT_EQ(text("DisplayIcon"), "D:\\KeploSystem\\Keplo.exe");
    EXPECT_EQ(text("UninstallString"), "\"D:\\KeploSystem\\KeploUninstall.exe\" /uninstall");
    EXPECT_EQ(text("QuietUninstallString"), "\"D:\\KeploSystem\\KeploUninstall.exe\" /uninstall /silent");
    EXPECT_EQ(number("EstimatedSize"), 5u * 1024u + 1u);  // kilobytes, rounded up
    EXPECT_EQ(number("NoModify"), 1u);
    EXPECT_EQ(number("NoRepair"), 1u);
    // The 32-bit setup's own view: the one Windows redirects for 32-bit programs.
    for (const auto& call : fake.CallsTo("RegistryWriteDword"))
        EXPECT_EQ(call.args.back(), "default");

    ASSERT_TRUE(RemoveUninstallEntry());
    EXPECT_FALSE(fake.RegistryKeyHasValues(platform::RegistryHive::LocalMachine, key));
}

TEST(UninstallEntry, PathsAsWindowsReadsThem) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"D:\\\\KeploSystem", "D:\\KeploSystem"},
                 {"C:\\Program Files\\\\KeploSystem", "C:\\Program Files\\KeploSystem"},
                 {"\\\\server\\share\\\\KeploSystem", "\\\\server\\share\\KeploSystem"},
                 {"/opt//KeploSystem", "/opt//KeploSystem"}};
    for (const auto& c : cases)
        EXPECT_EQ(DisplayPath(c.in), c.out) << c.in;
}

std::vector<char> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(RemoverCopy, IsTheSetupWithoutItsPayload) {
    test::TempDir dir;
    const std::string image = std::string(4096, 'M') + "program image end";
    const std::string payload = "PK\x03\x04 the payload";
    std::vector<char> setup = Bytes(image + payload);
    const auto trailer = static_cast<uint32_t>(payload.size() + 4);
    for (int shift : {0, 8, 16, 24})
        setup.push_back(static_cast<char>(trailer >> shift));
    test::WriteAll(dir.path() / "KeploSetup.exe", setup);

    const std::string target = dir.str() + "/KeploUninstall.exe";
    EXPECT_EQ(CopyProgramImage(dir.str() + "/KeploSetup.exe", target), static_cast<int64_t>(image.size()));
    EXPECT_EQ(test::ReadAll(platform::NativePath(target)), Bytes(image));
#ifndef _WIN32
    EXPECT_EQ(std::filesystem::status(platform::NativePath(target)).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::owner_exec);
#endif

    // A program without a payload has none to strip: it is not a setup, and nothing is written.
    test::WriteAll(dir.path() / "Plain.exe", Bytes(image));
    EXPECT_THROW(CopyProgramImage(dir.str() + "/Plain.exe", dir.str() + "/Other.exe"), Error);
    EXPECT_FALSE(platform::FileExists(dir.str() + "/Other.exe"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

}  // namespace
}  // namespace keplo::install
