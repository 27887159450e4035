/*
 * Writes and deletes the installed-programs registry entry under HKLM in the default view. Every
 * value goes through one of two small writers, one for strings and one for DWORDs. The folder is
 * normalized by DisplayPath before it is used in InstallLocation, DisplayIcon and both remover
 * command lines.
 */
#include "install/UninstallEntry.h"

#include "platform/Platform.h"

namespace keplo::install {
namespace {

using platform::RegistryHive;
using platform::RegistryView;

bool Text(std::string_view name, std::string_view value) {
    return platform::Current().RegistryWriteString(RegistryHive::LocalMachine, kUninstallKey, name, value,
                                                   RegistryView::Default);
}

bool Number(std::string_view name, uint32_t value) {
    return platform::Current().RegistryWriteDword(RegistryHive::LocalMachine, kUninstallKey, name, value,
                                                  RegistryView::Default);
}

}  // namespace

std::string_view ProductVersion() {
    return KEPLO_SETUP_VERSION;
}

std::string DisplayPath(std::string_view path) {
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // A backslash is dropped when the output already ends with one, except at index 0 or 1. So
        // "D:\" joined with "\KeploSystem" gives "D:\KeploSystem", while the two leading
        // backslashes of "\\server\share" stay.
        const bool doubled = path[i] == '\\' && !out.empty() && out.back() == '\\' && i > 1;
        if (!doubled)
            out += path[i];
    }
    return out;
}

std::string RemoverCommand(std::string_view appFolder, bool quiet) {
    const std::string remover = DisplayPath(std::string(appFolder) + "\\" + std::string(kRemoverName));
    // The quotes keep a folder path with blanks together as one argument before "/uninstall".
    return "\"" + remover + "\" /uninstall" + (quiet ? " /silent" : "");
}

bool WriteUninstallEntry(std::string_view appFolder, uint64_t installedBytes) {
    const std::string folder = DisplayPath(appFolder);
    // Rounds up to whole kilobytes: 1 byte gives 1, 1024 gives 1, 1025 gives 2. The result is then
    // clamped to the DWORD range.
    const uint64_t kilobytes = (installedBytes + 1023) / 1024;
    const auto size = static_cast<uint32_t>(kilobytes > UINT32_MAX ? UINT32_MAX : kilobytes);
    // Every value is attempted, so that one failure leaves as much of the entry as could be written.
    bool ok = Text("DisplayName", kDisplayName);
    // The call stands to the left of && so that it still runs when ok is already false.
    ok = Text("DisplayVersion", ProductVersion()) && ok;
    ok = Text("Publisher", kPublisher) && ok;
    ok = Text("InstallLocation", folder) && ok;
    ok = Text("DisplayIcon", folder + "\\Keplo.exe") && ok;
    ok = Text("UninstallString", RemoverCommand(appFolder, false)) && ok;
    ok = Text("QuietUninstallString", RemoverCommand(appFolder, true)) && ok;
    ok = Number("EstimatedSize", size) && ok;
    ok = Number("NoModify", 1) && ok;
    ok = Number("NoRepair", 1) && ok;
    return ok;
}

bool RemoveUninstallEntry() {
    // Deletes the whole key, together with every value WriteUninstallEntry put there.
    return platform::Current().RegistryDeleteKey(RegistryHive::LocalMachine, kUninstallKey, RegistryView::Default);
}

}  // namespace keplo::install
