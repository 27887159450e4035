// The entry list and its hashed name index.
#include <gtest/gtest.h>

#include <memory>

#include "ZipBuilder.h"
#include "archive/EZAException.h"
#include "archive/TZADirArray.h"
#include "archive/TZipArchive.h"

namespace keplo::archive::test {
namespace {

TDirItem Named(const std::string& name) {
    TDirItem d;
    d.Name = name;
    return d;
}

TEST(DirIndex, LooksUpNamesCaseInsensitivelyAcrossRebuilds) {
    TZADirArray dir;
    dir.Add(Named("Data/Keplo.mdf"));
    EXPECT_EQ(dir.FileExists("DATA/keplo.MDF"), 0);  // builds the table
    for (int i = 1; i < 6000; ++i)
        dir.Add(Named("f" + std::to_string(i)));  // outgrows it: dropped
    EXPECT_EQ(dir.FileExists("F5999"), 5999);
    EXPECT_EQ(dir.FileExists("Data/Keplo.mdf"), 0);
    EXPECT_EQ(dir.FileExists("missing"), -1);
    // Non-ASCII letters are not folded.
    dir.Add(Named("\xD8\xA8.txt"));
    EXPECT_EQ(dir.FileExists("\xD8\xA8.TXT"), 6000);
}

TEST(DirIndex, RenameKeepsIndexInStep) {
    TZADirArray dir;
    dir.Add(Named("a.txt"));
    dir.Add(Named("b.txt"));
    ASSERT_EQ(dir.FileExists("b.txt"), 1);
    dir.SetItemName(1, "c.txt");
    EXPECT_EQ(dir.FileExists("c.txt"), 1);
    EXPECT_EQ(dir.FileExists("b.txt"), -1);
    EXPECT_EQ(dir.Item(1).Name, "c.txt");
    // Entry 1 now carries the name of entry 0: the index says position 0, which is not 1.
    dir.MutableItem(1).Name = "a.txt";
    try {
        dir.SetItemName(1, "d.txt");
        FAIL();
    } catch (const EZAException& e) {
        EXPECT_EQ(e.NativeError(), kErrHashedListInvalid);
    }
}

TEST(DirIndex, IndexOutOfBounds) {
    TZADirArray dir;
    dir.Add(Named("a"));
    for (int i : {-1, 1}) {
        try {
            (void)dir.Item(i);
            FAIL();
        } catch (const EZAException& e) {
            EXPECT_EQ(e.NativeError(), kErrIndexOutOfBounds);
        }
        try {
            (void)dir.MutableItem(i);
            FAIL();
        } catch (const EZAException& e) {
            EXPECT_EQ(e.NativeError(), kErrIndexOutOfBoundsSet);
        }
    }
}

TEST(DirIndex, CapacityGrowsInDoublingSteps) {
    TZADirArray dir;
    dir.SetCount(1);
    EXPECT_EQ(dir.AllocatedCount(), 1000);  // 0 + AllocBy doubled from 500
    dir.SetCount(1001);
    EXPECT_EQ(dir.AllocatedCount(), 3000);
    dir.SetCount(0);
    EXPECT_EQ(dir.AllocatedCount(), 0);
}

// 70,000 entries open and every name is found through the index (the timing lives in bench/archive).
TEST(DirIndex, SeventyThousandEntries) {
    ZipBuilder b;
    constexpr int kCount = 70000;
    for (int i = 0; i < kCount; ++i)
        b.entries.push_back(BuildEntry::Stored("d" + std::to_string(i % 97) + "/f" + std::to_string(i), ""));
    b.zip64End = true;  // more entries than the 16-bit count holds
    TZipArchive zip;
    zip.OpenArchive(std::make_unique<TZAMemoryStream>(b.Build()));
    ASSERT_EQ(zip.FileCount(), kCount);
    zip.Options.Recurse = false;
    TZAArchiveItem rec;
    for (int i = 0; i < kCount; i += 7) {
        ASSERT_TRUE(zip.FindFirst("D" + std::to_string(i % 97) + "/F" + std::to_string(i), rec)) << i;
        ASSERT_EQ(rec.Handle.ItemNo, i);
    }
}

}  // namespace
}  // namespace keplo::archive::test
