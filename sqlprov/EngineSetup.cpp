/*
 * Prepares and runs the database engine's silent installation. The configuration text embedded at
 * build time is written to a file in the temporary folder. The engine package's setup program is
 * then started elevated, with quiet-install arguments naming that file. The call returns only once
 * no setup.exe process remains. The file must exist before the setup starts, and
 * RemoveEngineConfiguration deletes it afterwards. WriteTraceFlag separately adds a start-up
 * parameter under the instance's registry key.
 */
#include "sqlprov/EngineSetup.h"

#include <cstddef>

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/Platform.h"

namespace keplo::sqlprov {
namespace resources {
// Generated at build time from resources/engine/ConfigurationFile.ini.
extern const unsigned char kEngineConfiguration[];
extern const std::size_t kEngineConfigurationSize;
}  // namespace resources

std::string_view EngineConfigurationText() {
    // The embedded bytes are viewed in place with the generated size, so no terminating zero is
    // needed.
    return {reinterpret_cast<const char*>(resources::kEngineConfiguration), resources::kEngineConfigurationSize};
}

std::string EngineConfigurationPath(std::string_view tempDir) {
    return std::string(tempDir) + "\\rtmp.ini";
}

std::string EngineSetupProgram(std::string_view installRoot) {
    return std::string(installRoot) + "\\KeploSystem\\SQL\\setup.exe";
}

std::string EngineSetupArguments(std::string_view configurationPath) {
    return "/Q /SAPWD=\"" + std::string(kEngineSaPassword) + "\" /ConfigurationFile=\"" +
           std::string(configurationPath) + "\"";
}

void WriteEngineConfiguration(std::string_view path) {
    platform::File file = platform::File::Open(path, platform::FileMode::CreateTruncate);
    const std::string_view text = EngineConfigurationText();
    file.WriteAll(text.data(), text.size());
    // Closed explicitly so the file is complete and released before the setup program reads it.
    file.Close();
}

bool RunEngineSetup(ProvisioningHost& host, std::string_view installRoot, std::string_view tempDir) {
    host.SetStatusText(kEngineSetupStatus);
    const std::string configuration = EngineConfigurationPath(tempDir);
    WriteEngineConfiguration(configuration);
    // Whether the engine got installed shows only later, when the login and the attachments need it.
    const bool started =
        platform::RunElevated(nullptr, EngineSetupProgram(installRoot), EngineSetupArguments(configuration));
    // The wait goes by process name, so another process called setup.exe also keeps this call
    // waiting.
    platform::WaitWhileProcessExists(kEngineSetupProcess);
    // Only says whether the start succeeded; the engine's own exit result is never examined.
    return started;
}

void RemoveEngineConfiguration(std::string_view tempDir) {
    (void)platform::DeleteFile(EngineConfigurationPath(tempDir));
}

bool WriteTraceFlag() noexcept {
    try {
        platform::Platform& p = platform::Current();
        // On 64-bit Windows, a 32-bit process's default registry view is redirected, so Force64 is
        // needed to reach the native engine's key.
        const auto view = p.IsWindows64() ? platform::RegistryView::Force64 : platform::RegistryView::Default;
        return p.RegistryWriteString(platform::RegistryHive::LocalMachine, kTraceFlagKey, kTraceFlagName,
                                     kTraceFlagValue, view);
    } catch (...) {
        // Any exception, including one from Current(), becomes false to keep the noexcept promise.
        return false;
    }
}

}  // namespace keplo::sqlprov
