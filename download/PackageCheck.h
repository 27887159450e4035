#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "download/PackageManifest.h"
#include "download/crypto/Sha256.h"

namespace keplo::download {

enum class PackageVerdict {
    Verified,  ///< size and SHA-256 are the manifest's
    Unlisted,  ///< the manifest has no entry for the package: used unverified, as before manifests
    Damaged,   ///< size or SHA-256 differ: the package must not be used
};

/// The outcome of checking an engine package before it is extracted.
struct PackageCheck {
    PackageVerdict verdict = PackageVerdict::Unlisted;
    std::string name;
    int64_t size = -1;
    std::string sha256;    ///< what the file hashed to; empty when it was not hashed
    std::string expected;  ///< the manifest's size and digest, as "SIZE SHA256"; empty when unlisted

    /// One line for the record: the verdict, the package and the figures behind it.
    std::string Describe() const;
};

/// The verdict on a package of `size` bytes with `digest` (when known) against the manifest's entry.
PackageCheck JudgePackage(const PackageEntry* expected, std::string_view name, int64_t size,
                          const std::optional<Sha256::Digest>& digest);

/// Checks the package file at `path` against the manifest entry of its file name: first its size, then its
/// SHA-256, the one remembered when the download wrote the file (KnownDigests) or else from one
/// streaming read. An unlisted package is not read at all. Throws keplo::Error when the file cannot be
/// read.
PackageCheck CheckPackageFile(std::string_view path, const std::optional<PackageManifest>& manifest);

/// Where the checks of packages that were not verified are recorded: TempDir + "\KeploPackages.log".
std::string PackageRecordPath(std::string_view tempDir);

/// Appends the check's line to the record file; failures are ignored (the record is a trace only).
void RecordPackageCheck(std::string_view recordPath, const PackageCheck& check);

}  // namespace keplo::download
