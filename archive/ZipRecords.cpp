/*
 * Turns the fixed-size ZIP records into structs by reading their fields one after another with a
 * ByteReader. Each parser's read order is the record's on-disk layout, and the signature is stored
 * as read, not checked here.
 */
#include "archive/ZipRecords.h"

#include "archive/ByteReader.h"

namespace keplo::archive {

// 4 + 4×2 + 4 + 4 + 2 bytes make the 22 of kSize.
TZAZipCentralDirEnd ParseCentralDirEnd(std::span<const uint8_t> bytes) {
    ByteReader r(bytes);
    TZAZipCentralDirEnd e;
    e.signature = r.U32();
    e.diskNumber = r.U16();
    e.startDiskNumber = r.U16();
    e.entriesOnDisk = r.U16();
    e.entriesCentralDir = r.U16();
    e.centralDirSize = r.U32();
    e.offsetStartDir = r.U32();
    e.commentLength = r.U16();
    return e;
}

// 4 + 4 + 8 + 4 = 20 bytes, matching kSize.
TZAZip64CentralDirEndLocator ParseZip64Locator(std::span<const uint8_t> bytes) {
    ByteReader r(bytes);
    TZAZip64CentralDirEndLocator l;
    l.signature = r.U32();
    l.startDiskNumber = r.U32();
    l.offsetStartDirEnd = r.U64();
    l.totalNumberOfDisks = r.U32();
    return l;
}

// 4 + 8 + 2 + 2 + 4 + 4 + 4×8 = 56 bytes, the fixed part before any extensible data.
TZAZip64CentralDirEnd ParseZip64CentralDirEnd(std::span<const uint8_t> bytes) {
    ByteReader r(bytes);
    TZAZip64CentralDirEnd e;
    e.signature = r.U32();
    e.centralDirEndSize = r.U64();
    e.versionMadeBy = r.U16();
    e.versionNeededToExtract = r.U16();
    e.diskNumber = r.U32();
    e.startDiskNumber = r.U32();
    e.entriesOnDisk = r.U64();
    e.entriesCentralDir = r.U64();
    e.centralDirSize = r.U64();
    e.offsetStartDir = r.U64();
    return e;
}

// Fixed part only: 4 + 6×2 + 3×4 + 5×2 + 4 + 4 = 46 bytes; the name, extra field and comment that
// follow are not read here.
TZAZipCentralDir ParseCentralDir(std::span<const uint8_t> bytes) {
    ByteReader r(bytes);
    TZAZipCentralDir d;
    d.signature = r.U32();
    d.versionMadeBy = r.U16();
    d.extractVersion = r.U16();
    d.genPurposeFlag = r.U16();
    d.compMethod = r.U16();
    d.lastModTime = r.U16();
    d.lastModDate = r.U16();
    d.crc32 = r.U32();
    d.compSize = r.U32();
    d.unCompSize = r.U32();
    d.nameLength = r.U16();
    d.extraLength = r.U16();
    d.commentLength = r.U16();
    d.diskNumberStart = r.U16();
    d.internalAttr = r.U16();
    d.externalAttr = r.U32();
    d.relOffsetLH = r.U32();
    return d;
}

// 4 + 5×2 + 3×4 + 2×2 = 30 bytes; nameLength and extraLength give the sizes of the variable parts
// that follow.
TZAZipLocalHeader ParseLocalHeader(std::span<const uint8_t> bytes) {
    ByteReader r(bytes);
    TZAZipLocalHeader h;
    h.signature = r.U32();
    h.extractVersion = r.U16();
    h.genPurposeFlag = r.U16();
    h.compMethod = r.U16();
    h.lastModTime = r.U16();
    h.lastModDate = r.U16();
    h.crc32 = r.U32();
    h.compSize = r.U32();
    h.unCompSize = r.U32();
    h.nameLength = r.U16();
    h.extraLength = r.U16();
    return h;
}

}  // namespace keplo::archive
