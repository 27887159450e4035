/*
 * Exercises the file layer against the real host file system inside throwaway temporary folders: a
 * File's cursor against its positional reads, positional reads from several threads, open
 * failures, folder creation, listing, rename and delete, the extended-length path form on Windows,
 * and the names of temporary files written beside a target along with the removal of those left by
 * ended processes. Each test makes its own TempDir, so nothing carries over between tests. The
 * cleanup test installs a FakePlatform through ScopedPlatform, which puts the set of running
 * process ids under the test's control.
 */
#include "platform/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/FileTimes.h"
#include "platform/TempFiles.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/platform_fake/FakePlatform.h"
#ifdef _WIN32
#include "platform/win/WinHandles.h"
#endif

namespace keplo::platform {
namespace {

using test::PathIn;

// A worked sequence: ten bytes written leave the cursor at 10, and seeking -4 from the end gives
// 6. ReadAt(1, 3) returns "123" and leaves the cursor at 6, while ReadAt(8, 3) finds only bytes 8
// and 9. The plain Read from 6 gets "6789", the next Read returns 0, and ReadExact throws rather
// than return a short count.
TEST(File, PositionAndPositionalReadsStayApart) {
    test::TempDir dir;
    const std::string path = PathIn(dir, "data.bin");
    File f = File::Open(path, FileMode::CreateTruncate);
    f.WriteAll("0123456789", 10);
    EXPECT_EQ(f.Position(), 10);
    EXPECT_EQ(f.Seek(-4, SeekOrigin::End), 6);

    char at[3] = {};
    EXPECT_EQ(f.ReadAt(1, at, 3), 3u);
    EXPECT_EQ(std::string(at, 3), "123");
    EXPECT_EQ(f.Position(), 6) << "a read at an offset leaves the position alone";
    EXPECT_EQ(f.ReadAt(8, at, 3), 2u) << "short at the end";

    char rest[8] = {};
    EXPECT_EQ(f.Read(rest, sizeof rest), 4u);
    EXPECT_EQ(std::string(rest, 4), "6789");
    EXPECT_EQ(f.Read(rest, 1), 0u);
    EXPECT_THROW(f.ReadExact(rest, 1), Error);

    // Seek with one argument lands at offset 2, so "ab" overwrites "23" and gives "01ab456789",
    // which SetSize then cuts to the five bytes "01ab4".
    f.Seek(2);
    f.WriteAll("ab", 2);
    f.SetSize(5);
    EXPECT_EQ(f.Size(), 5);
    f.Close();
    EXPECT_EQ(test::ReadText(path), "01ab4");
    EXPECT_EQ(FileSize(path), 5);
}

// Four threads share one const File, so only positional reads are usable here, and each read must
// fetch the bytes at its own offset whatever the other threads are doing.
TEST(File, ReadsAtOffsetsFromSeveralThreads) {
    test::TempDir dir;
    const std::string path = PathIn(dir, "blocks.bin");
    std::string content;
    // Multiplying by 7 makes neighbouring bytes differ, so a block fetched from the wrong offset
    // fails the comparison.
    for (int i = 0; i < 4096; ++i)
        content += static_cast<char>(i * 7);
    test::WriteText(path, content);
    const File f = File::Open(path, FileMode::OpenRead);
    std::vector<std::thread> readers;
    // Each thread counts only in its own slot, so the counters need no locking.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            char buf[64];
            for (int round = 0; round < 200; ++round) {
                // The modulo keeps every offset at or below 3999, so offset plus 64 stays within
                // the 4096 bytes and every read should come back full.
                const uint64_t offset = static_cast<uint64_t>((round * 61 + t * 17) % 4000);
                if (f.ReadAt(offset, buf, sizeof buf) != sizeof buf ||
                    !std::equal(buf, buf + sizeof buf, content.begin() + static_cast<std::ptrdiff_t>(offset)))
                    ++mismatches[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// Two opens of a missing file and one of a folder must each throw Error, naming the path exactly
// as given and carrying a non-empty system message.
TEST(File, OpenFailuresNameThePath) {
    test::TempDir dir;
    const std::string missing = PathIn(dir, "missing.bin");
    for (const auto& [path, mode] :
         {std::pair{missing, FileMode::OpenRead}, std::pair{missing, FileMode::OpenReadWrite},
          std::pair{dir.str(), FileMode::OpenRead}}) {
        try {
            (void)File::Open(path, mode);
            ADD_FAILURE() << path;
        } catch (const Error& e) {
            EXPECT_EQ(e.Object(), path);
            EXPECT_FALSE(e.SystemMessage().empty());
        }
    }
    // This check comes after all three attempts, so OpenReadWrite must not create the missing file
    // either.
    EXPECT_FALSE(FileExists(missing)) << "opening for reading creates nothing";
}

// CreateDir makes one level only, so it fails while the parent is missing and again once the
// folder exists; ForceDirectories builds the whole chain.
TEST(FileSystem, FoldersFilesAndListing) {
    test::TempDir dir;
    const std::string sub = PathIn(dir, "Keplo System\\Data");
    EXPECT_FALSE(CreateDir(sub)) << "the parent is missing";
    EXPECT_TRUE(ForceDirectories(sub));
    EXPECT_FALSE(CreateDir(sub)) << "exists already";
    EXPECT_TRUE(DirectoryExists(sub));
    EXPECT_FALSE(FileExists(sub));

    const std::string mdf = PathIn(dir, "Keplo System\\Data\\Keplo.mdf");
    test::WriteText(mdf, "db");
    EXPECT_TRUE(FileExists(mdf));
    // FileSize gives -1 for a folder.
    EXPECT_EQ(FileSize(sub), -1);
    // The path ends in a separator, and the listing must still hold just the one file, with no
    // entries for the folder itself or its parent.
    const auto entries = ListDirectory(PathIn(dir, "Keplo System\\Data\\"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Keplo.mdf");
    EXPECT_FALSE(entries[0].isDirectory);

    const std::string moved = PathIn(dir, "Keplo System\\moved.mdf");
    test::WriteText(moved, "old");
    // The target already exists, and the rename must still succeed, leaving the target with the
    // moved file's content.
    EXPECT_TRUE(RenameFile(mdf, moved)) << "replaces the target";
    EXPECT_EQ(test::ReadText(moved), "db");
    EXPECT_TRUE(DeleteFile(moved));
    // A second delete of the same file returns false rather than throwing.
    EXPECT_FALSE(DeleteFile(moved));
}

#ifdef _WIN32
TEST(FileSystem, WindowsFileCallsTakeExtendedLengthPaths) {
    // Extended-length paths lift the 260-character limit; they are made absolute and normalised first, as
    // the system would have done with the path as given.
    const struct {
        const char* path;
        const wchar_t* handed;
    } cases[] = {
        {"C:\\KeploSystem\\Data\\Keplo.mdf", L"\\\\?\\C:\\KeploSystem\\Data\\Keplo.mdf"},
        {"C:\\\\KeploSystem\\.\\Data\\..\\Keplo.exe", L"\\\\?\\C:\\KeploSystem\\Keplo.exe"},
        {"C:/KeploSystem/Keplo.exe", L"\\\\?\\C:\\KeploSystem\\Keplo.exe"},
        {"C:\\KeploSystem\\Keplo.exe.", L"\\\\?\\C:\\KeploSystem\\Keplo.exe"},
        {"\\\\server\\share\\Keplo.exe", L"\\\\?\\UNC\\server\\share\\Keplo.exe"},
        {"\\\\?\\C:\\as given", L"\\\\?\\C:\\as given"},
        {"\\\\.\\pipe\\keplo", L"\\\\.\\pipe\\keplo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::FilePath(c.path), c.handed) << c.path;

    // A tree deeper than the limit: folders, a file written, renamed over another, listed and removed.
    test::TempDir dir;
    std::string deep = PathIn(dir, "");
    // Segments of 40 characters are added until the path passes 300 characters, which is beyond
    // the 260-character limit.
    while (deep.size() < 300)
        deep += "\\" + std::string(40, 'd');
    ASSERT_TRUE(ForceDirectories(deep));
    const std::string file = deep + "\\Keplo.mdf";
    // The temporary name lies in the same folder as the file, so the rename that follows stays
    // inside the deep folder.
    const std::string temp = TempNameBeside(file);
    File::Open(temp, FileMode::CreateTruncate).WriteAll("db", 2);
    ASSERT_TRUE(RenameFile(temp, file));
    EXPECT_EQ(FileSize(file), 2);
    EXPECT_EQ(ListDirectory(deep).size(), 1u);
    EXPECT_TRUE(DeleteFile(file));
}
#endif

// Names have the form target, ".~", process id, "-", counter, ".tmp". "a.~1-2.~3-4.tmp" shows that
// the last marker is the one parsed, so the target keeps its own earlier marker. A wrong
// extension, a missing or non-numeric id or counter, an empty target and an id too large for 32
// bits are all rejected.
TEST(TempFiles, NamesWrittenBesideATargetAreRecognised) {
    const struct {
        std::string name;
        std::optional<std::string> target;
        uint32_t pid;
    } cases[] = {
        {"Keplo.pack.~4242-0.tmp", "Keplo.pack", 4242},
        {"Keplo Fonts.exe.~7-12.tmp", "Keplo Fonts.exe", 7},
        {"a.~1-2.~3-4.tmp", "a.~1-2", 3},
        {"Keplo.pack", std::nullopt, 0},
        {"Keplo.pack.~42-0.old", std::nullopt, 0},  // another extension
        {"Keplo.pack.~x42-0.tmp", std::nullopt, 0},
        {"Keplo.pack.~42-.tmp", std::nullopt, 0},
        {"Keplo.pack.~-0.tmp", std::nullopt, 0},
        {".~42-0.tmp", std::nullopt, 0},                // beside no file
        {"Keplo.~99999999999-0.tmp", std::nullopt, 0},  // no process id
    };
    for (const auto& c : cases) {
        const auto parts = ParseTempName(c.name);
        ASSERT_EQ(parts.has_value(), c.target.has_value()) << c.name;
        if (parts) {
            EXPECT_EQ(parts->target, *c.target) << c.name;
            EXPECT_EQ(parts->pid, c.pid) << c.name;
        }
    }
    // The built name starts with the full target path followed by the ".~" marker.
    EXPECT_EQ(TempNameBeside("C:\\Setup\\Keplo.pack").find("C:\\Setup\\Keplo.pack.~"), 0u);
    // Round trip: the id parsed back from a freshly built name is this process's own id.
    EXPECT_EQ(ParseTempName(NativePath(TempNameBeside("C:\\Keplo.pack")).filename().string())->pid,
              static_cast<uint32_t>(test::ProcessId()));
}

// Only id 200 counts as running. The first call, with false and the pack as target, removes just
// files[0]: files[1] belongs to a running process, files[2] has another target, and files[4] has
// no counter, so it is not a temporary name. The second call, with true and no target, removes
// files[2] and also files[5] in the Data subfolder.
TEST(TempFiles, OnlyThoseOfEndedProcessesAreRemoved) {
    test::FakePlatform fake;
    ScopedPlatform platform(fake);
    fake.runningIds = {200};
    test::TempDir dir;
    ASSERT_TRUE(ForceDirectories(PathIn(dir, "app\\Data")));
    const std::vector<std::string> files = {"app\\Keplo.pack.~100-0.tmp", "app\\Keplo.pack.~200-1.tmp",
                                            "app\\Keplo.exe.~100-2.tmp",  "app\\Keplo.pack",
                                            "app\\notes.~100.tmp",        "app\\Data\\Keplo.mdf.~100-3.tmp"};
    auto remaining = [&] {
        std::vector<std::string> left;
        for (const std::string& f : files)
            if (FileExists(PathIn(dir, f)))
                left.push_back(f);
        return left;
    };
    for (const std::string& f : files)
        test::WriteText(PathIn(dir, f), "partial");
    // files[5] is made read-only, so the count of 2 shows that removal gets past that attribute.
    ASSERT_TRUE(SetFileArchiveAttributes(PathIn(dir, files[5]), kAttrReadOnly, 0));

    EXPECT_EQ(RemoveStaleTempFiles(PathIn(dir, "app"), false, "Keplo.pack"), 1);
    EXPECT_EQ(remaining(), (std::vector<std::string>{files[1], files[2], files[3], files[4], files[5]}));
    EXPECT_EQ(RemoveStaleTempFiles(PathIn(dir, "app"), true), 2);
    EXPECT_EQ(remaining(), (std::vector<std::string>{files[1], files[3], files[4]}));
}

}  // namespace
}  // namespace keplo::platform
