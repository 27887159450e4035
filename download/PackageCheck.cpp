/*
 * Judges package files against their manifest entries and appends the outcome to a text record.
 * CheckPackageFile compares the size first and hashes only when it matches, taking a digest from
 * KnownDigests before falling back to reading the file; JudgePackage turns the figures into a
 * verdict, and Describe renders the line that RecordPackageCheck appends.
 */
#include "download/PackageCheck.h"

#include "download/FileDigest.h"
#include "download/KnownDigests.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace keplo::download {

std::string PackageCheck::Describe() const {
    // Indexed by the verdict's value, so this order must follow the enum: Verified, Unlisted,
    // Damaged.
    static const char* const kVerdicts[] = {"verified", "not in the payload's manifest, used unverified",
                                            "damaged, refused"};
    std::string line = name + ": " + kVerdicts[static_cast<int>(verdict)] + "; size " + std::to_string(size);
    if (!sha256.empty())
        line += ", sha256 " + sha256;
    if (!expected.empty())
        line += "; manifest " + expected;
    return line;
}

PackageCheck JudgePackage(const PackageEntry* expected, std::string_view name, int64_t size,
                          const std::optional<Sha256::Digest>& digest) {
    PackageCheck c;
    c.name = std::string(name);
    c.size = size;
    if (digest)
        c.sha256 = Sha256::Hex(*digest);
    if (expected == nullptr) {
        c.verdict = PackageVerdict::Unlisted;
        return c;
    }
    c.expected = std::to_string(expected->size) + " " + expected->sha256;
    // A matching size with no digest still counts as Damaged.
    const bool same = size == expected->size && digest && c.sha256 == expected->sha256;
    c.verdict = same ? PackageVerdict::Verified : PackageVerdict::Damaged;
    return c;
}

PackageCheck CheckPackageFile(std::string_view path, const std::optional<PackageManifest>& manifest) {
    const std::string_view name = FileNameOf(path);
    const PackageEntry* expected = manifest ? manifest->Find(name) : nullptr;
    const int64_t size = platform::FileSize(path);
    // No hashing here: an unlisted file comes out Unlisted, a size mismatch comes out Damaged, and
    // either way its sha256 stays empty.
    if (expected == nullptr || size != expected->size)
        return JudgePackage(expected, name, size, std::nullopt);
    // KnownDigests returns a digest only while the file's size and time are unchanged since the
    // download wrote it.
    std::optional<Sha256::Digest> digest = KnownDigests::Recall(path);
    if (!digest)
        digest = Sha256OfFile(path);
    return JudgePackage(expected, name, size, digest);
}

std::string PackageRecordPath(std::string_view tempDir) {
    return std::string(tempDir) + "\\KeploPackages.log";
}

void RecordPackageCheck(std::string_view recordPath, const PackageCheck& check) {
    // An empty path turns recording off.
    if (recordPath.empty())
        return;
    try {
        platform::File f = platform::File::Open(recordPath, platform::FileMode::OpenOrCreate);
        // Seeking to the end makes each check a new line after the earlier ones; any failure is
        // swallowed by the catch below.
        f.Seek(0, platform::SeekOrigin::End);
        const std::string line = check.Describe() + "\n";
        f.WriteAll(line.data(), line.size());
    } catch (...) {
    }
}

}  // namespace keplo::download
