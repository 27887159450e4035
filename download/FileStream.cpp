/*
 * Opens the download target, keeping an existing file's bytes for a resume and creating a missing
 * one.
 */
#include "download/FileStream.h"

#include "platform/FileSystem.h"

namespace keplo::download {

FileStream FileStream::OpenOrCreate(std::string_view path) {
    const auto mode =
        platform::FileExists(path) ? platform::FileMode::OpenReadWrite : platform::FileMode::CreateTruncate;
    return FileStream(platform::File::Open(path, mode, platform::FileShare::DenyWrite));
}

}  // namespace keplo::download
