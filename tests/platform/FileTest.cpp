#include "platform/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "tests/platform/PlatformTestSupport.h"

namespace keplo::platform {
namespace {

using test::PathIn;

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

    f.Seek(2);
    f.WriteAll("ab", 2);
    f.SetSize(5);
    EXPECT_EQ(f.Size(), 5);
    f.Close();
    EXPECT_EQ(test::ReadText(path), "01ab4");
    EXPECT_EQ(FileSize(path), 5);
}

TEST(File, ReadsAtOffsetsFromSeveralThreads) {
    test::TempDir dir;
    const std::string path = PathIn(dir, "blocks.bin");
    std::string content;
    for (int i = 0; i < 4096; ++i)
        content += static_cast<char>(i * 7);
    test::WriteText(path, content);
    const File f = File::Open(path, FileMode::OpenRead);
    std::vector<std::thread> readers;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            char buf[64];
            for (int round = 0; round < 200; ++round) {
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
    EXPECT_FALSE(FileExists(missing)) << "opening for reading creates nothing";
}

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
    EXPECT_EQ(FileSize(sub), -1);
    const auto entries = ListDirectory(PathIn(dir, "Keplo System\\Data\\"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Keplo.mdf");
    EXPECT_FALSE(entries[0].isDirectory);

    const std::string moved = PathIn(dir, "Keplo System\\moved.mdf");
    test::WriteText(moved, "old");
    EXPECT_TRUE(RenameFile(mdf, moved)) << "replaces the target";
    EXPECT_EQ(test::ReadText(moved), "db");
    EXPECT_TRUE(DeleteFile(moved));
    EXPECT_FALSE(DeleteFile(moved));
}

}  // namespace
}  // namespace keplo::platform
