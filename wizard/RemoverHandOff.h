#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "wizard/SetupCommandLine.h"

/// Windows cannot delete the file of a running program, so a remover started from the application folder
/// (as the installed-programs list starts it) cannot remove itself. It copies itself to the temporary folder
/// and runs the copy with /handoff=PID:FOLDER, waiting for it and ending with its exit code, so that
/// `start /wait` and deployment tools still learn the result. The copy removes the installation; the
/// folder's remover, still running as its caller, is left to a third run of the copy (/cleanup=PID:FOLDER),
/// started without waiting, which deletes it once that process has ended, and the folder when it is empty.
/// The copy itself stays in the temporary folder. Where a running program's file can be deleted (POSIX)
/// the remover removes itself and none of this happens.
namespace keplo::wizard {

struct HandOff {
    uint32_t pid = 0;       ///< the remover that runs from the application folder
    std::string appFolder;  ///< its folder
    bool operator==(const HandOff&) const = default;
};

/// "PID:FOLDER"; nothing when the text is not one.
std::optional<HandOff> ParseHandOff(std::string_view value);
std::string HandOffValue(const HandOff& h);

/// When this remover must hand its removal over: runs the copy and returns its exit code. Nothing when
/// this process removes by itself (a host that deletes running programs, a remover outside the folder it
/// removes, an earlier copy that could not be made or started).
std::optional<int> HandOverRemoval(const SetupOptions& options);

/// The copy's last part, in a process of its own: started without waiting, it deletes the folder's
/// remover once the process `h.pid` has ended (60 seconds at most), then the folder if nothing is left.
void StartCleanup(const HandOff& h);

/// What that process does; returns its exit code (0: the remover is gone).
int FinishCleanup(const HandOff& h);

}  // namespace keplo::wizard
