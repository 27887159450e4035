#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "install/InstalledFiles.h"

/// What a successful installation leaves so that it can be removed again: the list of what the payload
/// installed, the remover (the setup without its payload) and the entry in the installed-programs list.
namespace keplo::install {

/// The bytes of the listed files that exist in the application folder.
uint64_t InstalledBytes(std::string_view appFolder, const InstalledFiles& list);

/// Lists the pack's entries into the application folder, writes the program image of `setupPath` there as
/// the remover, then the entry sized by what is installed. Returns what was written, for the log. Throws
/// keplo::Error or the archive engine's error when a part cannot be written; the entry comes last, so an
/// entry never points to a missing remover.
std::string RegisterForRemoval(std::string_view appFolder, std::string_view packPath, std::string_view setupPath);

}  // namespace keplo::install
