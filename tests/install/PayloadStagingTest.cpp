/*
 * Checks how a setup program carries its payload and how that payload is staged as a pack file. A
 * packed program is the stub, then the payload, then a little-endian 32-bit trailer holding the
 * payload length plus the trailer's own four bytes. LocatePayload turns a file size and a trailer
 * into an offset and a length, WritePackedExecutable builds that layout and can put a manifest
 * into the archive comment, and StagePayload copies the payload out to the pack path under a
 * folder. Staging also clears a stale pack and the partial packs of runs that are gone, and it
 * leaves nothing behind when the copy fails.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "download/PackageManifest.h"
#include "install/PayloadPacking.h"
#include "install/PayloadStaging.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "tests/platform_fake/FakePlatform.h"
#include "tests/support/TempDir.h"

namespace keplo::install {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

// Takes a by value so the caller's vector is untouched; the result is a's bytes followed by b's.
std::vector<char> Concat(std::vector<char> a, const std::vector<char>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Casting to unsigned first gives the two's complement bytes, lowest first, so -1 becomes four
// 0xFF bytes, as a malformed trailer would read on disk.
std::vector<char> Le32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
}

// The staged pack as the platform layer spells it, under the test's own temporary folder.
std::filesystem::path PackOf(const TempDir& tmp) {
    return platform::NativePath(PackFilePath(tmp.str() + "/"));
}

// The trailer counts the payload plus its own 4 bytes, so offset = size - trailer and length =
// trailer - 4; 1000 and 104 give offset 896 and length 100. A payload is found only when 4 <
// trailer <= size.
TEST(LocatePayload, BoundsOfTheTrailer) {
    struct Case {
        int64_t size;
        int32_t trailer;
        bool found;
        int64_t offset, length;
    } cases[] = {
        {1000, 104, true, 896, 100},  // ordinary payload
        {1000, 1000, true, 0, 996},   // payload starts at the first byte
        {1000, 1001, false, 0, 0},    // claims more than the file holds
        {1000, 5, true, 995, 1},      // one byte
        {1000, 4, false, 0, 0},       // nothing but the trailer
        {1000, 0, false, 0, 0},       // zero
        {1000, -20, false, 0, 0},     // negative
        {3, 3, false, 0, 0},          // shorter than a trailer
    };
    for (const auto& c : cases) {
        const auto r = LocatePayload(c.size, c.trailer);
        ASSERT_EQ(r.has_value(), c.found) << c.size << "/" << c.trailer;
        if (r) {
            EXPECT_EQ(r->offset, c.offset);
            EXPECT_EQ(r->length, c.length);
        }
    }
}

TEST(PayloadPacking, PackedExecutableStagesByteIdentical) {
    TempDir tmp;
    const auto stub = test::RandomBytes(70'000, 1), payload = test::RandomBytes(3'000'001, 2);
    WriteAll(tmp / "setup", stub);
    WriteAll(tmp / "payload.zip", payload);
    WritePackedExecutable((tmp / "KeploSetup").string(), (tmp / "setup").string(), (tmp / "payload.zip").string());
    // The trailer is the payload length plus 4: 3'000'001 + 4 = 3'000'005.
    EXPECT_EQ(ReadAll(tmp / "KeploSetup"), Concat(Concat(stub, payload), Le32(3'000'005)));

    StagePayload((tmp / "KeploSetup").string(), tmp.str() + "/");
    EXPECT_EQ(ReadAll(PackOf(tmp)), payload);
}

TEST(PayloadPacking, TheManifestReplacesThePayloadsArchiveComment) {
    TempDir tmp;
    const auto stub = test::RandomBytes(7'000, 4), entries = test::RandomBytes(20'000, 5);
    // A 22-byte ZIP end-of-central-directory record whose last two bytes before "old" are a
    // little-endian comment length of 3, covering exactly "old".
    const std::string end = std::string("PK\x05\x06", 4) + std::string(16, '\0') + std::string("\x03\x00old", 5);
    const std::vector<char> payload = Concat(entries, std::vector<char>(end.begin(), end.end()));
    WriteAll(tmp / "setup", stub);
    WriteAll(tmp / "payload.zip", payload);
    WriteAll(tmp / "SQL64E.zip", test::RandomBytes(3'000, 6));
    download::PackageManifest manifest;
    manifest.Add(DescribePackageFile(tmp.str() + "/SQL64E.zip"));
    // This entry names no file on disk, so the manifest may list packages that the payload does
    // not carry.
    manifest.Add({"SQL64.zip", 123456789, std::string(64, 'c')});
    EXPECT_EQ(manifest.Find("SQL64E.zip")->size, 3000);

    WritePackedExecutable((tmp / "KeploSetup").string(), (tmp / "setup").string(), (tmp / "payload.zip").string(),
                          manifest);
    StagePayload((tmp / "KeploSetup").string(), tmp.str() + "/");
    const std::vector<char> staged = ReadAll(PackOf(tmp));
    const std::string text = manifest.Format();
    // The old 3-byte comment is gone: only the 22-byte record plus the manifest text follow the
    // entries.
    ASSERT_EQ(staged.size(), entries.size() + 22 + text.size());
    EXPECT_TRUE(std::equal(entries.begin(), entries.end(), staged.begin())) << "the archive itself is unchanged";
    const std::optional<download::PackageManifest> read = download::PackageManifest::FromArchive(PackOf(tmp).string());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Format(), text);

    // A payload that does not end in a directory record has nowhere to carry a manifest.
    WriteAll(tmp / "payload.zip", entries);
    // Without an end record the packer throws and does not leave a half-written output file.
    EXPECT_THROW(WritePackedExecutable((tmp / "Other").string(), (tmp / "setup").string(),
                                       (tmp / "payload.zip").string(), manifest),
                 Error);
    EXPECT_FALSE(std::filesystem::exists(tmp / "Other"));
}

TEST(PayloadStaging, TrailerTable) {
    const auto body = test::RandomBytes(5000, 3);
    struct Case {
        const char* name;
        int32_t trailer;
        bool staged;
        // Offset into body where the staged bytes begin: 5004 covers all 5000 body bytes, and 1004
        // covers the last 1000, from 4000.
        std::size_t payloadStart;  // within body
    } cases[] = {
        {"trailer equal to the size", 5004, true, 0},
        {"trailer larger than the size", 5005, false, 0},
        {"trailer counts only itself", 4, false, 0},
        {"negative trailer", -1, false, 0},
        {"ordinary", 1004, true, 4000},
    };
    for (const auto& c : cases) {
        TempDir tmp;
        WriteAll(tmp / "setup.exe", Concat(body, Le32(c.trailer)));
        // The stale pack must be replaced when staging succeeds and removed when it does not,
        // never left as it was.
        WriteAll(PackOf(tmp), {'o', 'l', 'd'});  // a pack left by an earlier run
        StagePayload((tmp / "setup.exe").string(), tmp.str() + "/");
        if (c.staged) {
            EXPECT_EQ(ReadAll(PackOf(tmp)), std::vector<char>(body.begin() + c.payloadStart, body.end())) << c.name;
        } else {
            EXPECT_FALSE(std::filesystem::exists(PackOf(tmp))) << c.name;
        }
        // Nothing but the program and (maybe) the pack is left in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), c.staged ? 2 : 1) << c.name;
    }
}

TEST(PayloadStaging, APartialPackOfAKilledRunIsRemovedAndARunningOnesKept) {
    test::FakePlatform fake;
    platform::ScopedPlatform platform(fake);
    // Partial packs are named after the staging process's id; only 4002 is reported as running, so
    // the partial from 4001 counts as abandoned.
    fake.runningIds = {4002};
    TempDir tmp;
    const std::string killed = PackFilePath(tmp.str() + "/") + ".~4001-0.tmp";
    const std::string running = PackFilePath(tmp.str() + "/") + ".~4002-0.tmp";
    for (const std::string& partial : {killed, running})
        WriteAll(platform::NativePath(partial), test::RandomBytes(100'000, 6));
    WriteAll(tmp / "setup.exe", Concat(test::RandomBytes(1000, 5), Le32(1004)));
    StagePayload((tmp / "setup.exe").string(), tmp.str() + "/");
    // The trailer 1004 leaves a 1000-byte payload.
    EXPECT_EQ(ReadAll(PackOf(tmp)).size(), 1000u);
    EXPECT_FALSE(platform::FileExists(killed));
    EXPECT_TRUE(platform::FileExists(running));
}

TEST(PayloadStaging, MissingProgramRemovesStalePack) {
    TempDir tmp;
    WriteAll(PackOf(tmp), {'o', 'l', 'd'});
    // Even when the program cannot be read, an earlier pack must not survive to be taken for this
    // run's payload.
    StagePayload((tmp / "no-such-setup.exe").string(), tmp.str() + "/");
    EXPECT_FALSE(std::filesystem::exists(PackOf(tmp)));
}

#ifndef _WIN32  // file-size limits and /dev/full exist only on POSIX
// Stages with a limit on file sizes and exits 0 when only the program is left in the folder.
[[noreturn]] void StageUnderFileSizeLimit(const TempDir& tmp, rlim_t maxFileSize) {
    // With SIGXFSZ ignored, writing past the limit fails with an error instead of killing the
    // process, so staging gets a chance to clean up.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{maxFileSize, maxFileSize};
    setrlimit(RLIMIT_FSIZE, &limit);
    StagePayload((tmp / "setup.exe").string(), tmp.str() + "/");
    // The exit code carries the result out of the child: 0 only when setup.exe is the sole entry,
    // so no pack and no partial file remain.
    std::exit(std::distance(std::filesystem::directory_iterator(tmp.path()), {}) == 1 ? 0 : 1);
}

TEST(PayloadStaging, WriteFailurePartWayLeavesNoPack) {
    TempDir tmp;
    const auto payload = test::RandomBytes(2'000'000, 4);
    WriteAll(tmp / "setup.exe", Concat(payload, Le32(2'000'004)));
    // In a child: files may not grow past 1 MB, so the copy fails half way like a full disk.
    EXPECT_EXIT(StageUnderFileSizeLimit(tmp, 1'000'000), testing::ExitedWithCode(0), "");
    EXPECT_FALSE(std::filesystem::exists(PackOf(tmp)));
}

TEST(PayloadStaging, ReadPayloadRaisesWhenTheTargetCannotTakeIt) {
    TempDir tmp;
    WriteAll(tmp / "setup.exe", Concat(test::RandomBytes(100'000, 5), Le32(100'004)));
    // Every write to /dev/full fails for lack of space, so the payload copy must surface that as
    // keplo::Error.
    platform::File full = platform::File::Open("/dev/full", platform::FileMode::OpenReadWrite);
    EXPECT_THROW((void)ReadPayload((tmp / "setup.exe").string(), full), keplo::Error);
}
#endif

}  // namespace
}  // namespace keplo::install
