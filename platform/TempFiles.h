#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Temporary files written beside their target (TempNameBeside: "<target>.~<pid>-<n>.tmp") and renamed
/// over it once complete. A process killed meanwhile leaves its temporary files behind, the payload-sized
/// one beside the staged pack among them; the next run recognises them by the name and removes those whose
/// process has ended, never one a running process is still writing.
namespace keplo::platform {

/// The parts of a temporary file name: the target's file name and the id of the process that wrote it.
struct TempNameParts {
    std::string target;
    uint32_t pid = 0;
};

/// For "<target>.~<pid>-<n><extension>" its target and pid; nothing for any other file name.
std::optional<TempNameParts> ParseTempName(std::string_view fileName, std::string_view extension = ".tmp");

/// Removes the temporary files ("*.~<pid>-<n>.tmp") of ended processes from `folder`, and with `recursive`
/// from every folder below it; with a non-empty `target`, only those written beside a file of that name.
/// A file that cannot be removed stays. Returns how many were removed.
int RemoveStaleTempFiles(std::string_view folder, bool recursive, std::string_view target = {});

}  // namespace keplo::platform
