// keplo-unzip's command line, run in-process: exit statuses and the lines it prints.
#include <gtest/gtest.h>

#include <sstream>

#include "TestFiles.h"
#include "UnzipCommand.h"
#include "ZipBuilder.h"

namespace keplo::archive::test {
namespace {

// What one run returned, with everything it wrote to each stream.
struct Outcome {
    int status;
    std::string out, err;
};

// The command runs in this process with string streams, so the test reads exactly what it would
// print.
Outcome Unzip(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = tools::RunUnzip(args, out, err);
    return {status, out.str(), err.str()};
}

// Only '\n' counts, so text without a final newline adds no line for its end.
int CountLines(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

// The rows fix the statuses: 0 when every entry is extracted or listed, 1 when entries fail, such
// as a wrong or missing password or one corrupt entry, and 2 when the archive cannot be opened or
// the arguments are wrong.
TEST(UnzipTool, ExitStatuses) {
    KEPLO_REQUIRE_ARCHIVERS();
    TempDir dir;
    WriteFile(dir / "src/a.txt", "alpha");
    WriteFile(dir / "src/Data/b.txt", "beta");
    // 7zz writes the two files as an AES-256 archive with the password "pw".
    ASSERT_EQ(RunIn(dir / "src", "7zz a -tzip -mem=AES256 -ppw ../aes.zip ."), 0);
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Stored("good.txt", "good"));
    b.entries.push_back(BuildEntry::Stored("bad.txt", "bad"));
    // bad.txt takes an overridden CRC; the rows expect it alone to fail while good.txt is
    // extracted.
    b.entries.back().crcOverride = true;
    WriteFile(dir / "corrupt.zip", b.Build());
    WriteFile(dir / "junk.zip", std::string(100, 'j'));

    const struct {
        const char* label;
        std::vector<std::string> args;
        int status;
        int errLines;
    } rows[] = {
        {"extract", {"-p", "pw", dir / "aes.zip", dir / "out1"}, 0, 0},
        {"wrong_password", {"-p", "nope", dir / "aes.zip", dir / "out2"}, 1, 2},
        {"no_password", {dir / "aes.zip", dir / "out3"}, 1, 2},
        {"one_corrupt_entry", {dir / "corrupt.zip", dir / "out4"}, 1, 1},
        {"keep_existing", {"-p", "pw", "-o", "never", dir / "aes.zip", dir / "out1"}, 0, 0},
        {"list", {"-l", dir / "aes.zip"}, 0, 0},
        {"missing_archive", {dir / "missing.zip", dir / "out5"}, 2, 1},
        {"not_an_archive", {dir / "junk.zip", dir / "out6"}, 2, 1},
        {"no_destination", {dir / "aes.zip"}, 2, 2},
        {"bad_overwrite_mode", {"-o", "sometimes", dir / "aes.zip", dir / "out7"}, 2, 2},
        {"unknown_option", {"-x", dir / "aes.zip", dir / "out8"}, 2, 2},
    };
    // The rows run in order: keep_existing reuses out1, which the extract row has filled first.
    for (const auto& row : rows) {
        const Outcome o = Unzip(row.args);
        EXPECT_EQ(o.status, row.status) << row.label << ": " << o.err;
        EXPECT_EQ(CountLines(o.err), row.errLines) << row.label << ": " << o.err;
    }
    EXPECT_EQ(ReadText(dir / "out1/Data/b.txt"), "beta");
    EXPECT_EQ(ReadText(dir / "out4/good.txt"), "good");
    // The entry that failed leaves no file behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(dir / "out4/bad.txt"));
}

// The listing shows each entry's name and method and a summary line; the folder entry counts among
// the two entries, and 1000 is the uncompressed total.
TEST(UnzipTool, ListsEveryEntry) {
    TempDir dir;
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Folder("Data/"));
    b.entries.push_back(BuildEntry::Deflated("Data/Keplo.mdf", std::string(1000, 'k')));
    WriteFile(dir / "a.zip", b.Build());
    const Outcome o = Unzip({"-l", dir / "a.zip"});
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("Data/Keplo.mdf"), std::string::npos);
    EXPECT_NE(o.out.find("Deflate"), std::string::npos);
    EXPECT_NE(o.out.find("2 entries, 1000 bytes"), std::string::npos);
}

}  // namespace
}  // namespace keplo::archive::test
