#pragma once

#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/Platform.h"

/// A recording stand-in for the operating-system services, for the tests of the libraries above the
/// platform layer. Install it with platform::ScopedPlatform; script answers through the public fields;
/// read back what happened from `calls` and the small stores (registry, profile files, shortcuts).
namespace keplo::test {

/// One recorded call: the operation's name (the Platform member's name) and its arguments as text.
/// Booleans are "true"/"false", hives "HKCU"/"HKLM", views "default"/"64", numbers in decimal.
struct PlatformCall {
    std::string op;
    std::vector<std::string> args;
    bool operator==(const PlatformCall&) const = default;
};

/// Thrown by FakePlatform::TerminateProcess, so that a test observes the immediate process end.
struct FakeTerminated {
    int exitCode = 0;
};

class FakePlatform : public platform::Platform {
  public:
    FakePlatform();

    // --- scripted answers -----------------------------------------------------------------------
    bool singleInstanceFree = true;  ///< AcquireSingleInstance's answer
    bool admin = true;
    std::string tempDir = "C:\\Users\\Setup\\AppData\\Local\\Temp\\";
    std::string currentDir = "C:\\Setup";
    bool setCurrentDirResult = true;  ///< when true, SetCurrentDir also changes currentDir
    std::string exePath = "C:\\Setup\\KeploSetup.exe";
    uint32_t tick = 0;      ///< TickCount returns this, then adds tickStep
    uint32_t tickStep = 0;  ///< simulated milliseconds per TickCount call (0: time stands still)
    std::string defaultInstallRoot = "D:\\";

    struct Disk {
        int64_t freeBytes = 0;
        int64_t totalBytes = 0;
    };
    /// Disk answers by path prefix (ASCII case-insensitive, longest match wins); no match: false.
    std::map<std::string, Disk> disks;
    /// Path prefixes of removable drives.
    std::set<std::string> removableDrives;

    bool registryWritable = true;  ///< false: every registry write fails
    /// Profile files (exact path) whose writes fail, like a read-only file or a missing folder.
    std::set<std::string> unwritableProfiles;
    std::string everyoneAccount = "Everyone";  ///< LookupAccountNameOfSid's answer for "S-1-1-0"

    bool windows64 = true;
    std::map<int, std::string> specialFolders;  ///< defaults: the common desktop
    bool shortcutObjectFails = false;           ///< CreateShortcut throws keplo::Error
    bool deleteFolderResult = true;
    bool runAndWaitResult = true;
    bool runElevatedResult = true;
    bool startHiddenResult = true;

    /// Physical sector sizes by path prefix (ASCII case-insensitive, longest match wins); no match: unknown.
    std::map<std::string, int64_t> sectorSizes;
    std::string systemDriveRoot = "C:\\";
    std::string pendingRestart;  ///< PendingRestart's answer (empty: none)
    std::string systemDescription = "Windows 10.0.19045 (64-bit)";

    /// Runs after each call has been recorded (outside the fake's lock): simulates side effects, such as a
    /// program creating a file or the user clicking while a wait runs.
    std::function<void(const PlatformCall&)> onCall;

    /// ProcessExists answers true for `name` (ASCII letters case-insensitive) for the next `checks` calls
    /// that ask for it, then false.
    void SetProcessRunning(std::string_view name, int checks = std::numeric_limits<int>::max());
    /// ProgramsRunningFrom's answers, one per call, taken from the front; none left: nothing runs.
    std::deque<std::vector<std::string>> programsRunning;
    /// Process ids ProcessIdRunning reports as running.
    std::set<uint32_t> runningIds;
    uint32_t processId = 4242;
    /// What RunForExitCode answers (the command lines are recorded).
    std::optional<int> exitCodeOfRun = 0;
    bool canDeleteRunningProgram = true;
    /// Moves the simulated tick counter forward (thread-safe).
    void AdvanceTicks(uint32_t ms);

    // --- what happened --------------------------------------------------------------------------
    std::vector<PlatformCall> calls;  ///< every call except TickCount, in order
    std::vector<PlatformCall> CallsTo(std::string_view op) const;
    std::vector<std::string> Ops() const;  ///< the op names of `calls`, in order
    void ClearCalls();

    std::optional<std::string> RegistryValue(platform::RegistryHive hive, std::string_view key, std::string_view name,
                                             platform::RegistryView view = platform::RegistryView::Default) const;
    std::optional<uint32_t> RegistryDword(platform::RegistryHive hive, std::string_view key, std::string_view name,
                                          platform::RegistryView view = platform::RegistryView::Default) const;
    /// A value of any type is stored under the key (keys exist here only through their values).
    bool RegistryKeyHasValues(platform::RegistryHive hive, std::string_view key,
                              platform::RegistryView view = platform::RegistryView::Default) const;
    /// The value a profile write left (section and key compared without regard to ASCII case).
    std::optional<std::string> ProfileValue(std::string_view file, std::string_view section,
                                            std::string_view key) const;
    /// Shortcuts created so far: link path -> target.
    std::map<std::string, std::string> shortcuts;

    // --- Platform -------------------------------------------------------------------------------
    bool AcquireSingleInstance(std::string_view name) override;
    bool IsUserAnAdmin() override;
    std::string GetTempDirectory() override;
    std::string GetCurrentDir() override;
    bool SetCurrentDir(std::string_view path) override;
    std::string OwnExecutablePath() override;
    [[noreturn]] void TerminateProcess(int exitCode) override;
    uint32_t TickCount() override;
    std::string DefaultInstallRoot() override;
    bool GetDiskSpace(std::string_view path, int64_t& freeBytes, int64_t& totalBytes) override;
    bool IsRemovableDrive(std::string_view path) override;
    bool RegistryWriteString(platform::RegistryHive hive, std::string_view key, std::string_view name,
                             std::string_view data, platform::RegistryView view) override;
    std::optional<std::string> RegistryReadString(platform::RegistryHive hive, std::string_view key,
                                                  std::string_view name, platform::RegistryView view) override;
    bool RegistryWriteDword(platform::RegistryHive hive, std::string_view key, std::string_view name, uint32_t data,
                            platform::RegistryView view) override;
    std::optional<uint32_t> RegistryReadDword(platform::RegistryHive hive, std::string_view key, std::string_view name,
                                              platform::RegistryView view) override;
    bool RegistryDeleteKey(platform::RegistryHive hive, std::string_view key, platform::RegistryView view) override;
    bool WriteProfileString(std::string_view file, std::string_view section, std::string_view key,
                            std::string_view value) override;
    std::string LookupAccountNameOfSid(std::string_view sid) override;
    void GrantFullControl(std::string_view account, std::string_view path) override;
    bool IsWindows64() override;
    std::string GetSpecialFolder(int csidl) override;
    void CreateShortcut(std::string_view target, std::string_view link) override;
    bool DeleteShortcut(std::string_view link) override;
    bool DeleteFolder(std::string_view path) override;
    bool RunAndWait(std::string_view file, std::string_view parameters) override;
    bool RunElevated(void* window, std::string_view file, std::string_view parameters) override;
    bool StartHidden(std::string_view commandLine) override;
    void HideWindowByTitle(std::string_view title) override;
    bool ProcessExists(std::string_view name) override;
    std::vector<std::string> ProgramsRunningFrom(std::string_view folder) override;
    bool ProcessIdRunning(uint32_t pid) override;
    uint32_t CurrentProcessId() override;
    std::optional<int> RunForExitCode(std::string_view commandLine) override;
    bool CanDeleteRunningProgram() override;
    void RegisterOcx(std::string_view path) override;
    std::optional<int64_t> PhysicalSectorSize(std::string_view path) override;
    std::string SystemDriveRoot() override;
    std::string PendingRestart() override;
    std::string SystemDescription() override;

  private:
    using RegistryKey = std::tuple<int, int, std::string, std::string>;
    static RegistryKey MakeRegistryKey(platform::RegistryHive hive, std::string_view key, std::string_view name,
                                       platform::RegistryView view);
    void Record(std::string op, std::vector<std::string> args);

    mutable std::mutex mutex_;  // WaitWithMessages may read the clock from a worker thread
    std::map<RegistryKey, std::string> registry_;
    std::map<RegistryKey, uint32_t> registryDwords_;
    std::map<std::tuple<std::string, std::string, std::string>, std::string> profiles_;
    std::map<std::string, int> running_;  // upper-cased name -> remaining true answers
};

}  // namespace keplo::test
