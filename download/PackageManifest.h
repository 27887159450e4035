#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keplo::download {

/// What the payload says about one engine package.
struct PackageEntry {
    std::string name;    ///< "SQL64.zip", ...
    int64_t size = 0;    ///< bytes
    std::string sha256;  ///< 64 lower-case hexadecimal digits
};

/// The payload's list of engine packages with their sizes and SHA-256 digests: the downloadable
/// SQL32.zip and SQL64.zip and the shipped SQL32E.zip and SQL64E.zip. keplo-pack writes it as the
/// comment of the payload archive, as text:
///
///     KeploSetup packages 1
///     SQL64.zip 262144000 9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08
///
/// one line per package, lines ending in LF (a CR before it is ignored).
class PackageManifest {
  public:
    static constexpr std::string_view kHeader = "KeploSetup packages 1";

    /// One of the four package names, in any letter case.
    static bool IsPackageName(std::string_view name);
    /// The manifest a text holds; none when the text is no manifest or any line is malformed.
    static std::optional<PackageManifest> Parse(std::string_view text);
    /// The manifest in the comment of the ZIP archive at `path` (the staged payload); none when the
    /// archive cannot be read or its comment is no manifest.
    static std::optional<PackageManifest> FromArchive(std::string_view path);

    std::string Format() const;
    /// Adds an entry, replacing one of the same name. Throws keplo::Error for a name that is no package,
    /// a negative size or a digest that is not 64 hexadecimal digits.
    void Add(PackageEntry entry);
    /// The entry of a package name (compared without regard to case), or null.
    const PackageEntry* Find(std::string_view name) const;
    const std::vector<PackageEntry>& Entries() const { return entries_; }

  private:
    std::vector<PackageEntry> entries_;
};

/// The file name at the end of a path (after the last "\" or "/").
std::string_view FileNameOf(std::string_view path);

}  // namespace keplo::download
