// Hostile names and links never reach outside the destination, and a failed entry never destroys the file
// it was to replace.
#include <gtest/gtest.h>

#include <filesystem>

#include "ExtractionFixture.h"
#include "archive/EZAException.h"
#include "archive/SafeEntryName.h"

namespace keplo::archive::test {
namespace {

namespace fs = std::filesystem;

// The table holds IsSafeEntryName to Windows path rules on every host. A name fails when it is
// empty, climbs with "..", starts at a root, a UNC or device prefix or a drive (also "C:x" without
// a separator), names a stream with ":", has an empty segment, ends in dots or spaces, is a
// reserved device name with or without an extension, or holds a character Windows forbids. Names
// that only begin like a device name, such as CONSOLE.txt or COM10, pass.
TEST(SafeEntryName, WindowsRulesOnEveryHost) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"Keplo.exe", true},
        {"Data\\Keplo.mdf", true},
        {"Data/", true},
        {"./a.txt", true},
        {"\xDA\xAF\xD8\xB2\xD8\xA7\xD8\xB1\xD8\xB4.fr3", true},
        {"CONSOLE.txt", true},
        {"COM10", true},
        {"", false},
        {"..\\x", false},
        {"../x", false},
        {"a\\..\\..\\x", false},
        {"\\abs.txt", false},
        {"/abs.txt", false},
        {"\\\\server\\share\\x", false},
        {"\\\\?\\C:\\x", false},
        {"C:x.txt", false},
        {"C:\\x.txt", false},
        {"file.txt:stream", false},
        {"a\\\\b", false},
        {"dots...", false},
        {"...", false},
        {".. ", false},
        {"space ", false},
        {"CON", false},
        {"con.txt", false},
        {"Data\\NUL .log", false},
        {"LPT9.dat", false},
        {"COM\xC2\xB9", false},
        {"CONOUT$", false},
        {"a<b", false},
        {"a|b", false},
        {"a?b", false},
        {"tab\there", false},
    };
    // Each row's name goes into the failure message, so the case that broke is named.
    for (const auto& c : cases)
        EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << c.name;
    // The length argument keeps the NUL and the bytes after it in the string; built from the
    // literal alone, the string would end at "ab".
    EXPECT_FALSE(IsSafeEntryName(std::string("ab\0cd", 5)));  // an embedded NUL would cut the name short
}

// The empty subclass only gives these tests their own suite name over the shared fixture.
class Safety : public ExtractionFixture {};

TEST_F(Safety, UnsafeNamesFailTheirEntryAndWriteNothingOutside) {
    ZipBuilder b;
    // Six names are unsafe; ok.txt shows that the rest of the archive is still extracted.
    for (const char* name :
         {"../evil1.txt", "..\\evil2.txt", "a/../../evil3.txt", "/tmp/evil4.txt", "C:evil5.txt", "CON.txt", "ok.txt"})
        b.entries.push_back(BuildEntry::Stored(name, "payload"));
    OpenBuilt(b);
    std::vector<int> natives;
    // fxaIgnore lets extraction go on after each failed entry, and each failure appends its native
    // code, so six unsafe names give six kErrCannotCreateFile.
    AnswerFailures(TZAAction::fxaIgnore, &natives);
    const TZAExtractResult r = ExtractAll();
    EXPECT_EQ(r.Failed.size(), 6u);
    EXPECT_EQ(natives, std::vector<int>(6, kErrCannotCreateFile));
    EXPECT_EQ(OutTree(), std::vector<std::string>{"ok.txt"});
    // Listing the scratch folder catches a write beside out; for example, "../evil1.txt" resolved
    // from out would land here.
    std::vector<std::string> top;
    for (const auto& e : fs::directory_iterator(dir.Path()))
        top.push_back(e.path().filename().string());
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"a.zip", "out"}));
    EXPECT_FALSE(fs::exists("/tmp/evil4.txt"));
}

TEST_F(Safety, LinkEntriesBecomeRegularFiles) {
    KEPLO_REQUIRE_ARCHIVERS();
    fs::create_directories(dir / "src");
    // The host's shell makes the link, also for a Windows build under Wine.
    ASSERT_EQ(RunIn(dir / "src", "ln -s /etc/hostname link && bsdtar --format zip -cf ../fixture.zip link && rm link"),
              0);
    OpenPath(dir / "fixture.zip");
    EXPECT_TRUE(ExtractAll().Succeeded());
    // The link must arrive as a regular file whose content is the target's text, not as a link
    // through which later writes would reach /etc/hostname.
    EXPECT_FALSE(fs::is_symlink(Out("link")));
    ASSERT_TRUE(fs::is_regular_file(Out("link")));
    EXPECT_EQ(ReadText(Out("link")), "/etc/hostname");
}

// Both files exist with old content before extraction; one entry fails its CRC check and the other
// is cancelled mid-write, and neither may replace its file.
TEST_F(Safety, FailedOrCancelledEntryKeepsTheFileItWasToReplace) {
    ZipBuilder b;
    // 3 << 20 is 3 MiB of one letter.
    b.entries.push_back(BuildEntry::Deflated("keep.txt", std::string(3 << 20, 'n')));  // large: pipelined
    b.entries.back().crcOverride = true;
    // A CRC of 1 does not match the data, so the entry fails only after it has been decoded.
    b.entries.back().crc = 1;
    b.entries.push_back(BuildEntry::Deflated("cancel.txt", std::string(3 << 20, 'm')));
    OpenBuilt(b);
    WriteFile(Out("keep.txt"), "old keep");
    WriteFile(Out("cancel.txt"), "old cancel");
    AnswerFailures(TZAAction::fxaIgnore);
    // The handler cancels only during cancel.txt's ppProcess phase, so the entry is stopped after
    // it has started writing, not before.
    zip.OnFileProgress = [](TZABaseArchiver&, const std::string& name, double, TZAProcessOperation,
                            TZAProgressPhase phase,
                            bool& cancel) { cancel = name == "cancel.txt" && phase == TZAProgressPhase::ppProcess; };
    const TZAExtractResult r = ExtractAll();
    EXPECT_TRUE(r.Cancelled);
    // Only keep.txt counts as failed; the cancel shows up in Cancelled instead.
    EXPECT_EQ(r.Failed.size(), 1u);
    EXPECT_EQ(ReadText(Out("keep.txt")), "old keep");
    EXPECT_EQ(ReadText(Out("cancel.txt")), "old cancel");
    EXPECT_EQ(OutTree(), (std::vector<std::string>{"cancel.txt", "keep.txt"}));  // no temporary files left
}

// An entry whose name is an existing folder must fail with kErrCannotCreateFile and leave the
// folder as it was.
TEST_F(Safety, FolderOfTheSameNameIsNoFile) {
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Stored("Data", "file where a folder is"));
    OpenBuilt(b);
    fs::create_directories(Out("Data"));
    std::vector<int> natives;
    AnswerFailures(TZAAction::fxaIgnore, &natives);
    ExtractAll();
    EXPECT_EQ(natives, std::vector<int>{kErrCannotCreateFile});
    EXPECT_TRUE(fs::is_directory(Out("Data")));
}

}  // namespace
}  // namespace keplo::archive::test
