/*
 * Finds the programs still running from the application folder and asks the host about them until
 * none runs or the host gives up. ProgramsRunningFrom reduces the platform's full paths to unique
 * file names. Both CloseRunningPrograms and RunningProgramsLogLine work from those names.
 */
#include "install/RunningPrograms.h"

#include <algorithm>

#include "platform/Platform.h"

namespace keplo::install {
namespace {

std::string FileNamePart(const std::string& path) {
    // Either separator counts, so "C:\KeploSystem\Keplo.exe" gives "Keplo.exe"; a path without a
    // separator is returned whole.
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::vector<std::string> ProgramsRunningFrom(std::string_view appFolder) {
    std::vector<std::string> names;
    for (const std::string& path : platform::Current().ProgramsRunningFrom(appFolder)) {
        std::string name = FileNamePart(path);
        // Two processes of one program give a single name, and the linear search keeps the
        // platform's order.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

bool CloseRunningPrograms(std::string_view appFolder, InstallHost& host) {
    for (;;) {
        // Each Retry asks the platform again, so programs closed in the meantime drop out of the
        // next list.
        const std::vector<std::string> names = ProgramsRunningFrom(appFolder);
        if (names.empty())
            return true;
        if (host.ProgramsRunning(names) != ProgramsAnswer::Retry)
            return false;
    }
}

std::string RunningProgramsLogLine(const std::vector<std::string>& names) {
    std::string line = "Programs run from the application folder and would be replaced: ";
    for (std::size_t i = 0; i < names.size(); ++i)
        line += (i ? ", " : "") + names[i];
    return line + ". Close them and run the setup again; nothing was changed.";
}

}  // namespace keplo::install
