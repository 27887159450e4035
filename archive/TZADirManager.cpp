/*
 * LoadDir finds the directory end by scanning backwards from the end of the file. It follows an
 * optional ZIP64 locator to the ZIP64 end record, reads the entries through a buffered sequential
 * reader, then measures and applies the stub offset. It rebuilds from local headers when no end
 * record is accepted. It also rebuilds, if corrupted archives are allowed, when the 16-bit count
 * is all ones without ZIP64, or when reading the entries throws an Error. FindCentralDirEnd sets
 * CentralDirEnd, ArchiveComment and CentralDirEndPosition, which LoadDir then uses.
 */
#include "archive/TZADirManager.h"

#include <algorithm>
#include <vector>

#include "archive/DirEntryParsing.h"
#include "archive/EZAException.h"
#include "platform/Error.h"

namespace keplo::archive {
namespace {

constexpr int64_t kDirEndSearchWindow = 65600;

// The rules a candidate directory end at position p must satisfy in a file of `size` bytes.
bool IsValidCentralDirEnd(const TZAZipCentralDirEnd& e, int64_t p, int64_t size) {
    // after is the number of bytes behind the fixed record; a negative value means the record runs
    // past the end of the file.
    const int64_t after = size - p - static_cast<int64_t>(TZAZipCentralDirEnd::kSize);
    if (after < 0)
        return false;
    if (e.startDiskNumber > e.diskNumber || e.entriesOnDisk > e.entriesCentralDir)
        return false;
    const int64_t end = p + static_cast<int64_t>(TZAZipCentralDirEnd::kSize);
    // An all-ones size is not checked; otherwise the directory must be smaller than the file up to
    // the record's end.
    if (e.centralDirSize != kAllOnes32 && static_cast<int64_t>(e.centralDirSize) >= end)
        return false;
    // An all-ones offset is not checked; otherwise the offset must lie before end minus the
    // directory size.
    if (e.startDiskNumber >= e.diskNumber && e.offsetStartDir != kAllOnes32 &&
        static_cast<int64_t>(e.offsetStartDir) >= end - static_cast<int64_t>(e.centralDirSize))
        return false;
    // The comment must fit in the bytes after the record; with after = 10, a length of 11 rejects
    // the candidate.
    return e.commentLength <= after;
}

// Reads consecutive records through one buffer, so a directory of many entries costs few reads.
class SequentialReader {
  public:
    SequentialReader(const TZAInputStream& stream, int64_t position) : stream_(stream), pos_(position) {}

    std::span<const uint8_t> Read(std::size_t n) {
        // Refills only when the requested range is not wholly in the buffer, reading at least
        // 65536 bytes so that later small reads are served from memory.
        if (pos_ < bufStart_ || pos_ + static_cast<int64_t>(n) > bufStart_ + static_cast<int64_t>(len_)) {
            buf_.resize(std::max<std::size_t>(n, 1 << 16));
            bufStart_ = pos_;
            len_ = stream_.ReadAt(static_cast<uint64_t>(pos_), buf_.data(), buf_.size());
            // A read past the file end is fatal only if fewer than n bytes arrived. The Error is
            // caught in LoadDir.
            if (len_ < n)
                throw Error("Read past the end of file", stream_.Name(), "");
        }
        // The span points into buf_ and is valid only until the next Read refills it.
        const auto* p = buf_.data() + (pos_ - bufStart_);
        pos_ += static_cast<int64_t>(n);
        return {p, n};
    }

  private:
    const TZAInputStream& stream_;
    int64_t pos_;
    std::vector<uint8_t> buf_;
    int64_t bufStart_ = 0;
    std::size_t len_ = 0;
};

}  // namespace

TZADirManager::TZADirManager(const TZAInputStream& stream, TZALoadSettings settings)
    : FCompressedStream(&stream), settings_(settings) {}

bool TZADirManager::FindCentralDirEnd() {
    // Reset first, so a failed search leaves -1.
    CentralDirEndPosition = -1;
    const int64_t size = Stream().Size();
    const int64_t window = std::min(size, kDirEndSearchWindow);
    std::vector<uint8_t> buf(static_cast<std::size_t>(window));
    Stream().ReadExactAt(static_cast<uint64_t>(size - window), buf.data(), buf.size());
    // Tries the candidate nearest the end first; i >= 3 keeps all four compared bytes inside the
    // buffer.
    for (int64_t i = window - 1; i >= 3; --i) {
        if (buf[i] != 0x06 || buf[i - 1] != 0x05 || buf[i - 2] != 0x4B || buf[i - 3] != 0x50)
            continue;
        // Turns the buffer index into a file position: with size 100000, window 65600 and i =
        // 65590, p = 34400 + 65587 = 99987.
        const int64_t p = size - window + i - 3;
        if (size - p < static_cast<int64_t>(TZAZipCentralDirEnd::kSize))
            continue;
        const std::span<const uint8_t> rec(buf.data() + (i - 3), TZAZipCentralDirEnd::kSize);
        const TZAZipCentralDirEnd end = ParseCentralDirEnd(rec);
        if (!IsValidCentralDirEnd(end, p, size))
            continue;
        CentralDirEnd = end;
        // The comment is taken from the buffer right after the record. The window reaches the end
        // of the file and commentLength <= after was checked, so it lies inside buf.
        const auto* comment = reinterpret_cast<const char*>(rec.data() + rec.size());
        ArchiveComment.assign(comment, end.commentLength);
        CentralDirEndPosition = p;
        return true;
    }
    return false;
}

bool TZADirManager::HasCentralDirEnd() {
    const bool found = FindCentralDirEnd();
    // The search still runs for its side effects when corrupted archives are allowed.
    return settings_.OpenCorruptedArchives || found;
}

void TZADirManager::LoadDir() {
    CDir.Clear();
    CentralDirEnd = TZAZipCentralDirEnd{};
    ArchiveComment.clear();
    StubSize = 0;
    FZip64 = false;
    if (!FindCentralDirEnd())
        return RebuildDirFromLocalHeaders();

    int64_t p = CentralDirEndPosition;
    uint64_t dirSize = CentralDirEnd.centralDirSize;
    uint64_t count = CentralDirEnd.entriesCentralDir;
    uint8_t rec[TZAZip64CentralDirEnd::kSize];
    // The locator is only looked for when there is room for it before the end record.
    if (p > static_cast<int64_t>(TZAZip64CentralDirEndLocator::kSize)) {
        Stream().ReadExactAt(static_cast<uint64_t>(p) - TZAZip64CentralDirEndLocator::kSize, rec,
                             TZAZip64CentralDirEndLocator::kSize);
        const auto locator = ParseZip64Locator({rec, TZAZip64CentralDirEndLocator::kSize});
        if (locator.signature == kZip64LocatorSignature) {
            Zip64CentralDirEndLocator = locator;
            FZip64 = true;
            // p steps back over the locator, then over the ZIP64 end record, to where the
            // directory is taken to end.
            p -= static_cast<int64_t>(TZAZip64CentralDirEndLocator::kSize);
            const bool read = Stream().ReadAt(locator.offsetStartDirEnd, rec, sizeof rec) == sizeof rec;
            // A failed read here raises kErrNoZip64DirEnd directly; this is outside the try and is
            // not rebuilt.
            if (!read || p <= static_cast<int64_t>(sizeof rec))
                throw EZAException(kErrNoZip64DirEnd);
            Zip64CentralDirEnd = ParseZip64CentralDirEnd(rec);
            if (Zip64CentralDirEnd.signature != kZip64CentralDirEndSignature)
                throw EZAException(kErrNoZip64DirEnd);
            p -= static_cast<int64_t>(sizeof rec);
            dirSize = Zip64CentralDirEnd.centralDirSize;
            count = Zip64CentralDirEnd.entriesCentralDir;
        }
    }
    if (!FZip64 && count == kAllOnes16 && settings_.OpenCorruptedArchives)
        return RebuildDirFromLocalHeaders();

    try {
        // The directory starts dirSize bytes before p, so a larger size would give a negative
        // position.
        if (dirSize > static_cast<uint64_t>(p))
            throw Error("Central directory lies before the file start", "", "");
        ReadEntries(p - static_cast<int64_t>(dirSize), count);
    } catch (const Error&) {
        if (!settings_.OpenCorruptedArchives)
            throw;
        return RebuildDirFromLocalHeaders();
    }
    // The size check runs only in strict mode.
    if (!settings_.OpenCorruptedArchives)
        CheckSizesFitFile();
    FindStubSize(p);
    ApplyStubOffset();
}

void TZADirManager::ReadEntries(int64_t position, uint64_t count) {
    CentralDirOffset = position;
    SequentialReader reader(Stream(), position);
    const bool standardEnd = CentralDirEnd.signature == kCentralDirEndSignature;
    for (uint64_t k = 0; k < count; ++k) {
        TDirItem item;
        item.CentralDir = ParseCentralDir(reader.Read(TZAZipCentralDir::kSize));
        ApplyHeaderRules(item);
        const auto name = reader.Read(item.CentralDir.nameLength);
        // OEM names are only considered with a standard directory end, and the UTF-8 flag
        // overrides them.
        const bool oem = standardEnd && settings_.OEMFileNames && !(item.CentralDir.genPurposeFlag & kFlagUtf8);
        item.Name = DecodeStoredName({reinterpret_cast<const char*>(name.data()), name.size()}, oem, true);
        ParseExtraFields(item, reader.Read(item.CentralDir.extraLength));
        const auto comment = reader.Read(item.CentralDir.commentLength);
        item.Comment.assign(reinterpret_cast<const char*>(comment.data()), comment.size());
        CDir.Add(std::move(item));
    }
}

void TZADirManager::CheckSizesFitFile() const {
    const uint64_t size = static_cast<uint64_t>(Stream().Size());
    uint64_t total = 0;
    for (int i = 0; i < CDir.Count(); ++i) {
        const uint64_t c = CDir.Item(i).CompressedSize();
        // Comparing against the remaining size avoids overflowing total. With size 100 and sizes
        // 60 then 50, 50 > 40 raises kErrSizesExceedFile.
        if (c > size - total)
            throw EZAException(kErrSizesExceedFile);
        total += c;
    }
}

}  // namespace keplo::archive
