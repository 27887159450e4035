#pragma once

#include <cstdint>
#include <string>

#include "archive/TZADirArray.h"
#include "archive/TZAInputStream.h"
#include "archive/ZipRecords.h"

namespace keplo::archive {

/// The settings of the component that directory loading consults.
struct TZALoadSettings {
    bool OpenCorruptedArchives = true;
    bool OEMFileNames = true;
};

/// Owns the entry list of an open archive: finds and validates the directory end, reads the central
/// directory (ZIP64 included), corrects offsets of an archive that sits behind foreign data, and rebuilds
/// the list from local headers when the directory is missing or unreadable.
class TZADirManager {
  public:
    TZADirManager(const TZAInputStream& stream, TZALoadSettings settings);

    /// Searches for the directory end; true also whenever corrupted archives may be opened.
    bool HasCentralDirEnd();
    /// Loads the entry list (see the class comment).
    void LoadDir();
    /// The directory end found by the last search; false when none was accepted.
    bool FindCentralDirEnd();

    const TZAInputStream& Stream() const { return *FCompressedStream; }

    TZADirArray CDir;
    std::string ArchiveComment;
    TZAZip64CentralDirEndLocator Zip64CentralDirEndLocator;
    TZAZip64CentralDirEnd Zip64CentralDirEnd;
    TZAZipCentralDirEnd CentralDirEnd;
    int64_t StubSize = 0;
    bool FZip64 = false;
    bool Aborted = false;
    /// Where the central directory starts; no entry's data reaches past it.
    int64_t CentralDirOffset = 0;
    /// Position of the accepted directory end record (-1 before a search found one).
    int64_t CentralDirEndPosition = -1;

  private:
    void ReadEntries(int64_t position, uint64_t count);
    void CheckSizesFitFile() const;
    void FindStubSize(int64_t dirEndPosition);
    bool LocalHeaderMatchesFirstEntry(int64_t offset) const;
    void ApplyStubOffset();
    void RebuildDirFromLocalHeaders();
    bool AddRecoveredEntry(int64_t offset, class TZASignatureScanner& descriptors, uint64_t& nameBudget);

    const TZAInputStream* FCompressedStream;
    TZALoadSettings settings_;
};

}  // namespace keplo::archive
