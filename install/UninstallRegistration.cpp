/*
 * Leaves what a later removal needs. RegisterForRemoval writes the pack's list of entries into the
 * application folder and copies the setup's program image there as the remover. It then sums the
 * sizes of the installed files, the remover and the list. Only after that does it write the
 * registry entry, which throws when any value fails.
 */
#include "install/UninstallRegistration.h"

#include <algorithm>

#include "install/RemoverCopy.h"
#include "install/UninstallEntry.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"

namespace keplo::install {

uint64_t InstalledBytes(std::string_view appFolder, const InstalledFiles& list) {
    uint64_t total = 0;
    for (const InstalledItem& item : list.Items()) {
        // Folders get -1, and like any file whose size is not positive they add nothing to the
        // total.
        const int64_t size = item.folder ? -1 : platform::FileSize(std::string(appFolder) + "\\" + item.path);
        if (size > 0)
            total += static_cast<uint64_t>(size);
    }
    return total;
}

std::string RegisterForRemoval(std::string_view appFolder, std::string_view packPath, std::string_view setupPath) {
    const std::string folder(appFolder);
    const InstalledFiles list = InstalledFiles::FromArchive(packPath);
    const std::string listPath = InstalledFiles::ListPath(folder);
    list.Write(listPath);
    const std::string remover = folder + "\\" + std::string(kRemoverName);
    const int64_t removerBytes = CopyProgramImage(setupPath, remover);
    // The list's size is clamped at 0 so that a failed size query cannot wrap the unsigned total.
    const uint64_t bytes = InstalledBytes(folder, list) + static_cast<uint64_t>(removerBytes) +
                           static_cast<uint64_t>(std::max<int64_t>(platform::FileSize(listPath), 0));
    if (!WriteUninstallEntry(folder, bytes))
        throw Error("Cannot write the installed-programs entry", std::string(kUninstallKey), "");
    // The KB figure is rounded up the same way WriteUninstallEntry rounds EstimatedSize, so the
    // log line agrees with the entry.
    return std::to_string(list.Items().size()) + " items listed in " + listPath + ", " + remover + ", " +
           std::to_string((bytes + 1023) / 1024) + " KB";
}

}  // namespace keplo::install
