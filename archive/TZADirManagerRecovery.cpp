// Offset correction for archives behind foreign data, and the directory rebuilt from local headers.
#include <algorithm>
#include <limits>
#include <vector>

#include "archive/ByteReader.h"
#include "archive/DirEntryParsing.h"
#include "archive/EZAException.h"
#include "archive/TZADirManager.h"
#include "archive/TZASignatureScanner.h"

namespace keplo::archive {
namespace {

constexpr std::size_t kStubScanBuffer = 10000;
constexpr std::size_t kRecoveryScanBuffer = 65535;
constexpr uint16_t kMaxRecoveredExtra = 260;

void AddOffset(TDirItem& item, uint64_t delta) {
    TZAZipCentralDir& cd = item.CentralDir;
    const uint64_t current = item.LocalHeaderOffset();
    const uint64_t sum =
        current > std::numeric_limits<uint64_t>::max() - delta ? std::numeric_limits<uint64_t>::max() : current + delta;
    // Keep the ZIP64 marker: a sum that no longer fits the 32-bit field moves into the ZIP64 value.
    if (cd.relOffsetLH != kAllOnes32 && sum < kAllOnes32) {
        cd.relOffsetLH = static_cast<uint32_t>(sum);
    } else {
        cd.relOffsetLH = kAllOnes32;
        item.Zip64ExtInfo.relOffsetLH = sum;
    }
}

}  // namespace

bool TZADirManager::LocalHeaderMatchesFirstEntry(int64_t offset) const {
    uint8_t raw[TZAZipLocalHeader::kSize];
    if (Stream().ReadAt(static_cast<uint64_t>(offset), raw, sizeof raw) != sizeof raw)
        return false;
    const TZAZipLocalHeader lh = ParseLocalHeader(raw);
    // The name must be present in full, although it is not compared.
    if (static_cast<uint64_t>(Stream().Size() - offset) < sizeof raw + static_cast<uint64_t>(lh.nameLength))
        return false;
    if (offset == 0)
        return true;
    const TZAZipCentralDir& cd = CDir.Item(0).CentralDir;
    return lh.crc32 == cd.crc32 && lh.extractVersion == cd.extractVersion && lh.compMethod == cd.compMethod &&
           lh.lastModTime == cd.lastModTime && lh.lastModDate == cd.lastModDate && lh.compSize == cd.compSize &&
           lh.unCompSize == cd.unCompSize;
}

void TZADirManager::FindStubSize(int64_t dirEndPosition) {
    if (CDir.Count() == 0) {
        StubSize = dirEndPosition;
        return;
    }
    const uint64_t start = CDir.Item(0).LocalHeaderOffset();
    if (start >= static_cast<uint64_t>(Stream().Size()))
        return;
    TZASignatureScanner scanner(Stream(), kLocalHeaderSignature, kStubScanBuffer);
    for (int64_t x = scanner.Next(static_cast<int64_t>(start)); x >= 0; x = scanner.Next(x + 1)) {
        if (LocalHeaderMatchesFirstEntry(x)) {
            StubSize = x;
            return;
        }
    }
}

void TZADirManager::ApplyStubOffset() {
    for (int i = 0; i < CDir.Count(); ++i) {
        const TDirItem& first = CDir.Item(i);
        if (first.CompressedSize() == 0)
            continue;
        if (first.LocalHeaderOffset() >= static_cast<uint64_t>(StubSize))
            return;
        for (int k = 0; k < CDir.Count(); ++k) {
            TDirItem& item = CDir.MutableItem(k);
            if (!(item.CentralDir.externalAttr & 0x10))
                AddOffset(item, static_cast<uint64_t>(StubSize));
        }
        return;
    }
}

// The entry list holds no more than the file can: local headers of one archive never overlap, so a hit
// inside the 30 bytes of the last header taken is no header of its own, and the names and extra fields
// kept add up to at most the file's size. Crafted input with a header every few bytes, each naming the
// bytes of the next ones, would otherwise make the list a hundred times larger than the file.
void TZADirManager::RebuildDirFromLocalHeaders() {
    CDir.Clear();
    const int64_t size = Stream().Size();
    TZASignatureScanner headers(Stream(), kLocalHeaderSignature, kRecoveryScanBuffer);
    TZASignatureScanner descriptors(Stream(), kDataDescriptorSignature, kRecoveryScanBuffer);
    bool anyHit = false;
    int64_t headerEnd = 0;                          // end of the last local header taken
    auto nameBudget = static_cast<uint64_t>(size);  // bytes of names and extra fields the list may still keep
    for (int64_t x = headers.Next(0); x >= 0; x = headers.Next(x + 4)) {
        if (size - x < static_cast<int64_t>(TZAZipLocalHeader::kSize))
            continue;
        anyHit = true;
        if (x >= headerEnd && AddRecoveredEntry(x, descriptors, nameBudget))
            headerEnd = x + static_cast<int64_t>(TZAZipLocalHeader::kSize);
    }
    if (!anyHit)
        throw EZAException(kErrInvalidArchive);
    CentralDirOffset = size;
}

bool TZADirManager::AddRecoveredEntry(int64_t x, TZASignatureScanner& descriptors, uint64_t& nameBudget) {
    const int64_t size = Stream().Size();
    uint8_t raw[TZAZipLocalHeader::kSize];
    Stream().ReadExactAt(static_cast<uint64_t>(x), raw, sizeof raw);
    const TZAZipLocalHeader lh = ParseLocalHeader(raw);
    if (lh.compSize >= static_cast<uint64_t>(size) || lh.extraLength > kMaxRecoveredExtra)
        return false;

    TDirItem item;
    TZAZipCentralDir& cd = item.CentralDir;
    cd.signature = lh.signature;
    cd.versionMadeBy = cd.extractVersion = lh.extractVersion;
    cd.genPurposeFlag = lh.genPurposeFlag;
    cd.compMethod = lh.compMethod;
    cd.lastModTime = lh.lastModTime;
    cd.lastModDate = lh.lastModDate;
    cd.crc32 = lh.crc32;
    cd.compSize = lh.compSize;
    cd.unCompSize = lh.unCompSize;
    cd.nameLength = lh.nameLength;
    cd.extraLength = lh.extraLength;
    cd.externalAttr = lh.unCompSize != 0 || (lh.genPurposeFlag & kFlagDataDescriptor) ? 0x20 : 0x10;
    cd.relOffsetLH = static_cast<uint32_t>(std::min<int64_t>(x, kAllOnes32));
    if (x >= kAllOnes32)
        item.Zip64ExtInfo.relOffsetLH = static_cast<uint64_t>(x);
    ApplyHeaderRules(item);

    // A name longer than what remains in the file, or than the list may still keep, is left empty.
    const uint64_t nameAt = static_cast<uint64_t>(x) + sizeof raw;
    if (lh.nameLength <= static_cast<uint64_t>(size) - nameAt && lh.nameLength <= nameBudget) {
        nameBudget -= lh.nameLength;
        std::string name(lh.nameLength, '\0');
        Stream().ReadExactAt(nameAt, name.data(), name.size());
        const bool oem = CentralDirEnd.signature == kCentralDirEndSignature && settings_.OEMFileNames &&
                         !(lh.genPurposeFlag & kFlagUtf8);
        item.Name = DecodeStoredName(name, oem, false);
    }
    std::vector<uint8_t> extra(std::min<uint64_t>(lh.extraLength, nameBudget));
    extra.resize(Stream().ReadAt(nameAt + lh.nameLength, extra.data(), extra.size()));
    nameBudget -= extra.size();
    ParseExtraFields(item, extra);

    if (lh.genPurposeFlag & kFlagDataDescriptor) {
        const int64_t d = descriptors.Next(x);
        uint8_t desc[16];
        if (d >= 0 && Stream().ReadAt(static_cast<uint64_t>(d), desc, sizeof desc) == sizeof desc) {
            ByteReader r({desc + 4, 12});
            cd.crc32 = r.U32();
            cd.compSize = r.U32();
            cd.unCompSize = r.U32();
        }
    }
    CDir.Add(std::move(item));
    return true;
}

}  // namespace keplo::archive
