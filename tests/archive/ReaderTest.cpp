// Opening archives: directory-end search and validation, ZIP64, foreign data in front, recovery, errors.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "TestFiles.h"
#include "ZipBuilder.h"
#include "archive/EZAException.h"
#include "archive/TZipArchive.h"

namespace keplo::archive::test {
namespace {

// Opens archives built in memory or on disk and checks what the directory reader finds: entry
// names, local header offsets, sizes, the directory end position, the size of foreign data in
// front, and whether the recovery scan was used. ThreeEntries gives a stored file, a folder and a
// deflated file, which most cases then alter by adding trailers, comments, a prefix stub, ZIP64
// records or bad counts. The tests tell a recovered open apart by CentralDirOffset equalling the
// file size. Failure rows check the native error from OpenArchive and that the archive is left
// inactive, and the last tests cover message formatting, use before opening, and reopening one
// object.
ZipBuilder ThreeEntries() {
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Stored("a.txt", "alpha"));
    b.entries.push_back(BuildEntry::Folder("Data/"));
    b.entries.push_back(BuildEntry::Deflated("Data/b.txt", std::string(3000, 'b')));
    return b;
}

Bytes DecoyStub() {
    // 5000 bytes of foreign data put in front of the archive; a copy of a local header signature
    // sits 1200 bytes in, yet StubSize must still come out as 5000.
    Bytes stub(5000, 0x90);
    const Bytes decoy = {'P', 'K', 3, 4, 20, 0, 0, 0, 8, 0};  // a local header signature with other fields
    std::copy(decoy.begin(), decoy.end(), stub.begin() + 1200);
    return stub;
}

// Returns the native error of an EZAException thrown by f, or 0 when f returns normally; the tests
// compare the value against nonzero error constants.
int ExpectNativeError(const std::function<void()>& f) {
    try {
        f();
    } catch (const EZAException& e) {
        return e.NativeError();
    }
    return 0;
}

struct OpenCase {
    const char* label;
    std::function<ZipBuilder()> make;
    // The test detects a recovered open by CentralDirOffset equalling the file length.
    bool recovered;  // names and sizes come from the local headers
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.label;
}

class OpenArchive : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenArchive, FindsEveryEntryAndItsLocalHeader) {
    // Every case must yield the same three entries, with offsets matching the builder's recorded
    // local header positions, whichever way the directory was found.
    ZipBuilder b = GetParam().make();
    const Bytes file = b.Build();
    TZipArchive zip;
    zip.OpenArchive(std::make_unique<TZAMemoryStream>(file));
    ASSERT_EQ(zip.FileCount(), 3);
    const char* names[] = {"a.txt", "Data/", "Data/b.txt"};
    for (int i = 0; i < 3; ++i) {
        const TDirItem& item = zip.DirItem(i);
        EXPECT_EQ(item.Name, names[i]);
        // Attribute bit 0x10 marks a folder, whose offset and size are not compared.
        if (item.CentralDir.externalAttr & 0x10)
            continue;  // folder offsets are never used
        EXPECT_EQ(item.LocalHeaderOffset(), b.localOffsets[static_cast<std::size_t>(i)]) << item.Name;
        // Sizes 5 and 3000 are the lengths of "alpha" and of the 3000 'b' characters.
        EXPECT_EQ(item.UncompressedSize(), i == 0 ? 5u : 3000u);
    }
    EXPECT_EQ(zip.DirManager().CentralDirOffset == static_cast<int64_t>(file.size()), GetParam().recovered);
}

INSTANTIATE_TEST_SUITE_P(Table, OpenArchive,
                         ::testing::Values(OpenCase{"plain", ThreeEntries, false},
                                           OpenCase{"trailer_after_dir_end",
                                                    [] {
                                                        auto b = ThreeEntries();
                                                        b.trailer = {0x10, 0x20, 0x30, 0x40};
                                                        return b;
                                                    },
                                                    false},
                                           OpenCase{"longest_comment",
                                                    [] {
                                                        auto b = ThreeEntries();
                                                        b.comment = std::string(65535, 'c');
                                                        return b;
                                                    },
                                                    false},
                                           OpenCase{"dir_end_beyond_search_window",
                                                    [] {
                                                        auto b = ThreeEntries();
                                                        // A 65535-byte comment plus 100 trailing bytes puts
                                                        // the directory end signature farther from the end
                                                        // than the search reaches, so the expected outcome
                                                        // is an open through recovery.
                                                        b.comment = std::string(65535, 'c');
                                                        b.trailer = Bytes(100, 0);
                                                        return b;
                                                    },
                                                    true},
                                           OpenCase{"false_signature_after_dir_end",
                                                    [] {
                                                        auto b = ThreeEntries();
                                                        // start disk 1 > disk 0: fails validation, the scan goes on
                                                        // towards the start
                                                        b.trailer = {'P', 'K', 5, 6, 0, 0, 1, 0, 0, 0, 0,
                                                                     0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0};
                                                        return b;
                                                    },
                                                    false},
                                           OpenCase{"false_signature_in_comment",
                                                    [] {
                                                        auto b = ThreeEntries();
                                                        b.comment =
                                                            std::string("PK\x05\x06", 4) + std::string(18, '\xFF');
                                                        return b;
                                                    },
                                                    false},
                                           OpenCase{"stub_offsets_from_file_start",
                                                    [] {
                                                        auto b = ThreeEntries();
                                                        b.prefix = DecoyStub();
                                                        return b;
                                                    },
                                                    false},
                                           OpenCase{"stub_offsets_from_archive_start",
                                                    [] {
                                                        auto b = ThreeEntries();
                                                        b.prefix = DecoyStub();
                                                        b.offsetsFromFileStart = false;
                                                        return b;
                                                    },
                                                    false},
                                           OpenCase{"no_dir_end",
                                                    [] {
                                                        auto b = ThreeEntries();
                                                        b.omitDirEnd = true;
                                                        return b;
                                                    },
                                                    true},
                                           OpenCase{"unmarked_count_ffff",
                                                    [] {
                                                        auto b = ThreeEntries();
                                                        // A count of 0xFFFF without ZIP64 records does not
                                                        // match the directory, and the test expects
                                                        // recovery.
                                                        b.entryCountOverride = 0xFFFF;
                                                        return b;
                                                    },
                                                    true},
                                           OpenCase{"directory_runs_past_the_end",
                                                    [] {
                                                        auto b = ThreeEntries();
                                                        // Declaring 200 entries where three exist makes the
                                                        // directory run past its end, so the reader
                                                        // recovers.
                                                        b.entryCountOverride = 200;
                                                        return b;
                                                    },
                                                    true},
                                           OpenCase{"zip64_records",
                                                    [] {
                                                        auto b = ThreeEntries();
                                                        b.zip64End = true;
                                                        for (auto& e : b.entries)
                                                            e.zip64 = true;
                                                        return b;
                                                    },
                                                    false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(OpenArchive, TrailerLeavesDirEndTwentySixBytesBeforeTheEnd) {
    auto b = ThreeEntries();
    b.trailer = {1, 2, 3, 4};
    const Bytes file = b.Build();
    TZipArchive zip;
    zip.OpenArchive(std::make_unique<TZAMemoryStream>(file));
    // The directory end record is 22 bytes, so with a 4-byte trailer it starts 26 bytes before the
    // end.
    EXPECT_EQ(zip.DirManager().CentralDirEndPosition, static_cast<int64_t>(file.size()) - 26);
    EXPECT_EQ(zip.DirManager().StubSize, 0);
}

TEST(OpenArchive, StubSizeIsTheArchiveStart) {
    for (bool fromFileStart : {true, false}) {
        auto b = ThreeEntries();
        b.prefix = DecoyStub();
        b.offsetsFromFileStart = fromFileStart;
        TZipArchive zip;
        zip.OpenArchive(std::make_unique<TZAMemoryStream>(b.Build()));
        // StubSize is 5000 whether the stored offsets count from the start of the file or from the
        // start of the archive after the stub.
        EXPECT_EQ(zip.DirManager().StubSize, 5000) << fromFileStart;
        // The folder entry keeps its stored offset either way.
        EXPECT_EQ(zip.DirItem(1).LocalHeaderOffset(), b.localOffsets[1] - (fromFileStart ? 0 : 5000));
    }
}

TEST(OpenArchive, RecoveryTakesSizesFromDataDescriptors) {
    ZipBuilder b;
    BuildEntry e = BuildEntry::Stored("late.txt", "descriptor sizes");
    e.flags = 0x08;
    e.compSize = 0;
    e.unCompSize = 0;
    e.crcOverride = true;
    // A data descriptor: signature, CRC 0x44332211 in little-endian order, then compressed and
    // uncompressed sizes of 16, the length of "descriptor sizes".
    const Bytes descriptor = {'P', 'K', 7, 8, 0x11, 0x22, 0x33, 0x44, 16, 0, 0, 0, 16, 0, 0, 0};
    e.data.insert(e.data.end(), descriptor.begin(), descriptor.end());
    b.entries.push_back(e);
    // Zero sizes in the local header and no directory end force recovery to read CRC and sizes
    // from the descriptor that follows the data.
    b.omitDirEnd = true;
    TZipArchive zip;
    zip.OpenArchive(std::make_unique<TZAMemoryStream>(b.Build()));
    ASSERT_EQ(zip.FileCount(), 1);
    EXPECT_EQ(zip.DirItem(0).CentralDir.crc32, 0x44332211u);
    EXPECT_EQ(zip.DirItem(0).CompressedSize(), 16u);
    EXPECT_EQ(zip.DirItem(0).UncompressedSize(), 16u);
    // The recovered item has external attributes 0x20 set, since no central header supplied any.
    EXPECT_EQ(zip.DirItem(0).CentralDir.externalAttr, 0x20u);
}

TEST(OpenArchive, Failures) {
    TempDir dir;
    struct Row {
        const char* label;
        std::function<void(TZipArchive&)> setup;
        int native;
    };
    auto writeAndName = [&dir](const std::string& name, const Bytes& data) {
        WriteFile(dir / name, data);
        return dir / name;
    };
    const Row rows[] = {
        {"blank_name", [](TZipArchive& z) { z.FileName = ""; }, kErrBlankFileName},
        {"folder_name", [&](TZipArchive& z) { z.FileName = dir / "sub/"; }, kErrBlankFileName},
        {"missing_file", [&](TZipArchive& z) { z.FileName = dir / "missing.zip"; }, kErrFileNotFound},
        {"no_signature_at_all", [&](TZipArchive& z) { z.FileName = writeAndName("junk.zip", Bytes(70000, 0x33)); },
         kErrInvalidArchive},
        {"damaged_without_recovery",
         [&](TZipArchive& z) {
             auto b = ThreeEntries();
             b.omitDirEnd = true;
             z.FileName = writeAndName("cut.zip", b.Build());
             // With OpenCorruptedArchives off, a missing directory end is an error instead of
             // triggering recovery.
             z.OpenCorruptedArchives = false;
         },
         kErrArchiveDamaged},
        {"sizes_exceed_file",
         [&](TZipArchive& z) {
             auto b = ThreeEntries();
             b.entries[0].compSize = 0x7FFFFFFF;
             z.FileName = writeAndName("big.zip", b.Build());
             z.OpenCorruptedArchives = false;
         },
         kErrSizesExceedFile},
        {"zip64_end_missing",
         [&](TZipArchive& z) {
             auto b = ThreeEntries();
             b.zip64End = true;
             Bytes file = b.Build();
             // Point the locator at bytes that are no ZIP64 directory end.
             const std::size_t locator = file.size() - 22 - 20;
             file[locator + 8] = 0;
             file[locator + 9] = 0;
             file[locator + 10] = 0;
             file[locator + 11] = 0;
             z.FileName = writeAndName("z64.zip", file);
         },
         kErrNoZip64DirEnd},
    };
    for (const Row& r : rows) {
        TZipArchive zip;
        r.setup(zip);
        // Each row must fail with its native error and leave the archive inactive.
        EXPECT_EQ(ExpectNativeError([&] { zip.OpenArchive(0); }), r.native) << r.label;
        EXPECT_FALSE(zip.Active()) << r.label;
        zip.CloseArchive();  // always safe
    }
}

TEST(OpenArchive, MissingFileMessageNamesThePath) {
    TZipArchive zip;
    zip.FileName = "/nowhere/Keplo.pack";
    try {
        zip.OpenArchive(0);
        FAIL() << "opened a missing file";
    } catch (const EZAException& e) {
        // ErrorCode and the native error are separate numbers: the message carries the native one
        // as five zero-padded digits.
        EXPECT_EQ(e.ErrorCode(), 6);
        EXPECT_STREQ(e.what(), "File \"/nowhere/Keplo.pack\" not found - Native error: 00012");
    }
}

TEST(OpenArchive, ErrorMessageFormat) {
    // Format takes a native error, message arguments and an optional prefix; the prefix is
    // followed by ": ", and an unknown number produces "Unknown error".
    EXPECT_EQ(EZAException::Format(8, {}, "Zip1"),
              "Zip1: Invalid size or check sum of file or unsupported compression format - Native error: 00008");
    EXPECT_EQ(EZAException::Format(20, {"C:\\x\\"}, ""), "Cannot create directory \"C:\\x\\\" - Native error: 00020");
    EXPECT_EQ(EZAException::Format(999, {}, ""), "Unknown error - Native error: 00999");
    // CodeOf maps a native error number to its error code; this pins one pairing.
    EXPECT_EQ(EZAException::CodeOf(59), 34);
}

TEST(OpenArchive, ClosedArchiveRefusesWork) {
    TZipArchive zip;
    TZAArchiveItem rec;
    // Searching an archive that was never opened throws, while Comment() on it returns an empty
    // string instead.
    EXPECT_EQ(ExpectNativeError([&] { zip.FindFirst("*.*", rec); }), kErrArchiveNotOpen);
    EXPECT_EQ(zip.Comment(), "");
}

TEST(OpenArchive, ReopensAndReportsComment) {
    auto b = ThreeEntries();
    b.comment = "release 10";
    const Bytes file = b.Build();
    TZipArchive zip;
    // Opening the same object twice checks that CloseArchive resets it fully enough for a second
    // open to report the same comment.
    for (int round = 0; round < 2; ++round) {
        zip.OpenArchive(std::make_unique<TZAMemoryStream>(file));
        EXPECT_TRUE(zip.Active());
        EXPECT_EQ(zip.Comment(), "release 10");
        zip.CloseArchive();
        EXPECT_FALSE(zip.Active());
    }
}

}  // namespace
}  // namespace keplo::archive::test
