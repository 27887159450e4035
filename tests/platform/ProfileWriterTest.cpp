/*
 * Checks the host's profile (INI) writer on real files. A table of before and after texts covers
 * creating a file or a section, replacing a value and adding a key, with names matched regardless
 * of case. On hosts other than Windows, further cases expect the file's own layout to survive byte
 * for byte. Two more checks cover failure on a read-only file and on a missing folder. Each case
 * writes its before text into a fresh temporary folder, makes one WriteProfileString call and
 * compares the whole file afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Platform.h"
#include "tests/platform/PlatformTestSupport.h"

namespace keplo::platform {
namespace {

using test::PathIn;
using test::ReadText;
using test::WriteText;

struct ProfileCase {
    const char* label;
    // With nullopt nothing is written beforehand, so the writer has to create the file.
    std::optional<std::string> before;  // nothing: the file does not exist
    const char* section;
    const char* key;
    const char* value;
    // The expected content of the whole file, byte for byte, line ends included.
    std::string after;
};

// Lets the test output show a case by its label.
void PrintTo(const ProfileCase& c, std::ostream* os) {
    *os << c.label;
}

class ProfileWriterTable : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileWriterTable, EditsOnlyTheEntry) {
    const ProfileCase& c = GetParam();
    test::TempDir dir;
    const std::string file = PathIn(dir, "ConStr.ini");
    if (c.before)
        WriteText(file, *c.before);

    // ASSERT stops the case if the write fails, instead of going on to compare a file that was
    // never changed.
    ASSERT_TRUE(HostPlatform().WriteProfileString(file, c.section, c.key, c.value));

    EXPECT_EQ(ReadText(file), c.after);
}

// A new section goes at the end of the file. A new key goes after its section's last entry, before
// the next section header. A case-insensitive match keeps the existing spelling of the section and
// key and replaces only the value. A key of the same name in another section is left alone.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileWriterTable,
    ::testing::Values(ProfileCase{"newFile", std::nullopt, "ServerName", "ServerName", ".\\Keplo2012",
                                  "[ServerName]\r\nServerName=.\\Keplo2012\r\n"},
                      ProfileCase{"newSectionAtTheEnd", "[Other]\r\na=1\r\n", "ServerName", "ServerName", "srv",
                                  "[Other]\r\na=1\r\n[ServerName]\r\nServerName=srv\r\n"},
                      ProfileCase{"replaceInPlace",
                                  "[Other]\r\na=1\r\n[ServerName]\r\nServerName=old\r\nUser=sa\r\n[Tail]\r\nb=2\r\n",
                                  "ServerName", "ServerName", "new",
                                  "[Other]\r\na=1\r\n[ServerName]\r\nServerName=new\r\nUser=sa\r\n[Tail]\r\nb=2\r\n"},
                      ProfileCase{"newKeyAfterTheSectionsLastEntry", "[ServerName]\r\nUser=sa\r\n[Tail]\r\nb=2\r\n",
                                  "ServerName", "ServerName", "srv",
                                  "[ServerName]\r\nUser=sa\r\nServerName=srv\r\n[Tail]\r\nb=2\r\n"},
                      ProfileCase{"namesIgnoreCase", "[servername]\r\nSERVERNAME=old\r\n", "ServerName", "ServerName",
                                  "srv", "[servername]\r\nSERVERNAME=srv\r\n"},
                      ProfileCase{"sameNameInAnotherSectionUntouched", "[A]\r\nServerName=keep\r\n", "ServerName",
                                  "ServerName", "srv", "[A]\r\nServerName=keep\r\n[ServerName]\r\nServerName=srv\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

#ifndef _WIN32
// Byte-exact details of this implementation where the Windows writer (as Wine implements it) reformats
// the file: blank lines, comments, line ends and spacing are kept.
INSTANTIATE_TEST_SUITE_P(
    KeepsTheFilesOwnForm, ProfileWriterTable,
    ::testing::Values(ProfileCase{"blankLinesKept", "[S]\r\nU=sa\r\n\r\n[T]\r\nK=2\r\n", "S", "K", "1",
                                  "[S]\r\nU=sa\r\nK=1\r\n\r\n[T]\r\nK=2\r\n"},
                      ProfileCase{"noFinalLineBreak", "[A]\r\nk=v", "S", "K", "1", "[A]\r\nk=v\r\n[S]\r\nK=1\r\n"},
                      ProfileCase{"unixLineEnds", "; note\n[S]\nK = old\nZ=1\n", "s", "k", "new",
                                  "; note\n[S]\nK=new\nZ=1\n"},
                      ProfileCase{"utf16File", std::string("\xFF\xFE[\0S\0]\0\r\0\n\0", 12), "S", "K", "\xD8\xA8",
                                  std::string("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\x28\x06\r\0\n\0", 22)}),
    [](const auto& info) { return std::string(info.param.label); });
#endif

// The file is made read-only by granting read permission only, with no write bits.
TEST(ProfileWriter, FailsOnReadOnlyFileAndMissingFolder) {
    test::TempDir dir;
    const std::string file = PathIn(dir, "ConStr.ini");
    WriteText(file, "[ServerName]\r\nServerName=old\r\n");
    std::filesystem::permissions(NativePath(file), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);

    // Wine keeps the read-only attribute as the file's Unix write bits, which do not stop root.
    if (!test::RunningUnderWine()) {
        // A refused write must return false and leave the original text in place.
        EXPECT_FALSE(HostPlatform().WriteProfileString(file, "ServerName", "ServerName", "new"));
        EXPECT_EQ(ReadText(file), "[ServerName]\r\nServerName=old\r\n");
    }

    // The folder is missing, so the call must fail without creating the folder or the file.
    const std::string missing = PathIn(dir, "NoSuchFolder\\ConStr.ini");
    EXPECT_FALSE(HostPlatform().WriteProfileString(missing, "ServerName", "ServerName", "new"));
    EXPECT_FALSE(FileExists(missing));

    // The owner's write bit is given back before the temporary folder is removed, so the read-only
    // file does not get in the way of removing it.
    std::filesystem::permissions(NativePath(file), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

}  // namespace
}  // namespace keplo::platform
