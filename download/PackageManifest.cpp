/*
 * Reads, checks and writes the package manifest stored as a ZIP archive comment. FromArchive opens
 * the file, ZipComment::Find extracts the comment, and Parse checks the header line, then turns
 * each non-empty line into an entry through ParseLine and stores it with Add. Add rejects unknown
 * names, negative sizes and malformed digests, lower-cases the digest and replaces an entry whose
 * name matches without regard to case. Find and Format therefore see at most one entry per
 * package.
 */
#include "download/PackageManifest.h"

#include <charconv>

#include "download/ZipComment.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace keplo::download {
namespace {

// These are the only names IsPackageName accepts; Add's error text lists the same four.
constexpr std::string_view kPackageNames[] = {"SQL32.zip", "SQL64.zip", "SQL32E.zip", "SQL64E.zip"};

bool IsHexDigest(std::string_view text) {
    if (text.size() != 64)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// Splits at the first two spaces: name, size, then everything after the second space as the
// digest. A trailing or extra space makes the digest longer than 64 characters, so the line is
// rejected.
std::optional<PackageEntry> ParseLine(std::string_view line) {
    const auto first = line.find(' ');
    const auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    PackageEntry e;
    e.name = std::string(line.substr(0, first));
    const std::string_view size = line.substr(first + 1, second - first - 1);
    // The size must fill its whole field: "12x" stops early and fails the end check, and an empty
    // field fails from_chars.
    const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), e.size);
    // from_chars accepts a leading '-' for a signed type, so "-5" parses and is rejected here.
    if (ec != std::errc() || end != size.data() + size.size() || e.size < 0)
        return std::nullopt;
    e.sha256 = text::AsciiLower(line.substr(second + 1));
    if (!PackageManifest::IsPackageName(e.name) || !IsHexDigest(e.sha256))
        return std::nullopt;
    return e;
}

}  // namespace

bool PackageManifest::IsPackageName(std::string_view name) {
    for (const std::string_view n : kPackageNames)
        if (text::AsciiIEquals(name, n))
            return true;
    return false;
}

std::optional<PackageManifest> PackageManifest::Parse(std::string_view text) {
    PackageManifest m;
    bool header = true;
    while (!text.empty()) {
        const auto lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
        // Only one CR directly before the LF is dropped; a CR anywhere else stays in the line and
        // makes it invalid.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The first line must equal the header exactly, even when it is empty; any other first
        // line rejects the whole text.
        if (header) {
            if (line != kHeader)
                return std::nullopt;
            header = false;
            continue;
        }
        if (line.empty())
            continue;
        std::optional<PackageEntry> e = ParseLine(line);
        if (!e)
            return std::nullopt;
        m.Add(std::move(*e));
    }
    // Empty text never reached a header line, so it yields no manifest rather than an empty one.
    if (header)
        return std::nullopt;
    return m;
}

std::optional<PackageManifest> PackageManifest::FromArchive(std::string_view path) {
    // Only keplo::Error from opening or reading is turned into "none"; other exception types
    // propagate.
    try {
        const platform::File file = platform::File::Open(path, platform::FileMode::OpenRead);
        const std::optional<ZipComment> comment = ZipComment::Find(file);
        return comment ? Parse(comment->text) : std::nullopt;
    } catch (const Error&) {
        return std::nullopt;
    }
}

// Entries come out in the order they were first added, since a replacement keeps its slot. Parse
// reads the text back to the same entries.
std::string PackageManifest::Format() const {
    std::string text(kHeader);
    text += '\n';
    for (const PackageEntry& e : entries_)
        text += e.name + " " + std::to_string(e.size) + " " + e.sha256 + "\n";
    return text;
}

void PackageManifest::Add(PackageEntry entry) {
    if (!IsPackageName(entry.name))
        throw Error("Not an engine package", entry.name, "Packages are SQL32.zip, SQL64.zip, SQL32E.zip, SQL64E.zip.");
    if (entry.size < 0 || !IsHexDigest(entry.sha256))
        throw Error("Invalid package size or SHA-256", entry.name, "");
    entry.sha256 = text::AsciiLower(entry.sha256);
    for (PackageEntry& e : entries_) {
        if (text::AsciiIEquals(e.name, entry.name)) {
            // The replacement keeps the earlier entry's position and takes the new name's letter
            // case.
            e = std::move(entry);
            return;
        }
    }
    entries_.push_back(std::move(entry));
}

const PackageEntry* PackageManifest::Find(std::string_view name) const {
    for (const PackageEntry& e : entries_)
        if (text::AsciiIEquals(e.name, name))
            return &e;
    return nullptr;
}

// A path ending in a separator gives an empty name. The returned view points into the argument, so
// it must not outlive it.
std::string_view FileNameOf(std::string_view path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace keplo::download
