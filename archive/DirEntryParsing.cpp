/*
 * Fills a TDirItem from an entry's stored name and extra-field block. ApplyHeaderRules must run
 * before ParseExtraFields, since the AES field overwrites the method and algorithm it sets. Each
 * field reader gets a fresh ByteReader over its own field only, so a malformed field cannot read
 * into its neighbours.
 */
#include "archive/DirEntryParsing.h"

#include <algorithm>

#include "archive/ByteReader.h"
#include "archive/CodePages.h"
#include "platform/Text.h"

namespace keplo::archive {
namespace {

bool HasHighByte(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Values appear only for header fields stored as all ones, in this fixed order. A value without
// enough bytes left is skipped, and bHugeFile is set even when nothing was read.
void ReadZip64(TDirItem& item, ByteReader r) {
    const TZAZipCentralDir& cd = item.CentralDir;
    TZAZip64ExtendedInfo& z = item.Zip64ExtInfo;
    if (cd.unCompSize == kAllOnes32 && r.Remaining() >= 8)
        z.uncompSize = r.U64();
    if (cd.compSize == kAllOnes32 && r.Remaining() >= 8)
        z.compSize = r.U64();
    if (cd.relOffsetLH == kAllOnes32 && r.Remaining() >= 8)
        z.relOffsetLH = r.U64();
    if (cd.diskNumberStart == kAllOnes16 && r.Remaining() >= 2)
        z.diskNumberStart = r.U16();
    item.bHugeFile = true;
}

void ReadUnicodeName(TDirItem& item, ByteReader r) {
    if (r.Remaining() < 8 || r.String(4) != "NUCX")
        return;
    const uint32_t count = r.U32();
    // Example: 10 bytes after the count hold at most 5 units, so a count of 6 leaves Name as it
    // was.
    if (count > r.Remaining() / 2)
        return;  // a count beyond the field would read foreign bytes
    std::u16string name(count, u'\0');
    for (auto& ch : name)
        ch = r.U16();
    item.Name = text::Utf16ToUtf8(name);
}

void ReadAes(TDirItem& item, ByteReader r) {
    // Seven bytes are needed: four skipped, one strength byte and two for the method. An unknown
    // strength still replaces the method.
    if (r.Remaining() < 7)
        return;
    r.Skip(4);  // vendor version and vendor identifier are not needed to read
    switch (r.U8()) {
        case 1:
            item.ZAEncryptionAlgorithm = TZACryptoAlgorithm::caAES_128;
            break;
        case 2:
            item.ZAEncryptionAlgorithm = TZACryptoAlgorithm::caAES_192;
            break;
        case 3:
            item.ZAEncryptionAlgorithm = TZACryptoAlgorithm::caAES_256;
            break;
        default:
            break;
    }
    item.CompressionMethod = r.U16();
}

}  // namespace

std::string DecodeStoredName(std::string_view raw, bool oemConvert, bool utf8Test) {
    const std::string bytes = oemConvert ? codepage::OemToAnsi(raw) : std::string(raw);
    // The test sees the bytes after OEM conversion. An all-ASCII name is never returned as is here
    // but goes through AnsiToUtf8.
    if (utf8Test && HasHighByte(bytes) && text::IsValidUtf8(bytes))
        return bytes;
    return codepage::AnsiToUtf8(bytes);
}

void ApplyHeaderRules(TDirItem& item) {
    const TZAZipCentralDir& cd = item.CentralDir;
    if ((cd.genPurposeFlag & kFlagEncrypted) && cd.extractVersion < kStrongEncryptionVersion)
        item.ZAEncryptionAlgorithm = TZACryptoAlgorithm::caPkzipClassic;
    item.CompressionMethod = cd.compMethod;
}

void ParseExtraFields(TDirItem& item, std::span<const uint8_t> extra) {
    ByteReader r(extra);
    while (r.Remaining() >= 4) {
        TZAExtraFieldDataBlock block;
        block.headerID = r.U16();
        // A declared length past the end is cut. With 10 bytes and a declared 100, 6 remain after
        // the header, so the field takes 6 and the loop ends.
        block.dataSize = static_cast<uint16_t>(std::min<std::size_t>(r.U16(), r.Remaining()));
        const auto data = r.Bytes(block.dataSize);
        block.pData.assign(data.begin(), data.end());
        switch (block.headerID) {
            case kExtraZip64:
                ReadZip64(item, ByteReader(data));
                break;
            case kExtraUnicodeName:
                ReadUnicodeName(item, ByteReader(data));
                break;
            case kExtraAes:
                if (item.CentralDir.extractVersion < kStrongEncryptionVersion)
                    ReadAes(item, ByteReader(data));
                break;
            default:
                break;
        }
        item.ExtraFields.push_back(std::move(block));
    }
}

}  // namespace keplo::archive
