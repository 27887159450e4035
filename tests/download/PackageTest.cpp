// The payload's package manifest, where it lies in the archive, the digest that follows a download's
// writes, and the check of a package file.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "download/FileDigest.h"
#include "download/KnownDigests.h"
#include "download/PackageCheck.h"
#include "download/PackageDigest.h"
#include "download/PackageManifest.h"
#include "download/ZipComment.h"
#include "download/crypto/Sha256.h"
#include "platform/File.h"

namespace keplo::download {
namespace {

// kDigestA is 64 lowercase hex digits and kDigestB is 64 uppercase ones, so the parse test can
// check that a stored digest comes back lowercased.
const std::string kDigestA(64, 'a');
const std::string kDigestB = "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08";

// Reference digest: the hex SHA-256 of a whole string fed in one Update, against which the digests
// built piece by piece are compared.
std::string Sha(const std::string& data) {
    Sha256 h;
    h.Update(data.data(), data.size());
    return Sha256::Hex(h.Final());
}

// An `entries` of -1 means Parse must return no manifest at all. So one bad line (a name that is
// not a known package, a digest shorter than 64 characters, a negative size or one that is not a
// plain integer) rejects the whole text, not just that line. A text without the header line is
// rejected too.
TEST(PackageManifest, ReadsOnlyWellFormedManifests) {
    const struct {
        const char* name;
        std::string text;
        int entries;  // -1: no manifest
    } cases[] = {
        {"two packages", "KeploSetup packages 1\nSQL64.zip 10 " + kDigestA + "\r\nsql32e.ZIP 0 " + kDigestB + "\n", 2},
        {"header only", "KeploSetup packages 1\n", 0},
        {"another comment", "made by a zip tool\n", -1},
        {"empty", "", -1},
        {"unknown package", "KeploSetup packages 1\nKeplo.exe 10 " + kDigestA + "\n", -1},
        {"short digest", "KeploSetup packages 1\nSQL64.zip 10 abc\n", -1},
        {"negative size", "KeploSetup packages 1\nSQL64.zip -1 " + kDigestA + "\n", -1},
        {"size not a number", "KeploSetup packages 1\nSQL64.zip 1e3 " + kDigestA + "\n", -1},
    };
    for (const auto& c : cases) {
        const std::optional<PackageManifest> m = PackageManifest::Parse(c.text);
        // ASSERT rather than EXPECT, so a case whose presence is wrong stops before `m` is
        // dereferenced.
        ASSERT_EQ(m.has_value(), c.entries >= 0) << c.name;
        if (m) {
            EXPECT_EQ(static_cast<int>(m->Entries().size()), c.entries) << c.name;
        }
    }
    // The first case mixes "\r\n" and "\n" line ends and writes "sql32e.ZIP" in mixed case, so the
    // lookups below show that Find ignores case in both stem and extension.
    const PackageManifest m = *PackageManifest::Parse(cases[0].text);
    ASSERT_NE(m.Find("SQL32E.zip"), nullptr);
    // kDigestB was given in uppercase and is kept in lowercase.
    EXPECT_EQ(m.Find("SQL32E.zip")->sha256, "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
    EXPECT_EQ(m.Find("sql64.zip")->size, 10);
    // Lookup is by the whole name: "SQL32.zip" does not find "sql32e.ZIP".
    EXPECT_EQ(m.Find("SQL32.zip"), nullptr);
    // Format's output parses back to the same text, so a formatted manifest is itself well formed.
    EXPECT_EQ(PackageManifest::Parse(m.Format())->Format(), m.Format());
}

// `record` is a minimal end-of-central-directory record: a 4-byte signature and 16 zero bytes,
// followed by a two-byte comment length. Find accepts a comment only when record, length and
// comment end exactly at the end of the file. `recordOffset` is 7 in each found case, the length
// of the "entries" prefix.
TEST(ZipComment, OnlyACommentThatEndsTheFile) {
    const std::string record = std::string("PK\x05\x06", 4) + std::string(16, '\0');
    // Little-endian 16-bit length, e.g. 26 becomes the bytes 0x1a, 0x00.
    const auto length = [](unsigned n) { return std::string{static_cast<char>(n & 0xff), static_cast<char>(n >> 8)}; };
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::string> comment;
    } cases[] = {
        {"comment", "entries" + record + length(5) + "hello", "hello"},
        {"no comment", "entries" + record + length(0), ""},
        {"bytes after the comment", "entries" + record + length(5) + "hello!", std::nullopt},
        // The outer record's comment holds a record of its own, which does not end the file.
        {"a record inside the comment", "entries" + record + length(26) + record + length(0) + "abcd",
         record + length(0) + "abcd"},
        {"too short", "PK\x05\x06", std::nullopt},
    };
    // All cases write the same file again and reopen it for reading.
    test::TempDir dir;
    for (const auto& c : cases) {
        const std::optional<std::string>& expected = c.comment;
        test::WriteWholeFile(dir.File("a.zip"), c.bytes);
        const platform::File f = platform::File::Open(dir.File("a.zip"), platform::FileMode::OpenRead);
        const std::optional<ZipComment> got = ZipComment::Find(f);
        ASSERT_EQ(got.has_value(), expected.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(got->text, *expected) << c.name;
            // In the nested case the outer record spans 7 + 20 + 2 + 26 = 55 bytes, the whole
            // file. The inner record at offset 29 declares length 0 but is followed by 4 more
            // bytes, so it is not taken.
            EXPECT_EQ(got->recordOffset, 7) << c.name;
        }
    }
}

// Writes `data` at `at` into the file and tells the digest.
void WriteAt(platform::File& f, PackageDigest& d, int64_t at, const std::string& data) {
    // The bytes reach the file first and the digest afterwards, at the same offset, in the order a
    // download writes them.
    f.Seek(at);
    f.WriteAll(data.data(), data.size());
    d.Written(at, data.data(), data.size());
}

// Each case writes 20000 bytes to a fresh file and asks Finish for that total. A second write that
// starts back inside the last 4096 bytes must repeat the same bytes for the digest to go on. In
// the rewind cases the first write ends at 10000 and 5904 = 10000 - 4096. `other` differs at 9000,
// inside that span. Starting back 5000 bytes reaches further than 4096, and the gap leaves
// 8000..8999 unwritten, so those cases give no digest.
TEST(PackageDigest, FollowsRewindsAndGivesUpOnWhatItCannotFollow) {
    const std::string content = test::RandomBytes(20000, 41);
    std::string other = content;
    other[9000] ^= 1;
    const auto part = [&](const std::string& s, int64_t from, int64_t to) {
        return s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    };
    struct Write {
        int64_t at;
        std::string data;
    };
    const struct {
        const char* name;
        std::vector<Write> writes;
        bool digest;  // the digest of `content` comes out
    } cases[] = {
        {"in order", {{0, part(content, 0, 8000)}, {8000, part(content, 8000, 20000)}}, true},
        {"rewound 4096 with the same bytes", {{0, part(content, 0, 10000)}, {5904, part(content, 5904, 20000)}}, true},
        {"rewound with another byte", {{0, part(content, 0, 10000)}, {5904, part(other, 5904, 20000)}}, false},
        {"rewound further than kept", {{0, part(content, 0, 10000)}, {5000, part(content, 5000, 20000)}}, false},
        {"a gap", {{0, part(content, 0, 8000)}, {9000, part(content, 9000, 20000)}}, false},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        platform::File f = platform::File::Open(dir.File(c.name), platform::FileMode::CreateTruncate);
        PackageDigest d;
        for (const Write& w : c.writes)
            WriteAt(f, d, w.at, w.data);
        const std::optional<Sha256::Digest> got = d.Finish(20000);
        EXPECT_EQ(got.has_value(), c.digest) << c.name;
        if (got) {
            EXPECT_EQ(Sha256::Hex(*got), Sha(content)) << c.name;
        }
    }
}

// The file holds 2 MiB + 5 bytes from an earlier run, and the resume point lies 4096 bytes before
// its end.
TEST(PackageDigest, AResumeReadsTheInheritedPrefixOnceAndACutToZeroStartsAfresh) {
    const std::string content = test::RandomBytes(3 * (1 << 20) + 77, 42);
    test::TempDir dir;
    platform::File f = platform::File::Open(dir.File("p"), platform::FileMode::CreateTruncate);
    f.WriteAll(content.data(), 2 * (1 << 20) + 5);  // left by an earlier run
    PackageDigest d;
    int blocks = 0;
    // PrepareWriteAt reads the file up to the resume point, 2,093,061 bytes, calling the callback
    // after each block. With 1 MiB blocks that is one full block and one of 1,044,485 bytes, hence
    // 2. The callback here always returns true, so reading runs to the end.
    ASSERT_TRUE(d.PrepareWriteAt(f, 2 * (1 << 20) + 5 - 4096, [&] { return ++blocks > 0; }));
    EXPECT_EQ(blocks, 2) << "the prefix up to the resume point, in blocks";
    // After the prefix is read, Length() is the resume point, so the write continues exactly where
    // the digest stands.
    WriteAt(f, d, d.Length(), content.substr(static_cast<std::size_t>(d.Length())));
    ASSERT_TRUE(d.Intact());
    EXPECT_EQ(Sha256::Hex(*d.Finish(static_cast<int64_t>(content.size()))), Sha(content));

    // A whole-file answer cuts the file to zero and writes it again from its first byte.
    WriteAt(f, d, 0, content.substr(0, 1000));
    // Resized(0) drops what the digest had followed, so the full rewrite from byte zero yields the
    // whole file's digest.
    d.Resized(0);
    WriteAt(f, d, 0, content);
    EXPECT_EQ(Sha256::Hex(*d.Finish(static_cast<int64_t>(content.size()))), Sha(content));
    // Stopped while it reads: it keeps what it read and reads the rest next time.
    EXPECT_FALSE(d.PrepareWriteAt(f, 2 * (1 << 20), [] { return false; }));
    EXPECT_EQ(d.Length(), 1 << 20);
}

// CheckPackageFile compares size first and digest second. Without a manifest, or with one that
// does not list the name, the verdict is Unlisted. A mismatching digest is reported alongside
// Damaged.
TEST(PackageCheck, SizeFirstThenTheRememberedOrReadDigest) {
    test::TempDir dir;
    const std::string content = test::RandomBytes(5000, 43);
    const std::string path = dir.File("SQL64.zip");
    test::WriteWholeFile(path, content);
    PackageManifest m;
    m.Add({"SQL64.zip", 5000, Sha(content)});
    EXPECT_EQ(CheckPackageFile(path, m).verdict, PackageVerdict::Verified);
    EXPECT_EQ(CheckPackageFile(path, std::nullopt).verdict, PackageVerdict::Unlisted);
    EXPECT_EQ(CheckPackageFile(path, PackageManifest()).verdict, PackageVerdict::Unlisted);

    std::string changed = content;
    changed[4000] ^= 1;
    test::WriteWholeFile(path, changed);
    const PackageCheck damaged = CheckPackageFile(path, m);
    EXPECT_EQ(damaged.verdict, PackageVerdict::Damaged);
    EXPECT_EQ(damaged.sha256, Sha(changed));

    // A digest remembered from the download stands for the file while it keeps its size and time.
    Sha256::Digest remembered{};
    // A digest no real read of this file would give, so getting it back proves the file was not
    // read.
    std::memset(remembered.data(), 0x11, remembered.size());
    KnownDigests::Remember(path, remembered);
    // The file still holds `changed`, at the same size, and the remembered digest is reported
    // instead of reading it.
    EXPECT_EQ(CheckPackageFile(path, m).sha256, Sha256::Hex(remembered));
    test::WriteWholeFile(path, content + "x");
    // One byte longer than listed: Damaged on size alone, and the empty sha256 shows no digest was
    // computed.
    EXPECT_EQ(CheckPackageFile(path, m).verdict, PackageVerdict::Damaged);
    EXPECT_EQ(CheckPackageFile(path, m).sha256, "") << "another size: not even read";
    // KnownDigests is reached through static calls keyed by path, so the entry is removed to keep
    // it from reaching later tests.
    KnownDigests::Forget(path);
}

}  // namespace
}  // namespace keplo::download
