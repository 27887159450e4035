/*
 * Writes the remover: the setup executable without its payload. The trailer, read through
 * FindPayload, gives where the payload starts, and every byte before that is copied to a temporary
 * file beside the target, marked with the program's attributes, then renamed into place.
 */
#include "install/RemoverCopy.h"

#include <string>

#include "install/PayloadStaging.h"
#include "platform/Error.h"
#include "platform/File.h"
#include "platform/FileCopy.h"
#include "platform/FileSystem.h"
#include "platform/FileTimes.h"

namespace keplo::install {
namespace {

void WriteImage(const platform::File& setup, int64_t length, const std::string& partial) {
    platform::File out = platform::File::Open(partial, platform::FileMode::CreateTruncate);
    platform::CopyFileRange(setup, 0, out, static_cast<uint64_t>(length));
    out.Close();
    // Windows: plain archive attribute; POSIX: a program anyone may run, as the setup itself.
    if (!platform::SetFileArchiveAttributes(partial, platform::kAttrArchive, 0755))
        throw Error("Cannot set the remover's attributes", partial, "");
}

}  // namespace

int64_t CopyProgramImage(std::string_view setupPath, std::string_view target) {
    // DenyWrite keeps the setup from changing between reading its trailer and copying its image.
    const platform::File setup =
        platform::File::Open(setupPath, platform::FileMode::OpenRead, platform::FileShare::DenyWrite);
    const auto payload = FindPayload(setup);
    if (!payload)
        throw Error("The setup carries no payload", std::string(setupPath), "");
    const std::string partial = platform::TempNameBeside(target);
    try {
        // Example: a 5000-byte setup whose trailer reads 1004 has its payload at 3996, so 3996
        // bytes are copied.
        WriteImage(setup, payload->offset, partial);
        if (!platform::RenameFile(partial, target))
            throw Error("Cannot put the remover in place", std::string(target), "");
    } catch (...) {
        (void)platform::DeleteFile(partial);
        throw;
    }
    return payload->offset;
}

}  // namespace keplo::install
