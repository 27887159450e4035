// Archives written by independent archivers extract to exactly the tree they were made from.
#include <gtest/gtest.h>

#include <algorithm>

#include "SourceTree.h"
#include "TestFiles.h"
#include "archive/EZAException.h"
#include "archive/TZipArchive.h"

namespace keplo::archive::test {
namespace {

// Extracts archives made by external command-line archivers from a shared test tree and compares
// the result with that tree, one parameterized case per Writer row. Each row runs its command
// inside the source folder to write fixture.zip, then a TZipArchive opens it with password "pw"
// and the row's OEM setting, extracts everything, and CompareTree reports the first difference.
// Two separate tests check that bsdtar emits both AES vendor versions with data descriptors, and
// that Deflate64 entries fail with their own native error and leave no file.
struct Writer {
    const char* label;
    std::string command;  // run inside the source tree, writes ../fixture.zip
    bool oemFileNames;    // Info-ZIP stores UTF-8 names without the flag
    // Passed to CompareTree to decide whether file modes are compared as well as contents.
    bool checkModes;
};

// Makes gtest print the row label instead of the raw bytes of the struct.
void PrintTo(const Writer& w, std::ostream* os) {
    *os << w.label;
}

class FixtureExtraction : public ::testing::TestWithParam<Writer> {};

TEST_P(FixtureExtraction, ExtractsTheSourceTree) {
    KEPLO_REQUIRE_ARCHIVERS();
    const Writer& w = GetParam();
    TempDir dir;
    const auto files = PayloadLikeFiles();
    WriteTree(dir / "src", files);
    ASSERT_EQ(RunIn(dir / "src", w.command), 0) << w.command;

    TZipArchive zip;
    zip.FileName = dir / "fixture.zip";
    // The password is set for every row; unencrypted archives simply do not use it.
    zip.SetPassword("pw");
    zip.Options.OEMFileNames = w.oemFileNames;
    zip.OpenArchive(0);
    zip.BaseDir = dir / "out";
    const TZAExtractResult r = zip.ExtractFiles("*.*", kAnyFileAttr);
    // On failure the message shows the first failed entry's message, or "skipped" when nothing
    // failed, meaning the result fell short through skipped entries.
    EXPECT_TRUE(r.Succeeded()) << (r.Failed.empty() ? "skipped" : r.Failed[0].Message);
    // An empty string from CompareTree means the extracted tree matches the files byte for byte.
    EXPECT_EQ(CompareTree(dir / "out", files, w.checkModes), "");
}

// The last lambda names each instance after its label, so a failing writer is identified in the
// test output.
INSTANTIATE_TEST_SUITE_P(
    Writers, FixtureExtraction,
    ::testing::Values(Writer{"sevenzip_aes256", "7zz a -tzip -mem=AES256 -ppw ../fixture.zip .", true, true},
                      Writer{"sevenzip_aes128", "7zz a -tzip -mem=AES128 -ppw ../fixture.zip .", true, true},
                      Writer{"sevenzip_zipcrypto", "7zz a -tzip -mem=ZipCrypto -ppw ../fixture.zip .", true, true},
                      Writer{"sevenzip_deflate", "7zz a -tzip -mm=Deflate ../fixture.zip .", true, true},
                      Writer{"sevenzip_store", "7zz a -tzip -mm=Copy ../fixture.zip .", true, true},
                      Writer{"bsdtar_aes256_descriptors",
                             "bsdtar --format zip --options zip:encryption=aes256 --passphrase pw -cf ../fixture.zip .",
                             true, true},
                      Writer{"infozip_traditional", "zip -q -r -P pw ../fixture.zip .", false, true}),
    [](const auto& info) { return std::string(info.param.label); });

// bsdtar writes AE-2 for its smallest entries and AE-1 (with a CRC) for the rest, both with data
// descriptors: the table above then covers both vendor versions.
TEST(FixtureExtraction, BsdtarWritesBothAesVersions) {
    KEPLO_REQUIRE_ARCHIVERS();
    TempDir dir;
    WriteTree(dir / "src", PayloadLikeFiles());
    ASSERT_EQ(RunIn(dir / "src", "bsdtar --format zip --options zip:encryption=aes256 --passphrase pw -cf ../f.zip ."),
              0);
    TZipArchive zip;
    zip.FileName = dir / "f.zip";
    zip.OpenArchive(0);
    bool ae1 = false, ae2 = false;
    for (int i = 0; i < zip.FileCount(); ++i) {
        const TDirItem& item = zip.DirItem(i);
        for (const auto& f : item.ExtraFields) {
            // 0x9901 is the AES extra field; its first two data bytes hold the vendor version, 1
            // for AE-1 and 2 for AE-2. Shorter fields are skipped to avoid reading past them.
            if (f.headerID != 0x9901 || f.pData.size() < 2)
                continue;
            // Flag bit 0x08 marks an entry whose sizes and CRC follow the data in a data
            // descriptor.
            EXPECT_TRUE(item.CentralDir.genPurposeFlag & 0x08) << item.Name;
            ae1 |= f.pData[0] == 1;
            ae2 |= f.pData[0] == 2;
        }
    }
    EXPECT_TRUE(ae1);
    EXPECT_TRUE(ae2);
}

TEST(FixtureExtraction, Deflate64EntriesFailWithTheirOwnError) {
    KEPLO_REQUIRE_ARCHIVERS();
    TempDir dir;
    WriteFile(dir / "src/a.txt", std::string(5000, 'a'));
    WriteFile(dir / "src/b.txt", std::string(5000, 'b'));
    ASSERT_EQ(RunIn(dir / "src", "7zz a -tzip -mm=Deflate64 ../d64.zip ."), 0);
    TZipArchive zip;
    zip.FileName = dir / "d64.zip";
    zip.OpenArchive(0);
    zip.BaseDir = dir / "out";
    // Failures are ignored so both entries are tried and both land in Failed.
    zip.OnProcessFileFailure = [](TZABaseArchiver&, const std::string&, TZAProcessOperation, int, int,
                                  const std::string&, TZAAction& action) { action = TZAAction::fxaIgnore; };
    const TZAExtractResult r = zip.ExtractFiles("*.*", kAnyFileAttr);
    ASSERT_EQ(r.Failed.size(), 2u);
    for (const auto& f : r.Failed)
        EXPECT_EQ(f.NativeError, kErrDeflate64) << f.FileName;
    // A failed Deflate64 entry leaves no output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "out/a.txt"));
}

}  // namespace
}  // namespace keplo::archive::test
