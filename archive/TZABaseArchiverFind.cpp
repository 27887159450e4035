// Entry selection: FindFirst / FindNext with masks and attribute filters.
#include <algorithm>

#include "archive/MaskMatcher.h"
#include "archive/TZABaseArchiver.h"
#include "platform/Text.h"

namespace keplo::archive {
namespace {

// These are the hidden, system, volume and directory bits. An entry carrying any of them passes
// only if searchAttr includes that bit, while the other bits never exclude an entry.
constexpr uint32_t kFilteredAttrs = 0x02 | 0x04 | 0x08 | 0x10;

std::string_view WithoutTrailingSeparator(std::string_view name) {
    if (!name.empty() && (name.back() == '/' || name.back() == '\\'))
        name.remove_suffix(1);
    return name;
}

std::string_view FileNamePart(std::string_view name) {
    const auto cut = name.find_last_of("/\\");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// Folder part, "\" separators, lower case: the form in which folders are compared without recursion.
std::string FolderKey(std::string_view name) {
    name = WithoutTrailingSeparator(name);
    const auto cut = name.find_last_of("/\\");
    std::string folder(cut == std::string_view::npos ? std::string_view() : name.substr(0, cut));
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return text::AsciiLower(folder);
}

std::string Backslashed(std::string_view name) {
    std::string s(name);
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

}  // namespace

void TZABaseArchiver::PrepareSearch(TZAArchiveItem& rec, std::string_view mask, uint32_t attr,
                                    std::string_view exclusion) const {
    if (mask.size() >= 2 && mask[1] == ':' && Options.StorePath != TZAStorePathMode::spFullPathWithDrive)
        mask.remove_prefix(2);
    TInternalSearchRec& h = rec.Handle;
    h = TInternalSearchRec{};
    h.CFindMask = std::string(mask);
    std::replace(h.CFindMask.begin(), h.CFindMask.end(), '\\', '/');
    // This flag picks Search's mode: a linear scan, or an exact lookup.
    h.FWildCards = h.CFindMask.find_first_of("*?") != std::string::npos;
    h.FFindAttr = attr;
    h.ExclusionMask = std::string(exclusion);
}

bool TZABaseArchiver::FindFirst(std::string_view fileMask, TZAArchiveItem& rec, uint32_t searchAttr,
                                std::string_view exclusionMask) {
    RequireActive();
    PrepareSearch(rec, fileMask, searchAttr, exclusionMask);
    return Search(rec, 0);
}

// The mask stays empty, so its folder key is "" and, without Recurse, only entries in the archive
// root pass.
bool TZABaseArchiver::FindFirst(TZAArchiveItem& rec) {
    RequireActive();
    PrepareSearch(rec, {}, Options.SearchAttr, {});
    rec.Handle.UseProperties = true;
    rec.Handle.FWildCards = true;  // the lists are always walked
    return Search(rec, 0);
}

bool TZABaseArchiver::FindNext(TZAArchiveItem& rec) {
    RequireActive();
    // `rec` must come from an earlier FindFirst, because the search resumes just after its ItemNo.
    return Search(rec, rec.Handle.ItemNo + 1);
}

bool TZABaseArchiver::Search(TZAArchiveItem& rec, int from) {
    TZADirArray& dir = FDirManager->CDir;
    const TInternalSearchRec& h = rec.Handle;
    if (h.FWildCards || Options.Recurse) {
        for (int i = std::max(from, 0); i < dir.Count(); ++i) {
            if (!Passes(dir.Item(i), h))
                continue;
            FillSearchRecord(i, rec);
            return true;
        }
        return false;
    }
    // In exact mode FindNext always fails, because the single hit lies before `from`.
    const int found = dir.FileExists(h.CFindMask);
    if (found < 0 || found < from)
        return false;
    FillSearchRecord(found, rec);
    return true;
}

bool TZABaseArchiver::Passes(const TDirItem& item, const TInternalSearchRec& h) const {
    const std::string_view stored = item.Name;
    // Without Recurse, an entry's folder must equal the mask's folder, ignoring ASCII case.
    if (!Options.Recurse && FolderKey(stored) != FolderKey(h.CFindMask))
        return false;
    const std::string_view bare = WithoutTrailingSeparator(stored);
    if (h.UseProperties) {
        const std::string name = Backslashed(stored);
        auto matches = [&name](const std::string& m) { return MatchesMask(name, m); };
        if (!std::any_of(FileMasks.begin(), FileMasks.end(), matches))
            return false;
        if (std::any_of(ExclusionMasks.begin(), ExclusionMasks.end(), matches))
            return false;
    } else {
        // A mask matches either the whole name or its last part. For example, with Recurse "*.txt"
        // matches "docs/a.txt" through "a.txt". The exclusion below is tested on the stored name
        // as it is.
        if (!MatchesMask(bare, h.CFindMask) && !MatchesMask(FileNamePart(bare), h.CFindMask))
            return false;
        if (!h.ExclusionMask.empty() && MatchesMask(stored, h.ExclusionMask))
            return false;
    }
    // The entry passes when none of its filtered bits lie outside FFindAttr.
    return (item.CentralDir.externalAttr & kFilteredAttrs & ~h.FFindAttr) == 0;
}

void TZABaseArchiver::FillSearchRecord(int index, TZAArchiveItem& rec) const {
    const TDirItem& item = FDirManager->CDir.Item(index);
    const std::string name = Backslashed(item.Name);
    const auto cut = name.find_last_of('\\');
    // A folder entry "docs/sub/" gives an empty FileName and the StoredPath "docs\sub\".
    rec.FileName = cut == std::string::npos ? name : name.substr(cut + 1);
    rec.StoredPath = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
    rec.CompressedSize = static_cast<int64_t>(item.CompressedSize());
    rec.UncompressedSize = static_cast<int64_t>(item.UncompressedSize());
    // For example, 300 of 1000 bytes gives a rate of 70. An entry that grew is clamped to 0, and
    // an empty entry is given 100.
    rec.CompressionRate =
        rec.UncompressedSize == 0
            ? 100.0
            : std::max(
                  0.0,
                  (1.0 - static_cast<double>(rec.CompressedSize) / static_cast<double>(rec.UncompressedSize)) * 100.0);
    rec.Encrypted = item.IsEncrypted();
    rec.LastModFileDate = item.CentralDir.lastModDate;
    rec.LastModFileTime = item.CentralDir.lastModTime;
    rec.CRC = item.CentralDir.crc32;
    rec.ExternalFileAttributes = item.CentralDir.externalAttr;
    rec.Comment = item.Comment;
    rec.Handle.ItemNo = index;
}

}  // namespace keplo::archive
