// Entry names: OEM-to-ANSI conversion, the UTF-8 test, the Unicode-name field, and real writers' names.
#include <gtest/gtest.h>

#include <memory>

#include "TestFiles.h"
#include "ZipBuilder.h"
#include "archive/TZipArchive.h"

namespace keplo::archive::test {
namespace {

// Checks how TZipArchive turns stored entry name bytes into the names it reports. A parameter
// table builds a one-entry archive in memory from each NameCase, with its flags, OEM option and
// central extra field, and compares DirItem(0).Name with the expected bytes. Further tests cover
// names found by the recovery scan, which decode differently from names in the central directory,
// and names written by 7-Zip and Info-ZIP.
const std::string kPersianUtf8 = "\xDA\xAF\xD8\xB2\xD8\xA7\xD8\xB1\xD8\xB4.txt";  // "گزارش.txt"

struct NameCase {
    const char* label;
    std::string stored;
    // General purpose flags of the entry; 0x800 is the flag that marks the name as UTF-8.
    uint16_t flags;
    bool oemFileNames;
    // Central directory extra field bytes, used here for the Unicode-name field.
    Bytes extra;
    std::string expected;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.label;
}

class NameDecoding : public ::testing::TestWithParam<NameCase> {};

// The archive is opened from memory, so each case depends on no files.
TEST_P(NameDecoding, DecodesStoredName) {
    const NameCase& c = GetParam();
    ZipBuilder b;
    BuildEntry e = BuildEntry::Stored(c.stored, "x");
    e.flags = c.flags;
    e.centralExtra = c.extra;
    b.entries.push_back(e);
    TZipArchive zip;
    zip.Options.OEMFileNames = c.oemFileNames;
    zip.OpenArchive(std::make_unique<TZAMemoryStream>(b.Build()));
    ASSERT_EQ(zip.FileCount(), 1);
    EXPECT_EQ(zip.DirItem(0).Name, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NameDecoding,
    ::testing::Values(
        NameCase{"ascii", "Reports/a.txt", 0, true, {}, "Reports/a.txt"},
        NameCase{"ascii_utf8_flag", "Reports/a.txt", 0x800, true, {}, "Reports/a.txt"},
        NameCase{"utf8_with_flag", kPersianUtf8, 0x800, true, {}, kPersianUtf8},
        // Without the flag the bytes pass the OEM conversion first and are no UTF-8 any more.
        NameCase{"utf8_without_flag", kPersianUtf8, 0, true, {}, "?\xC2\xBB???\xD8\xAF????.txt"},
        NameCase{"utf8_without_flag_no_oem", kPersianUtf8, 0, false, {}, kPersianUtf8},
        NameCase{"ansi_1256", "\x90\xD2\xC7\xD1\xD4", 0, false, {}, "\xDA\xAF\xD8\xB2\xD8\xA7\xD8\xB1\xD8\xB4"},
        NameCase{"oem_720", "\xAB\xE9\x9F\xEA", 0, true, {}, "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"},  // "سلام"
        NameCase{"unicode_field", "old.txt", 0, true, UnicodeNameExtra(u"\u0646\u0627\u0645.txt"),
                 "\xD9\x86\xD8\xA7\xD9\x85.txt"},
        NameCase{"unicode_field_count_too_large", "old.txt", 0, true, UnicodeNameExtra(u"ab", 0x40000000u), "old.txt"},
        NameCase{"empty_name", "", 0, true, {}, ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(NameDecoding, RecoveryScanSkipsTheUtf8Test) {
    ZipBuilder b;
    BuildEntry e = BuildEntry::Stored(kPersianUtf8, "x");
    e.flags = 0x800;
    b.entries.push_back(e);
    // Without a directory end the archive opens through the recovery scan, which does not apply
    // the UTF-8 test that turns the same flagged bytes into kPersianUtf8 in the table above.
    b.omitDirEnd = true;
    TZipArchive zip;
    zip.OpenArchive(std::make_unique<TZAMemoryStream>(b.Build()));
    ASSERT_EQ(zip.FileCount(), 1);
    // The flag suppresses the OEM step; the bytes then decode in the ANSI code page.
    EXPECT_EQ(zip.DirItem(0).Name,
              "\xD8\xB9\xC2\xAF\xD8\xB7\xC2\xB2\xD8\xB7\xC2\xA7\xD8\xB7\xC2\xB1\xD8\xB7\xC2\xB4.txt");
}

// Names as independent writers store them: 7-Zip sets the UTF-8 flag, Info-ZIP stores UTF-8 without it.
TEST(NameDecoding, NamesFromRealWriters) {
    KEPLO_REQUIRE_ARCHIVERS();
    TempDir dir;
    WriteFile(dir / ("src/" + kPersianUtf8), "x");
    ASSERT_EQ(RunIn(dir / "src", "7zz a -tzip ../seven.zip ."), 0);
    // Quote protects the non-ASCII name when the command goes through the shell.
    ASSERT_EQ(RunIn(dir / "src", "zip -q ../infozip.zip " + Quote(kPersianUtf8)), 0);
    struct Row {
        std::string file;
        bool oem;
        std::string expected;
    };
    // 7-Zip's flagged name decodes to UTF-8 even with OEM names on; Info-ZIP's unflagged name
    // decodes correctly only with OEM conversion off, and with it on gives the same mangled result
    // as the utf8_without_flag row.
    for (const Row& r : {Row{"seven.zip", true, kPersianUtf8}, Row{"infozip.zip", false, kPersianUtf8},
                         Row{"infozip.zip", true, "?\xC2\xBB???\xD8\xAF????.txt"}}) {
        TZipArchive zip;
        zip.FileName = dir / r.file;
        zip.Options.OEMFileNames = r.oem;
        zip.OpenArchive(0);
        ASSERT_EQ(zip.FileCount(), 1) << r.file;
        EXPECT_EQ(zip.DirItem(0).Name, r.expected) << r.file << " oem=" << r.oem;
    }
}

}  // namespace
}  // namespace keplo::archive::test
