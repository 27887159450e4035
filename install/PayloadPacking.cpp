#include "install/PayloadPacking.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "install/PayloadStaging.h"
#include "platform/Error.h"
#include "platform/File.h"
#include "platform/FileCopy.h"
#include "platform/FileSystem.h"

namespace keplo::install {
namespace {

void AppendWhole(std::string_view path, platform::File& out) {
    const platform::File in = platform::File::Open(path, platform::FileMode::OpenRead);
    platform::CopyFileRange(in, 0, out, static_cast<uint64_t>(in.Size()));
}

}  // namespace

void WritePackedExecutable(std::string_view outPath, std::string_view setupPath, std::string_view payloadPath) {
    const int64_t payloadSize = platform::FileSize(payloadPath);
    if (payloadSize < 0)
        throw Error("Cannot read payload", std::string(payloadPath), "");
    if (payloadSize > std::numeric_limits<int32_t>::max() - static_cast<int64_t>(kTrailerSize))
        throw Error("Payload too large for the 4-byte trailer", std::string(payloadPath), "");
    const auto trailer = static_cast<uint32_t>(payloadSize + static_cast<int64_t>(kTrailerSize));

    const std::string partial = platform::TempNameBeside(outPath);
    try {
        platform::File out = platform::File::Open(partial, platform::FileMode::CreateTruncate);
        AppendWhole(setupPath, out);
        AppendWhole(payloadPath, out);
        const std::array<unsigned char, kTrailerSize> raw{
            static_cast<unsigned char>(trailer), static_cast<unsigned char>(trailer >> 8),
            static_cast<unsigned char>(trailer >> 16), static_cast<unsigned char>(trailer >> 24)};
        out.WriteAll(raw.data(), raw.size());
        out.Close();
        if (!platform::RenameFile(partial, outPath))
            throw Error("Cannot write file", std::string(outPath), "");
    } catch (...) {
        (void)platform::DeleteFile(partial);
        throw;
    }
}

}  // namespace keplo::install
