#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Error.h"
#include "platform/Platform.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/platform/ShortcutReader.h"

#ifdef _WIN32
#include "platform/win/WinPrograms.h"
#endif

namespace keplo::platform {
namespace {

using test::PathIn;
using test::ReadText;
using test::WriteText;

class ShellTest : public ::testing::Test {
  protected:
    Platform& host = HostPlatform();
    test::TempDir dir;
};

TEST_F(ShellTest, ReportsA64BitSystem) {
    // Expected true on every host this runs on, POSIX included.
    EXPECT_TRUE(host.IsWindows64());
#ifdef _WIN32
    // IsWow64Process answers for this program: the 32-bit product runs under WOW64, a 64-bit build does not.
    EXPECT_EQ(win::RunsUnderWow64(), sizeof(void*) == 4);
#endif
}

#ifdef _WIN32
TEST_F(ShellTest, HidesTheWindowWithTheTitle) {
    // A visible STATIC window whose title is exactly the name passed to HideWindowByTitle.
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"KeploFonts.exe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100,
                                          100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(::IsWindowVisible(window));
    host.HideWindowByTitle("KeploFonts.exe");
    EXPECT_FALSE(::IsWindowVisible(window));
    host.HideWindowByTitle("no such window");  // nothing to do
    ::DestroyWindow(window);
}
#endif

TEST_F(ShellTest, AdministratorTest) {
    if (test::RunningUnderWine())
        GTEST_SKIP() << "Wine reports every user as an administrator, so IsUserAnAdmin cannot be checked here";
#ifndef _WIN32
    // On POSIX, an administrator is a process with effective UID 0.
    EXPECT_EQ(host.IsUserAnAdmin(), ::geteuid() == 0);
#endif
}

TEST_F(ShellTest, TemporaryFolderEndsWithASeparator) {
    const std::string temp = host.GetTempDirectory();
    ASSERT_FALSE(temp.empty());
#ifdef _WIN32
    EXPECT_EQ(temp.back(), '\\');
#else
    EXPECT_EQ(temp.back(), '/');
#endif
    EXPECT_TRUE(DirectoryExists(temp));
}

TEST_F(ShellTest, CommonDesktopFolder) {
#ifndef _WIN32
    // The path has a space in it. The inner block's ScopedEnv restores XDG_DESKTOP_DIR when the
    // block ends.
    const std::string desktop = dir.str() + "/Desk top";
    {
        test::ScopedEnv xdg("XDG_DESKTOP_DIR", desktop);
        EXPECT_EQ(host.GetSpecialFolder(kCsidlCommonDesktopDirectory), desktop);
    }
    // With XDG_DESKTOP_DIR empty, the answer falls back to HOME followed by "/Desktop".
    test::ScopedEnv noXdg("XDG_DESKTOP_DIR", "");
    test::ScopedEnv home("HOME", dir.str());
    EXPECT_EQ(host.GetSpecialFolder(kCsidlCommonDesktopDirectory), dir.str() + "/Desktop");
    EXPECT_EQ(host.GetSpecialFolder(0x05), "") << "no stand-in for the documents folder";
#endif
    // This check runs on every platform: the folder reported must exist.
    EXPECT_TRUE(DirectoryExists(host.GetSpecialFolder(kCsidlCommonDesktopDirectory)));
}

TEST_F(ShellTest, ShortcutStartsTheTargetInItsOwnFolder) {
    ASSERT_TRUE(CreateDir(PathIn(dir, "Keplo System")));
    const std::string target = PathIn(dir, "Keplo System\\Keplo.exe");
    WriteText(target, "");
    const std::string link = PathIn(dir, "\xD8\xAD\xD8\xB3\xD8\xA7\xD8\xA8\xD8\xAF\xD8\xA7\xD8\xB1\xDB\x8C.lnk");

    host.CreateShortcut(target, link);

    const auto shortcut = test::ReadShortcut(link);
    ASSERT_TRUE(shortcut.has_value());
    EXPECT_EQ(shortcut->target, FromNativePath(NativePath(target)));
    // The working folder is the target's own folder, written with a trailing separator.
    EXPECT_EQ(shortcut->workingFolder, FromNativePath(NativePath(PathIn(dir, "Keplo System\\"))));
}

TEST_F(ShellTest, DeleteFolderRemovesATreeAndRefusesAMissingOne) {
    const std::string root = PathIn(dir, "SQL");
    ASSERT_TRUE(ForceDirectories(PathIn(dir, "SQL\\x64\\Setup\\deep")));
    WriteText(PathIn(dir, "SQL\\setup.exe"), "x");
    WriteText(PathIn(dir, "SQL\\x64\\Setup\\deep\\data.bin"), "y");
    const std::string readOnly = PathIn(dir, "SQL\\x64\\readonly.txt");
    WriteText(readOnly, "z");
    // A read-only file inside the tree shows that deletion is not stopped by it.
    std::filesystem::permissions(NativePath(readOnly), std::filesystem::perms::owner_read);

    EXPECT_TRUE(host.DeleteFolder(root));
    EXPECT_FALSE(DirectoryExists(root));
    EXPECT_TRUE(DirectoryExists(dir.str())) << "only the named folder goes";

    // The folder is already gone, so a second delete reports failure, as a path that never existed
    // does.
    EXPECT_FALSE(host.DeleteFolder(root));
    EXPECT_FALSE(host.DeleteFolder(PathIn(dir, "never\\there")));
}

TEST_F(ShellTest, DiskSpaceOfAVolume) {
    int64_t freeBytes = -1, totalBytes = -1;
#ifdef _WIN32
    ASSERT_TRUE(host.GetDiskSpace(host.GetTempDirectory().substr(0, 3), freeBytes, totalBytes));
    EXPECT_GT(totalBytes, 0);
    EXPECT_GE(freeBytes, 0);
    EXPECT_LE(freeBytes, totalBytes);
#else
    // A 4 MiB tmpfs mounted in the probe's own mount namespace gives exact figures.
    const std::string out = PathIn(dir, "space.txt");
    // The probe mounts a 4 MiB (4194304-byte) tmpfs. A fresh mount must report free and total both
    // equal to that size.
    ASSERT_TRUE(test::RunProbe({"tmpfs-space", out}));
    const auto result = ReadText(out);
    ASSERT_TRUE(result.has_value());
    if (result->starts_with("unsupported"))
        GTEST_SKIP() << "cannot mount a private tmpfs here (" << *result << "), which needs root";
    EXPECT_EQ(*result, "ok 4194304 4194304");
    // A path that does not exist yet is answered for its existing parent.
    ASSERT_TRUE(host.GetDiskSpace(dir.str() + "/not/yet/made", freeBytes, totalBytes));
    EXPECT_GT(totalBytes, 0);
    EXPECT_LE(freeBytes, totalBytes);
#endif
}

TEST_F(ShellTest, UnusablePathsGiveNoDiskSpace) {
    // An empty path, a drive letter and a relative path must all fail and leave both outputs at
    // -1.
    for (const char* path : {"", "Q:\\", "relative\\folder"}) {
        int64_t freeBytes = -1, totalBytes = -1;
        EXPECT_FALSE(host.GetDiskSpace(path, freeBytes, totalBytes)) << path;
        EXPECT_EQ(freeBytes, -1) << path;
        EXPECT_EQ(totalBytes, -1) << path;
    }
}

TEST_F(ShellTest, EveryoneAccountName) {
    EXPECT_EQ(host.LookupAccountNameOfSid("S-1-1-0"), "Everyone");
    // A string that is not a SID throws Error rather than returning an empty name.
    EXPECT_THROW(host.LookupAccountNameOfSid("not a sid"), Error);
}

TEST_F(ShellTest, FullControlForEveryone) {
    const std::string file = PathIn(dir, "Keplo.mdf");
    WriteText(file, "data");
#ifdef _WIN32
    host.GrantFullControl(host.LookupAccountNameOfSid("S-1-1-0"), file);
    if (test::RunningUnderWine())
        GTEST_SKIP() << "Wine keeps no access-control list on files, so the grant's effect cannot be observed";
    EXPECT_TRUE(test::EveryoneHasFullControl(file));
#else
    // The file starts with owner read and write only.
    std::filesystem::permissions(NativePath(file),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    host.GrantFullControl(host.LookupAccountNameOfSid("S-1-1-0"), file);
    const auto perms = std::filesystem::status(NativePath(file)).permissions();
    using P = std::filesystem::perms;
    // After the grant, read and write are set for owner, group and others, with no execute bits.
    EXPECT_EQ(perms & (P::all),
              P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read | P::others_write);
    host.GrantFullControl("Everyone", PathIn(dir, "missing.ldf"));  // silent
#endif
}

}  // namespace
}  // namespace keplo::platform
