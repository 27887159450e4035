// Writing entries to disk: overwrite rules, read-only files, folders, times and attributes.
#include <gtest/gtest.h>

#include <filesystem>

#include "ExtractionFixture.h"
#include "platform/FileTimes.h"
#include "platform/Platform.h"

namespace keplo::archive::test {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kEntryTime = 0x5A216000;  // 2025-01-01 12:00:00, local

// One row of the overwrite table: the mode, how far the existing file's time is moved from the
// entry's, the answer to the prompt, and whether the archived text should win.
struct OverwriteCase {
    const char* label;
    TZAOverwriteMode mode;
    int64_t existingOffset;  // seconds relative to the entry's time
    bool confirm;            // answer to the overwrite question (omPrompt)
    bool replaced;
};

// Lets gtest print a case by its label instead of by its raw bytes.
void PrintTo(const OverwriteCase& c, std::ostream* os) {
    *os << c.label;
}

class Overwrite : public ExtractionFixture, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(Overwrite, ReplacesOrKeepsTheExistingFile) {
    const OverwriteCase& c = GetParam();
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Stored("a.txt", "archived"));
    OpenBuilt(b);
    WriteFile(Out("a.txt"), "existing");
    // Giving the existing file the entry's own time first makes an offset of 0 mean the same age.
    ASSERT_TRUE(platform::SetFileDosDateTime(Out("a.txt"), kEntryTime));
    // -86400 makes the file a day older than the entry, 3600 an hour newer.
    SetMTime(Out("a.txt"), MTime(Out("a.txt")) + c.existingOffset);
    zip.Options.OverwriteMode = c.mode;
    int asked = 0;
    zip.OnConfirmOverwrite = [&](TZABaseArchiver&, const std::string& source, std::string&, bool& confirm) {
        EXPECT_EQ(source, "a.txt");
        ++asked;
        confirm = c.confirm;
    };
    const TZAExtractResult r = ExtractAll();
    EXPECT_TRUE(r.Succeeded());
    // The one entry counts as processed whether it was written or kept.
    EXPECT_EQ(r.Processed, 1);  // a kept file counts as processed
    EXPECT_EQ(ReadText(Out("a.txt")), c.replaced ? "archived" : "existing");
    // The question is asked only in omPrompt mode, once for the single entry.
    EXPECT_EQ(asked, c.mode == TZAOverwriteMode::omPrompt ? 1 : 0);
}

// omIfNewer replaces only when the entry is newer than the file on disk, omIfOlder only when it is
// older, and equal times keep the file in both; confirm is true in every non-prompt row; each test
// is named by its label.
INSTANTIATE_TEST_SUITE_P(
    Table, Overwrite,
    ::testing::Values(OverwriteCase{"if_newer_equal_age_kept", TZAOverwriteMode::omIfNewer, 0, true, false},
                      OverwriteCase{"if_newer_older_file_replaced", TZAOverwriteMode::omIfNewer, -86400, true, true},
                      OverwriteCase{"if_newer_edited_later_kept", TZAOverwriteMode::omIfNewer, 3600, true, false},
                      OverwriteCase{"if_older_newer_file_replaced", TZAOverwriteMode::omIfOlder, 3600, true, true},
                      OverwriteCase{"if_older_equal_age_kept", TZAOverwriteMode::omIfOlder, 0, true, false},
                      OverwriteCase{"if_older_older_file_kept", TZAOverwriteMode::omIfOlder, -86400, true, false},
                      OverwriteCase{"always", TZAOverwriteMode::omAlways, 3600, true, true},
                      OverwriteCase{"never", TZAOverwriteMode::omNever, -86400, true, false},
                      OverwriteCase{"prompt_yes", TZAOverwriteMode::omPrompt, 0, true, true},
                      OverwriteCase{"prompt_no", TZAOverwriteMode::omPrompt, 0, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

class DiskWriting : public ExtractionFixture {};

TEST_F(DiskWriting, ReadOnlyFileInTheWay) {
    const struct {
        bool replaceReadOnly;
        uint32_t entryAttr;
        bool replaced, readOnlyAfter;
    } rows[] = {{true, 0x20, true, false}, {true, 0x21, true, true}, {false, 0x20, false, true}};
    for (const auto& row : rows) {
        // Each row gets its own scratch folder, archive and archiver, so rows never see each
        // other's files.
        TempDir scratch;
        ZipBuilder b;
        b.entries.push_back(BuildEntry::Stored("ro.txt", "archived"));
        b.entries[0].externalAttr = row.entryAttr;
        WriteFile(scratch / "a.zip", b.Build());
        WriteFile(scratch / "out/ro.txt", "existing");
        // Only read permissions are left, which makes the existing file read-only.
        fs::permissions(scratch / "out/ro.txt", fs::perms::owner_read | fs::perms::group_read);
        TZipArchive z;
        z.FileName = scratch / "a.zip";
        z.OpenArchive(0);
        z.BaseDir = scratch / "out";
        z.Options.ReplaceReadOnly = row.replaceReadOnly;
        EXPECT_TRUE(z.ExtractFiles("*.*", kAnyFileAttr).Succeeded());
        EXPECT_EQ(ReadText(scratch / "out/ro.txt"), row.replaced ? "archived" : "existing");
        EXPECT_EQ(platform::IsFileReadOnly(scratch / "out/ro.txt"), row.readOnlyAfter);
    }
}

TEST_F(DiskWriting, FoldersExplicitAndImplied) {
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Folder("Data/"));
    b.entries.push_back(BuildEntry::Stored("Data/Keplo.mdf", "db"));
    // No folder entries come before it, so Reports/ and Reports/Sub/ must be created on the way.
    b.entries.push_back(BuildEntry::Stored("Reports/Sub/r.fr3", "r"));  // no folder entries before it
    b.entries.push_back(BuildEntry::Folder("Empty/"));
    OpenBuilt(b);
    EXPECT_TRUE(ExtractAll().Succeeded());
    // OutTree lists folders with a trailing slash; Empty/ shows that a folder entry with nothing
    // in it is still created.
    EXPECT_EQ(OutTree(), (std::vector<std::string>{"Data/", "Data/Keplo.mdf", "Empty/", "Reports/", "Reports/Sub/",
                                                   "Reports/Sub/r.fr3"}));
}

TEST_F(DiskWriting, AnEntryWhosePathNearlyFillsTheWindowsLimitIsWritten) {
    // A path of 255 characters still fits the classic limit of 260, the temporary name beside it (some 15
    // characters longer) does not: Windows takes it only in extended-length form.
    const std::size_t base = Out().size();
    std::string name;
    // Adds 46-character folder segments until within 60 of 255, then pads the file name to make
    // the total exactly 255; with base 40 that gives four segments (184) and a 31-character file
    // name.
    while (base + name.size() + 60 < 255)
        name += std::string(45, 'd') + "/";
    name += std::string(255 - base - name.size(), 'f');
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Deflated(name, "deep"));
    OpenBuilt(b);
    std::vector<int> natives;
    // Every failure is answered with ignore and its native error recorded, so an empty list shows
    // the write needed no failure skipped.
    AnswerFailures(TZAAction::fxaIgnore, &natives);
    EXPECT_TRUE(ExtractAll().Succeeded());
    EXPECT_TRUE(natives.empty());
    ASSERT_EQ(Out(name).size(), 255u);
    EXPECT_EQ(ReadText(Out(name)), "deep");
}

TEST_F(DiskWriting, WithoutCreateDirsEverythingLandsInTheBaseFolder) {
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Folder("Data/"));
    b.entries.push_back(BuildEntry::Stored("Data/Keplo.mdf", "db"));
    OpenBuilt(b);
    fs::create_directories(Out());
    // With CreateDirs off the folder entry makes nothing and the file lands directly in Out(),
    // which is created beforehand.
    zip.Options.CreateDirs = false;
    EXPECT_TRUE(ExtractAll().Succeeded());
    EXPECT_EQ(OutTree(), (std::vector<std::string>{"Keplo.mdf"}));
}

TEST_F(DiskWriting, EmptyBaseDirMeansTheCurrentDirectory) {
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Stored("Data/here.txt", "here"));
    OpenBuilt(b);
    // An empty BaseDir resolves against the current directory, which is set to Out() for the run
    // and restored right after it so later tests are not affected.
    zip.BaseDir.clear();
    fs::create_directories(Out());
    const std::string previous = platform::Current().GetCurrentDir();
    ASSERT_TRUE(platform::Current().SetCurrentDir(Out()));
    const TZAExtractResult r = ExtractAll();
    ASSERT_TRUE(platform::Current().SetCurrentDir(previous));
    EXPECT_TRUE(r.Succeeded());
    EXPECT_EQ(ReadText(Out("Data/here.txt")), "here");
}

TEST_F(DiskWriting, EmptyEntryGetsTimeAndAttributes) {
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Stored("empty.dat", ""));
    b.entries[0].externalAttr = 0x21;
    // time and date are the two halves of kEntryTime: 0x5A21 in the high half, 0x6000 in the low
    // half.
    b.entries[0].time = 0x6000;
    b.entries[0].date = 0x5A21;
    OpenBuilt(b);
    EXPECT_TRUE(ExtractAll().Succeeded());
    ASSERT_TRUE(fs::is_regular_file(Out("empty.dat")));
    EXPECT_EQ(fs::file_size(Out("empty.dat")), 0u);
    // A zero-length entry still has the entry's date-time and attribute 0x21 applied.
    EXPECT_EQ(platform::GetFileDosDateTime(Out("empty.dat")), int64_t{kEntryTime});
    EXPECT_TRUE(platform::IsFileReadOnly(Out("empty.dat")));
}

TEST_F(DiskWriting, UnixModesFromTheArchive) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows files carry attributes, not modes";
#endif
    ZipBuilder b;
    for (const auto& [name, attr] :
         {std::pair{"tool", 0x81ED0020u}, std::pair{"private", 0x81800020u}, std::pair{"setuid", 0x8DED0020u}}) {
        b.entries.push_back(BuildEntry::Stored(name, "x"));
        b.entries.back().externalAttr = attr;
        b.entries.back().versionMadeBy = 0x0314;  // made on Unix
    }
    OpenBuilt(b);
    EXPECT_TRUE(ExtractAll().Succeeded());
    // All of 07777 is compared, set-id bits included, so a set-id bit left on the file would fail
    // the third check.
    auto mode = [this](const char* n) { return static_cast<unsigned>(fs::status(Out(n)).permissions()) & 07777; };
    EXPECT_EQ(mode("tool"), 0755u);
    EXPECT_EQ(mode("private"), 0600u);
    EXPECT_EQ(mode("setuid"), 0755u);  // set-id bits are never applied
}

}  // namespace
}  // namespace keplo::archive::test
