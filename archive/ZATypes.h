#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/ZipRecords.h"

/// Records and enumerations shared by the archive engine.
namespace keplo::archive {

enum class TZAOverwriteMode { omPrompt, omAlways, omNever, omIfNewer, omIfOlder };
enum class TZAStorePathMode { spNoPath, spRelativePath, spFullPath, spFullPathWithDrive };
enum class TZAShareMode { smShareCompat, smShareExclusive, smShareDenyWrite, smShareDenyRead, smShareDenyNone };
enum class TZACryptoAlgorithm { caPkzipClassic, caAES_128, caAES_192, caAES_256 };
enum class TZAProcessOperation {
    poAdd,
    poMove,
    poDelete,
    poUpdate,
    poExtract,
    poTest,
    poRename,
    poChangeAttr,
    poChangeComment,
    poMakeSFX,
    poMerge
};
enum class TZAAction { fxaRetry, fxaIgnore, fxaAbort };
enum class TZAProgressPhase { ppStart, ppProcess, ppEnd };
enum class TZAZip64Mode { zmDisabled, zmAuto, zmAlways };

/// The engine's attribute mask for "any entry", and the default search attributes.
inline constexpr uint32_t kAnyFileAttr = 10431;

/// Extraction options with the engine's defaults.
struct TZAOptions {
    TZAStorePathMode StorePath = TZAStorePathMode::spRelativePath;
    bool Recurse = true;
    TZAShareMode ShareMode = TZAShareMode::smShareDenyNone;
    TZAOverwriteMode OverwriteMode = TZAOverwriteMode::omAlways;
    bool CreateDirs = true;
    bool ReplaceReadOnly = true;
    bool SetAttributes = true;
    uint32_t SearchAttr = kAnyFileAttr;
    bool FlushBuffers = true;
    bool OEMFileNames = true;
};

/// One extra field of a central header, kept as stored.
struct TZAExtraFieldDataBlock {
    uint16_t headerID = 0;
    uint16_t dataSize = 0;
    std::vector<uint8_t> pData;
};

struct TZAZip64ExtendedInfo {
    uint64_t uncompSize = 0;
    uint64_t compSize = 0;
    uint64_t relOffsetLH = 0;
    uint32_t diskNumberStart = 0;
};

/// One entry of the directory.
struct TDirItem {
    TZAZipCentralDir CentralDir;
    std::string Name;     ///< decoded (UTF-8), "/" separators as stored
    std::string Comment;  ///< raw bytes
    std::vector<TZAExtraFieldDataBlock> ExtraFields;
    TZACryptoAlgorithm ZAEncryptionAlgorithm = TZACryptoAlgorithm::caPkzipClassic;
    bool bHugeFile = false;
    TZAZip64ExtendedInfo Zip64ExtInfo;
    bool Tagged = false;
    uint16_t CompressionMethod = 0;
    TZAProcessOperation Operation = TZAProcessOperation::poAdd;

    bool IsEncrypted() const { return (CentralDir.genPurposeFlag & kFlagEncrypted) != 0; }
    /// Encrypted in the AES format (the strong-encryption marker version excludes it).
    bool IsAes() const {
        return IsEncrypted() && CentralDir.extractVersion < kStrongEncryptionVersion &&
               ZAEncryptionAlgorithm != TZACryptoAlgorithm::caPkzipClassic;
    }
    uint64_t CompressedSize() const {
        return CentralDir.compSize == kAllOnes32 ? Zip64ExtInfo.compSize : CentralDir.compSize;
    }
    uint64_t UncompressedSize() const {
        return CentralDir.unCompSize == kAllOnes32 ? Zip64ExtInfo.uncompSize : CentralDir.unCompSize;
    }
    uint64_t LocalHeaderOffset() const {
        return CentralDir.relOffsetLH == kAllOnes32 ? Zip64ExtInfo.relOffsetLH : CentralDir.relOffsetLH;
    }
    uint32_t DosDateTime() const {
        return static_cast<uint32_t>(CentralDir.lastModDate) << 16 | CentralDir.lastModTime;
    }
};

/// The search record's position state.
struct TInternalSearchRec {
    int ItemNo = -1;
    std::string CFindMask;  ///< "/" separators
    bool FWildCards = false;
    uint32_t FFindAttr = kAnyFileAttr;
    std::string ExclusionMask;
    bool UseProperties = false;
};

/// What FindFirst/FindNext report about an entry.
struct TZAArchiveItem {
    std::string FileName;    ///< file-name part, "\" separators
    std::string StoredPath;  ///< folder part, "\" separators
    int64_t CompressedSize = 0;
    int64_t UncompressedSize = 0;
    double CompressionRate = 0;
    bool Encrypted = false;
    uint16_t LastModFileDate = 0;
    uint16_t LastModFileTime = 0;
    uint32_t CRC = 0;
    uint32_t ExternalFileAttributes = 0;
    std::string Comment;
    TInternalSearchRec Handle;
};

}  // namespace keplo::archive
