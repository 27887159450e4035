/*
 * Carries out the self-removal hand-off. HandOverRemoval copies the running remover and waits on
 * the copy, the copy reads its /handoff value with ParseHandOff, and StartCleanup launches
 * FinishCleanup in a further run of the copy. HandOffValue and ParseHandOff are inverses, so the
 * PID and folder pass unchanged through each command line.
 */
#include "wizard/RemoverHandOff.h"

#include <charconv>

#include "install/InstalledFiles.h"
#include "install/UninstallEntry.h"
#include "install/Uninstallation.h"
#include "platform/File.h"
#include "platform/FileCopy.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/Platform.h"
#include "platform/Text.h"

namespace keplo::wizard {
namespace {

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// The copy's arguments: what this run was asked, and the hand-off.
std::string CopyCommandLine(const std::string& copy, const SetupOptions& o, const HandOff& h) {
    // With /silent and a log path set, the line holds the copy, /uninstall, /silent, the quoted
    // /log= argument and the quoted /handoff= argument, so the copy runs as this process was
    // asked.
    std::string line = Quoted(copy) + " /uninstall";
    if (o.silent)
        line += " /silent";
    if (o.log)
        line += " " + Quoted("/log=" + *o.log);
    return line + " " + Quoted("/handoff=" + HandOffValue(h));
}

bool SamePath(const std::string& a, const std::string& b) {
    // Both paths go through the native form and back before an ASCII case-insensitive comparison,
    // so spellings that normalize alike match.
    return text::AsciiIEquals(platform::FromNativePath(platform::NativePath(a)),
                              platform::FromNativePath(platform::NativePath(b)));
}

bool CopyFile(const std::string& from, const std::string& to) {
    try {
        const platform::File in = platform::File::Open(from, platform::FileMode::OpenRead);
        platform::File out = platform::File::Open(to, platform::FileMode::CreateTruncate);
        platform::CopyFileRange(in, 0, out, static_cast<uint64_t>(in.Size()));
        out.Close();
        return true;
    } catch (const std::exception&) {
        (void)platform::DeleteFile(to);
        return false;
    }
}

}  // namespace

std::optional<HandOff> ParseHandOff(std::string_view value) {
    const std::size_t colon = value.find(':');
    // The first colon splits the value: a PID has none, while the folder may have one
    // ("1234:C:\App" gives 1234 and "C:\App"). An empty PID or an empty folder is rejected.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == value.size())
        return std::nullopt;
    HandOff h;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + colon, h.pid);
    // Non-digits before the colon ("12x:...") or a number beyond the range of uint32_t fail here.
    if (ec != std::errc() || end != value.data() + colon)
        return std::nullopt;
    h.appFolder = std::string(value.substr(colon + 1));
    return h;
}

std::string HandOffValue(const HandOff& h) {
    return std::to_string(h.pid) + ":" + h.appFolder;
}

std::optional<int> HandOverRemoval(const SetupOptions& options) {
    platform::Platform& os = platform::Current();
    // The copy (handoff) and its cleanup run never hand over again.
    if (os.CanDeleteRunningProgram() || options.handoff || options.cleanup)
        return std::nullopt;
    const std::string self = os.OwnExecutablePath();
    const std::string folder = install::RemoverFolder(self);
    const std::string ownRemover = folder + "\\" + std::string(install::kRemoverName);
    // Only the remover that sits in the folder it removes, with an installed-files list there,
    // hands over.
    if (!SamePath(self, ownRemover) || !platform::FileExists(install::InstalledFiles::ListPath(folder)))
        return std::nullopt;
    const HandOff h{os.CurrentProcessId(), folder};
    // The PID in the name keeps copies made by different removers apart.
    const std::string copy = os.GetTempDirectory() + "KeploUninstall-" + std::to_string(h.pid) + ".exe";
    if (!CopyFile(self, copy))
        return std::nullopt;
    return os.RunForExitCode(CopyCommandLine(copy, options, h));
}

void StartCleanup(const HandOff& h) {
    const std::string self = platform::Current().OwnExecutablePath();
    (void)platform::Current().StartHidden(Quoted(self) + " /uninstall " + Quoted("/cleanup=" + HandOffValue(h)));
}

int FinishCleanup(const HandOff& h) {
    platform::Platform& os = platform::Current();
    // Polls every 100 ms, pumping messages, for at most 600 rounds.
    for (int waited = 0; os.ProcessIdRunning(h.pid) && waited < 60000; waited += 100)
        platform::WaitWithMessages(100);
    const std::string remover = h.appFolder + "\\" + std::string(install::kRemoverName);
    // A remover that is already missing counts as gone; the folder's own removal does not affect
    // the exit code.
    const bool gone = !platform::FileExists(remover) || platform::DeleteFile(remover);
    (void)platform::RemoveEmptyDirectory(h.appFolder);
    return gone ? 0 : 1;
}

}  // namespace keplo::wizard
