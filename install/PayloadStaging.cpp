#include "install/PayloadStaging.h"

#include <array>

#include "platform/Error.h"
#include "platform/FileCopy.h"
#include "platform/FileSystem.h"
#include "platform/TempFiles.h"

namespace keplo::install {

std::optional<PayloadRange> LocatePayload(int64_t fileSize, int32_t trailer) {
    // The trailer counts itself: 4 or less describes no payload bytes at all.
    if (trailer <= static_cast<int32_t>(kTrailerSize) || static_cast<int64_t>(trailer) > fileSize)
        return std::nullopt;
    return PayloadRange{fileSize - trailer, static_cast<int64_t>(trailer) - static_cast<int64_t>(kTrailerSize)};
}

std::optional<PayloadRange> FindPayload(const platform::File& setup) {
    const int64_t size = setup.Size();
    if (size < static_cast<int64_t>(kTrailerSize))
        return std::nullopt;
    std::array<unsigned char, kTrailerSize> raw{};
    if (setup.ReadAt(static_cast<uint64_t>(size) - kTrailerSize, raw.data(), raw.size()) != raw.size())
        return std::nullopt;
    const auto trailer =
        static_cast<int32_t>(static_cast<uint32_t>(raw[0]) | static_cast<uint32_t>(raw[1]) << 8 |
                             static_cast<uint32_t>(raw[2]) << 16 | static_cast<uint32_t>(raw[3]) << 24);
    return LocatePayload(size, trailer);
}

bool ReadPayload(std::string_view fileName, platform::File& target) {
    if (!platform::FileExists(fileName))
        return false;
    // Others may read the program file while we copy, but nobody may change it under us.
    const platform::File source =
        platform::File::Open(fileName, platform::FileMode::OpenRead, platform::FileShare::DenyWrite);
    const auto range = FindPayload(source);
    if (!range)
        return false;
    platform::CopyFileRange(source, static_cast<uint64_t>(range->offset), target, static_cast<uint64_t>(range->length));
    return true;
}

std::string PackFilePath(std::string_view tempDir) {
    return std::string(tempDir) + "\\Keplo.pack";
}

namespace {

// Removes the half-written temporary file on every early exit.
class RemoveUnlessReleased {
  public:
    explicit RemoveUnlessReleased(std::string path) : path_(std::move(path)) {}
    ~RemoveUnlessReleased() {
        if (!path_.empty())
            (void)platform::DeleteFile(path_);
    }
    RemoveUnlessReleased(const RemoveUnlessReleased&) = delete;
    RemoveUnlessReleased& operator=(const RemoveUnlessReleased&) = delete;
    void Release() { path_.clear(); }

  private:
    std::string path_;
};

}  // namespace

void StagePayload(std::string_view exePath, std::string_view tempDir) {
    const std::string pack = PackFilePath(tempDir);
    try {
        // A pack left by an earlier run must never stand in for this run's payload, and the partial copy of
        // a run killed while staging would stay for good, as large as the payload.
        (void)platform::DeleteFile(pack);
        (void)platform::RemoveStaleTempFiles(tempDir, /*recursive=*/false, "Keplo.pack");
        const std::string partial = platform::TempNameBeside(pack);
        RemoveUnlessReleased guard(partial);
        {
            platform::File out = platform::File::Open(partial, platform::FileMode::CreateTruncate);
            if (!ReadPayload(exePath, out))
                return;
            out.Close();
        }
        if (!platform::RenameFile(partial, pack))
            return;
        guard.Release();
    } catch (const std::exception&) {
        // Staging never raises: start-up tests for the pack file and reports its absence.
    }
}

}  // namespace keplo::install
