// Writing one entry to disk: folders, the overwrite rules, a temporary file renamed into place only after
// every check passed, and the entry's time and attributes.
#include <algorithm>

#include "archive/EZAException.h"
#include "archive/SafeEntryName.h"
#include "archive/TZABaseArchiver.h"
#include "archive/TZAEntryDecoder.h"
#include "platform/FileSystem.h"
#include "platform/FileTimes.h"
#include "platform/Platform.h"

namespace keplo::archive {
namespace {

std::string FolderPart(const std::string& name) {
    const auto cut = name.find_last_of('\\');
    return cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
}

std::string FileNamePart(const std::string& name) {
    const auto cut = name.find_last_of('\\');
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Unix permissions carried in the high half of the external attributes, or 0 when there are none. A
// link's mode says nothing about the regular file written in its place.
uint32_t UnixModeOf(const TDirItem& item, uint32_t attr) {
    const uint32_t mode = attr >> 16;
    const bool unixHost = (item.CentralDir.versionMadeBy >> 8) == 3 || (attr & 0x8000) != 0;
    if (!unixHost || mode == 0 || (mode & 0170000) == 0120000)
        return 0;
    return mode & 0777;
}

// Removes a partly written temporary file unless the entry completed.
class TempFileGuard {
  public:
    explicit TempFileGuard(std::string path) : path_(std::move(path)) {}
    ~TempFileGuard() {
        if (path_.empty())
            return;
        (void)platform::ClearFileAttributes(path_);
        (void)platform::DeleteFile(path_);
    }
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;
    void Release() { path_.clear(); }

  private:
    std::string path_;
};

}  // namespace

TZABaseArchiver::ItemOutcome TZABaseArchiver::ExtractItem(int index, const std::string& name,
                                                          const std::string& destDir) {
    const TDirItem& item = FDirManager->CDir.Item(index);
    uint32_t attr = item.CentralDir.externalAttr;
    std::string n = name;
    DoOnExtractFile(n, attr, item.Comment);
    std::replace(n.begin(), n.end(), '/', '\\');
    // Nothing may be written outside the destination folder, whatever the archive says.
    if (!IsSafeEntryName(n))
        Raise(kErrCannotCreateFile, {destDir + n});
    const bool isFolder = (item.CentralDir.externalAttr & platform::kAttrDirectory) != 0 ||
                          (!item.Name.empty() && item.Name.back() == '/');
    if (Options.CreateDirs) {
        const std::string folder = destDir + FolderPart(n);
        if (!platform::ForceDirectories(folder))
            Raise(kErrCannotCreateDir, {folder});
    } else {
        n = FileNamePart(n);
    }
    if (isFolder || n.empty())
        return ItemOutcome::Processed;

    const std::string out = destDir + n;
    if (platform::FileExists(out)) {
        if (!Options.ReplaceReadOnly && platform::IsFileReadOnly(out))
            return ItemOutcome::Processed;
        if (KeepExistingFile(item, name, out))
            return ItemOutcome::Processed;
    }
    if (platform::DirectoryExists(out))
        Raise(kErrCannotCreateFile, {out});
    return WriteItemFile(index, attr, out);
}

TZABaseArchiver::ItemOutcome TZABaseArchiver::WriteItemFile(int index, uint32_t attr, const std::string& out) {
    const TDirItem& item = FDirManager->CDir.Item(index);
    const std::string temp = platform::TempNameBeside(out);
    TempFileGuard guard(temp);  // declared before the file: the file is closed before it is removed
    platform::File file;
    try {
        file = platform::File::Open(temp, platform::FileMode::CreateTruncate, platform::FileShare::Exclusive);
    } catch (const Error&) {
        Raise(kErrCannotCreateFile, {out});
    }
    std::exception_ptr failure;
    try {
        TZAFileSink sink(file);
        TZAEntryDecoder(*this, index, sink).Run();
        if (Options.FlushBuffers && platform::Current().IsRemovableDrive(out))
            file.Flush();
        file.Close();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    if (FSkipFile)
        return ItemOutcome::Skipped;
    if (FProgressCancel)
        return ItemOutcome::Stopped;
    (void)platform::SetFileDosDateTime(temp, item.DosDateTime());
    if (Options.SetAttributes)
        (void)platform::SetFileArchiveAttributes(temp, attr, UnixModeOf(item, attr));
    if (platform::FileExists(out))
        (void)platform::ClearFileAttributes(out);
    if (!platform::RenameFile(temp, out)) {
        (void)platform::DeleteFile(out);
        if (!platform::RenameFile(temp, out))
            Raise(kErrCannotCreateFile, {out});
    }
    guard.Release();
    return ItemOutcome::Processed;
}

bool TZABaseArchiver::KeepExistingFile(const TDirItem& item, const std::string& name, const std::string& outPath) {
    switch (Options.OverwriteMode) {
        case TZAOverwriteMode::omPrompt: {
            bool confirm = true;
            std::string dest = outPath;
            DoOnConfirmOverwrite(name, dest, confirm);
            return !confirm;
        }
        case TZAOverwriteMode::omAlways:
            return false;
        case TZAOverwriteMode::omNever:
            return true;
        case TZAOverwriteMode::omIfNewer:
        case TZAOverwriteMode::omIfOlder:
            break;
    }
    // Ages are DOS date-times compared as signed 32-bit numbers; an unreadable age counts as -1.
    const int64_t existingAge = platform::GetFileDosDateTime(outPath);
    const auto existing = existingAge < 0 ? int32_t{-1} : static_cast<int32_t>(static_cast<uint32_t>(existingAge));
    const auto archived = static_cast<int32_t>(item.DosDateTime());
    return Options.OverwriteMode == TZAOverwriteMode::omIfNewer ? !(archived > existing) : !(archived < existing);
}

}  // namespace keplo::archive
