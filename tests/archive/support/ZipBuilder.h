#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// A small ZIP writer for tests: builds well-formed archives and, through its overrides, the malformed
/// ones no real archiver produces (wrong sizes, foreign data in front, false signatures, odd extra fields).
namespace keplo::archive::test {

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::string& s);
uint32_t Crc32(const Bytes& data);
/// Raw Deflate (no zlib header), as ZIP stores it.
Bytes Deflate(const Bytes& data, int level = 6);

struct BuildEntry {
    std::string name;  ///< stored bytes of the name
    Bytes data;        ///< the data as stored (already compressed or encrypted when method says so)
    uint16_t method = 0;
    uint16_t flags = 0;
    uint16_t versionMadeBy = 20;
    uint16_t extractVersion = 20;
    uint16_t time = 0x6000;  // 12:00:00
    uint16_t date = 0x5A21;  // 2025-01-01
    uint32_t externalAttr = 0x20;
    uint32_t crc = 0;  ///< used when crcOverride is set, else computed from `plain`
    bool crcOverride = false;
    Bytes plain;                                   ///< uncompressed bytes, for the CRC and the uncompressed size
    std::optional<uint32_t> compSize, unCompSize;  ///< stored values instead of the real ones
    Bytes centralExtra, localExtra;
    std::string comment;
    bool zip64 = false;  ///< sizes and offset all ones in the headers, the real ones in a ZIP64 field

    /// A stored entry of this content.
    static BuildEntry Stored(std::string name, const std::string& content);
    /// A Deflate entry of this content.
    static BuildEntry Deflated(std::string name, const std::string& content);
    /// A folder entry ("name/" with the folder attribute).
    static BuildEntry Folder(std::string name);
};

struct ZipBuilder {
    std::vector<BuildEntry> entries;
    Bytes prefix;                      ///< foreign data in front of the archive
    bool offsetsFromFileStart = true;  ///< false: stored offsets count from the archive's own start
    std::string comment;
    Bytes trailer;          ///< bytes after the directory end
    bool zip64End = false;  ///< write ZIP64 directory end and locator
    std::optional<uint16_t> entryCountOverride;
    bool omitDirEnd = false;  ///< cut the file right after the entries' data

    Bytes Build();
    /// Offset of entry i's local header in the built file.
    std::vector<uint64_t> localOffsets;
};

/// An extra field block: id, size, data.
Bytes ExtraField(uint16_t id, const Bytes& data);
/// The WinZip AES extra field.
Bytes AesExtra(uint16_t vendorVersion, uint8_t strength, uint16_t method);
/// The Unicode-name extra field ("NUCX", count, UTF-16LE characters).
Bytes UnicodeNameExtra(const std::u16string& name, std::optional<uint32_t> countOverride = {});

}  // namespace keplo::archive::test
