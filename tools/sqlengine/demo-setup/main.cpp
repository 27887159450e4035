// setup.exe of the demo engine package: installs a stand-in database engine instance.
//
//   setup.exe /Q /SAPWD="password" /ConfigurationFile="path of the engine configuration file"
//
// Reads INSTANCENAME from the configuration file (KEPLO2012 when absent), installs the
// keplo-sqlengine found beside this program into the instance folder
// $KEPLO_SQLENGINE_STATE_ROOT/<INSTANCE> (default /var/lib/keplo/<INSTANCE>; the package folder is
// deleted after the installation) and starts it from there as a background service, answering instance
// look-ups on UDP 127.0.0.1 port $KEPLO_SQLENGINE_SSRP_PORT (default 1434) and TCP on a free port.
// It returns once the instance is listening (exit 0), or at once when the instance answers already.
// The administrators of the instance are uid 0 and the user running this setup.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <iostream>

#include "EngineConfiguration.h"
#include "EngineLauncher.h"
#include "SetupArguments.h"
#include "platform/FileSystem.h"

namespace {

using namespace keplo::demosetup;

std::string Env(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

uint16_t SsrpPort() {
    const std::string s = Env("KEPLO_SQLENGINE_SSRP_PORT", "1434");
    uint16_t port = 1434;
    std::from_chars(s.data(), s.data() + s.size(), port);
    return port;
}

// Copies the engine that ships beside this program into the instance folder (through a temporary
// name, so a half-copied binary is never run) and returns the installed path; the copy beside this
// program when that fails. An extraction that kept no permission bits is mended either way.
std::string InstallEngine(const std::string& instanceFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path source = fs::read_symlink("/proc/self/exe", ec).parent_path() / "keplo-sqlengine";
    const fs::path target = fs::path(instanceFolder) / "keplo-sqlengine";
    const fs::path temp = fs::path(instanceFolder) / "keplo-sqlengine.new";
    const auto exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::create_directories(instanceFolder, ec);
    if (fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec)) {
        fs::permissions(temp, exec, fs::perm_options::add, ec);
        fs::rename(temp, target, ec);
        if (!ec)
            return target.string();
    }
    fs::remove(temp, ec);
    fs::permissions(source, exec, fs::perm_options::add, ec);
    return source.string();
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = SetupArguments::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!args) {
        std::cerr << "usage: setup.exe /Q /SAPWD=\"password\" /ConfigurationFile=\"file\"\n";
        return 2;
    }
    LaunchPlan plan;
    try {
        plan.instance = EngineConfiguration::Load(args->configurationFile).Get("INSTANCENAME", "KEPLO2012");
    } catch (const std::exception& e) {
        std::cerr << "setup.exe: " << e.what() << "\n";
        return 1;
    }
    plan.stateFolder = Env("KEPLO_SQLENGINE_STATE_ROOT", "/var/lib/keplo") + "/" + plan.instance;
    plan.saPassword = args->saPassword;
    plan.ssrpPort = SsrpPort();
    plan.adminUids = {0};
    if (::geteuid() != 0)
        plan.adminUids.push_back(static_cast<uint32_t>(::geteuid()));

    EngineLauncher launcher(plan);
    if (launcher.AlreadyRunning()) {
        std::cout << "instance " << plan.instance << " is running already\n";
        return 0;
    }
    plan.engineProgram = InstallEngine(plan.stateFolder);
    launcher = EngineLauncher(plan);
    const std::string failure = launcher.Start(std::chrono::seconds(20));
    if (!failure.empty()) {
        std::cerr << "setup.exe: " << failure << "\n";
        return 1;
    }
    std::cout << "instance " << plan.instance << " started; state in " << plan.stateFolder << "\n";
    return 0;
}
