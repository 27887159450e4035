#pragma once

#include <cstdint>
#include <span>

/// The fixed records of the ZIP format, little-endian on disk, parsed into plain structs.
namespace keplo::archive {

inline constexpr uint32_t kLocalHeaderSignature = 0x04034B50;         // "PK\3\4"
inline constexpr uint32_t kCentralHeaderSignature = 0x02014B50;       // "PK\1\2"
inline constexpr uint32_t kCentralDirEndSignature = 0x06054B50;       // "PK\5\6"
inline constexpr uint32_t kZip64CentralDirEndSignature = 0x06064B50;  // "PK\6\6"
inline constexpr uint32_t kZip64LocatorSignature = 0x07064B50;        // "PK\6\7"
inline constexpr uint32_t kDataDescriptorSignature = 0x08074B50;      // "PK\7\8"

inline constexpr uint32_t kAllOnes32 = 0xFFFFFFFF;
inline constexpr uint16_t kAllOnes16 = 0xFFFF;

inline constexpr uint16_t kFlagEncrypted = 0x0001;
inline constexpr uint16_t kFlagDataDescriptor = 0x0008;
inline constexpr uint16_t kFlagUtf8 = 0x0800;

/// Entries whose version needed is at least this carry no AES field and get no integrity test.
inline constexpr uint16_t kStrongEncryptionVersion = 0x4114;

struct TZAZipCentralDirEnd {
    static constexpr std::size_t kSize = 22;
    uint32_t signature = kCentralDirEndSignature;
    uint16_t diskNumber = 0;
    uint16_t startDiskNumber = 0;
    uint16_t entriesOnDisk = 0;
    uint16_t entriesCentralDir = 0;
    uint32_t centralDirSize = 0;
    uint32_t offsetStartDir = 0;
    uint16_t commentLength = 0;
};

struct TZAZip64CentralDirEndLocator {
    static constexpr std::size_t kSize = 20;
    uint32_t signature = 0;
    uint32_t startDiskNumber = 0;
    uint64_t offsetStartDirEnd = 0;
    uint32_t totalNumberOfDisks = 0;
};

struct TZAZip64CentralDirEnd {
    static constexpr std::size_t kSize = 56;
    uint32_t signature = 0;
    uint64_t centralDirEndSize = 0;
    uint16_t versionMadeBy = 0;
    uint16_t versionNeededToExtract = 0;
    uint32_t diskNumber = 0;
    uint32_t startDiskNumber = 0;
    uint64_t entriesOnDisk = 0;
    uint64_t entriesCentralDir = 0;
    uint64_t centralDirSize = 0;
    uint64_t offsetStartDir = 0;
};

/// One central directory header (46 bytes before its name, extra field and comment).
struct TZAZipCentralDir {
    static constexpr std::size_t kSize = 46;
    uint32_t signature = 0;
    uint16_t versionMadeBy = 0;
    uint16_t extractVersion = 0;
    uint16_t genPurposeFlag = 0;
    uint16_t compMethod = 0;
    uint16_t lastModTime = 0;
    uint16_t lastModDate = 0;
    uint32_t crc32 = 0;
    uint32_t compSize = 0;
    uint32_t unCompSize = 0;
    uint16_t nameLength = 0;
    uint16_t extraLength = 0;
    uint16_t commentLength = 0;
    uint16_t diskNumberStart = 0;
    uint16_t internalAttr = 0;
    uint32_t externalAttr = 0;
    uint32_t relOffsetLH = 0;
};

/// One local header (30 bytes before its name and extra field).
struct TZAZipLocalHeader {
    static constexpr std::size_t kSize = 30;
    uint32_t signature = 0;
    uint16_t extractVersion = 0;
    uint16_t genPurposeFlag = 0;
    uint16_t compMethod = 0;
    uint16_t lastModTime = 0;
    uint16_t lastModDate = 0;
    uint32_t crc32 = 0;
    uint32_t compSize = 0;
    uint32_t unCompSize = 0;
    uint16_t nameLength = 0;
    uint16_t extraLength = 0;
};

// Each parser takes exactly kSize bytes (throws keplo::Error when fewer are given).
TZAZipCentralDirEnd ParseCentralDirEnd(std::span<const uint8_t> bytes);
TZAZip64CentralDirEndLocator ParseZip64Locator(std::span<const uint8_t> bytes);
TZAZip64CentralDirEnd ParseZip64CentralDirEnd(std::span<const uint8_t> bytes);
TZAZipCentralDir ParseCentralDir(std::span<const uint8_t> bytes);
TZAZipLocalHeader ParseLocalHeader(std::span<const uint8_t> bytes);

}  // namespace keplo::archive
