/*
 * Builds a packed setup executable: the setup program copied whole, then the payload, then a
 * 4-byte trailer holding the payload length plus 4. With a manifest, the payload is copied only up
 * to its ZIP end record's comment length field, and the manifest text is written as a new comment;
 * the trailer then counts these rewritten bytes. Everything goes to a temporary file that replaces
 * the output only when complete. DescribePackageFile gives a package's manifest entry: name, size
 * and SHA-256.
 */
#include "install/PayloadPacking.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "download/FileDigest.h"
#include "download/ZipComment.h"
#include "install/PayloadStaging.h"
#include "platform/Error.h"
#include "platform/File.h"
#include "platform/FileCopy.h"
#include "platform/FileSystem.h"

namespace keplo::install {
namespace {

void AppendWhole(std::string_view path, platform::File& out) {
    const platform::File in = platform::File::Open(path, platform::FileMode::OpenRead);
    platform::CopyFileRange(in, 0, out, static_cast<uint64_t>(in.Size()));
}

// The payload up to its archive comment, then the manifest as the comment. Returns the bytes written.
int64_t AppendWithManifest(std::string_view path, const download::PackageManifest& manifest, platform::File& out) {
    const platform::File in = platform::File::Open(path, platform::FileMode::OpenRead);
    const std::optional<download::ZipComment> end = download::ZipComment::Find(in);
    if (!end)
        throw Error("Payload does not end in a ZIP directory record", std::string(path), "");
    const std::string text = manifest.Format();
    if (static_cast<int64_t>(text.size()) > download::ZipComment::kMaxComment)
        throw Error("Package manifest too long for an archive comment", std::string(path), "");
    // Everything up to the comment's length field, which is the record's last two bytes.
    const int64_t kept = end->recordOffset + download::ZipComment::kRecordSize - 2;
    // With the end record at offset 1000 and the fixed 22-byte ZIP end record, 1020 bytes are
    // copied, dropping the old comment length and text.
    platform::CopyFileRange(in, 0, out, static_cast<uint64_t>(kept));
    // The new length goes low byte first: a 300-byte manifest is written as 0x2C, 0x01.
    const std::array<unsigned char, 2> length{static_cast<unsigned char>(text.size()),
                                              static_cast<unsigned char>(text.size() >> 8)};
    out.WriteAll(length.data(), length.size());
    out.WriteAll(text.data(), text.size());
    // This count replaces the payload file's own size, because the rewritten payload can be longer
    // or shorter than the file.
    return kept + 2 + static_cast<int64_t>(text.size());
}

void WriteTrailer(int64_t payloadSize, std::string_view payloadPath, platform::File& out) {
    // The trailer is read back as a signed 32-bit value, so payload plus 4 must not pass
    // INT32_MAX.
    if (payloadSize > std::numeric_limits<int32_t>::max() - static_cast<int64_t>(kTrailerSize))
        throw Error("Payload too large for the 4-byte trailer", std::string(payloadPath), "");
    // Example: a 1000-byte payload gives trailer 1004, written as EC 03 00 00.
    const auto trailer = static_cast<uint32_t>(payloadSize + static_cast<int64_t>(kTrailerSize));
    const std::array<unsigned char, kTrailerSize> raw{
        static_cast<unsigned char>(trailer), static_cast<unsigned char>(trailer >> 8),
        static_cast<unsigned char>(trailer >> 16), static_cast<unsigned char>(trailer >> 24)};
    out.WriteAll(raw.data(), raw.size());
}

}  // namespace

void WritePackedExecutable(std::string_view outPath, std::string_view setupPath, std::string_view payloadPath,
                           const std::optional<download::PackageManifest>& manifest) {
    int64_t payloadSize = platform::FileSize(payloadPath);
    if (payloadSize < 0)
        throw Error("Cannot read payload", std::string(payloadPath), "");
    // Checked early for the plain copy; WriteTrailer checks again because the manifest may have
    // grown the payload.
    if (payloadSize > std::numeric_limits<int32_t>::max() - static_cast<int64_t>(kTrailerSize))
        throw Error("Payload too large for the 4-byte trailer", std::string(payloadPath), "");

    const std::string partial = platform::TempNameBeside(outPath);
    try {
        platform::File out = platform::File::Open(partial, platform::FileMode::CreateTruncate);
        AppendWhole(setupPath, out);
        if (manifest) {
            payloadSize = AppendWithManifest(payloadPath, *manifest, out);
        } else {
            AppendWhole(payloadPath, out);
        }
        WriteTrailer(payloadSize, payloadPath, out);
        out.Close();
        // Any failure, including the rename, deletes the temporary file and leaves outPath as it
        // was.
        if (!platform::RenameFile(partial, outPath))
            throw Error("Cannot write file", std::string(outPath), "");
    } catch (...) {
        (void)platform::DeleteFile(partial);
        throw;
    }
}

download::PackageEntry DescribePackageFile(std::string_view path) {
    download::PackageEntry e;
    e.name = std::string(download::FileNameOf(path));
    // A negative size means the package could not be read.
    e.size = platform::FileSize(path);
    if (e.size < 0)
        throw Error("Cannot read package", std::string(path), "");
    e.sha256 = download::Sha256::Hex(*download::Sha256OfFile(path));
    return e;
}

}  // namespace keplo::install
