#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The operating-system services of the setup behind one interface. The host implementation lives in
/// posix/ or win/; tests install a recording fake with ScopedPlatform. No code outside platform/ calls an
/// operating-system API for these services.
namespace keplo::platform {

enum class RegistryHive { CurrentUser, LocalMachine };
/// Default: the calling process's own view. Force64: the 64-bit view on 64-bit Windows.
enum class RegistryView { Default, Force64 };

/// Shell folder identifiers (CSIDL values): the setup places its shortcut on the common desktop.
inline constexpr int kCsidlDesktop = 0x00;
inline constexpr int kCsidlDesktopDirectory = 0x10;
inline constexpr int kCsidlCommonDesktopDirectory = 0x19;

class Platform {
  public:
    virtual ~Platform() = default;

    // --- start-up -------------------------------------------------------------------------------
    /// Takes the process-wide single-instance guard `name` without waiting. False only when another
    /// running copy owns it; a guard that cannot be created counts as acquired. Never released.
    virtual bool AcquireSingleInstance(std::string_view name) = 0;
    /// The user runs with administrator rights.
    virtual bool IsUserAnAdmin() = 0;
    /// The temporary folder, ending with the host's separator ("\" on Windows, "/" on POSIX).
    virtual std::string GetTempDirectory() = 0;
    virtual std::string GetCurrentDir() = 0;
    [[nodiscard]] virtual bool SetCurrentDir(std::string_view path) = 0;
    /// Full path of the running program's own file.
    virtual std::string OwnExecutablePath() = 0;
    /// Ends the process at once with the exit code: no handler, finaliser or clean-up runs.
    [[noreturn]] virtual void TerminateProcess(int exitCode) = 0;
    /// Milliseconds since an arbitrary start; wraps after 49.7 days.
    virtual uint32_t TickCount() = 0;

    // --- disks ----------------------------------------------------------------------------------
    /// "D:\" when a readable drive D: exists, else "C:\"; "/opt/" on POSIX.
    virtual std::string DefaultInstallRoot() = 0;
    /// Bytes available to the caller and total bytes of the volume holding `path`. False (values
    /// untouched) when the volume cannot be queried.
    [[nodiscard]] virtual bool GetDiskSpace(std::string_view path, int64_t& freeBytes, int64_t& totalBytes) = 0;
    /// The drive of `path` is removable ("A:", "B:", or reported removable by the host).
    virtual bool IsRemovableDrive(std::string_view path) = 0;

    // --- registry and settings files ------------------------------------------------------------
    /// Creates the key when missing and writes a string value. False on any failure.
    [[nodiscard]] virtual bool RegistryWriteString(RegistryHive hive, std::string_view key, std::string_view name,
                                                   std::string_view data, RegistryView view) = 0;
    virtual std::optional<std::string> RegistryReadString(RegistryHive hive, std::string_view key,
                                                          std::string_view name, RegistryView view) = 0;
    /// Creates the key when missing and writes a REG_DWORD value. False on any failure.
    [[nodiscard]] virtual bool RegistryWriteDword(RegistryHive hive, std::string_view key, std::string_view name,
                                                  uint32_t data, RegistryView view) = 0;
    /// A REG_DWORD value; nothing when it is missing or of another type.
    virtual std::optional<uint32_t> RegistryReadDword(RegistryHive hive, std::string_view key, std::string_view name,
                                                      RegistryView view) = 0;
    /// Deletes the key with its values and subkeys. True when no such key is left (also when there was none).
    [[nodiscard]] virtual bool RegistryDeleteKey(RegistryHive hive, std::string_view key, RegistryView view) = 0;
    /// Profile-file writer: creates the file, adds the section and key, replaces a value in place, keeps
    /// every other line. False when the value could not be written.
    [[nodiscard]] virtual bool WriteProfileString(std::string_view file, std::string_view section, std::string_view key,
                                                  std::string_view value) = 0;

    // --- security -------------------------------------------------------------------------------
    /// The local name of the account behind a text SID (for example "S-1-1-0", Everyone). Throws when
    /// the SID text cannot be converted.
    virtual std::string LookupAccountNameOfSid(std::string_view sid) = 0;
    /// Replaces the explicit entries of the file's access list by one full-control entry for `account`.
    /// Failures are silent.
    virtual void GrantFullControl(std::string_view account, std::string_view path) = 0;

    // --- shell ----------------------------------------------------------------------------------
    virtual bool IsWindows64() = 0;
    /// Current path of a shell special folder (CSIDL); what the host returns, unchecked.
    virtual std::string GetSpecialFolder(int csidl) = 0;
    /// Creates the shortcut `link` that starts `target` in the target's own folder. Throws when the link
    /// object cannot be created; later failures are silent.
    virtual void CreateShortcut(std::string_view target, std::string_view link) = 0;
    /// Deletes the shortcut `link` made by CreateShortcut; true when none is left.
    [[nodiscard]] virtual bool DeleteShortcut(std::string_view link) = 0;
    /// Deletes a folder tree silently and permanently; false on any failure, also for a missing folder.
    [[nodiscard]] virtual bool DeleteFolder(std::string_view path) = 0;

    // --- programs -------------------------------------------------------------------------------
    /// Starts a program hidden and waits for it while the window stays responsive. False when it
    /// could not be started; true once it ended or the application is terminating.
    [[nodiscard]] virtual bool RunAndWait(std::string_view file, std::string_view parameters) = 0;
    /// Starts a program elevated and hidden without waiting; true when the start succeeded.
    [[nodiscard]] virtual bool RunElevated(void* window, std::string_view file, std::string_view parameters) = 0;
    /// Starts a command line hidden (the program path is quoted by the caller); true when it started.
    [[nodiscard]] virtual bool StartHidden(std::string_view commandLine) = 0;
    /// Hides every top-level window with this title.
    virtual void HideWindowByTitle(std::string_view title) = 0;
    /// A running process has this executable file name (ASCII letters compared case-insensitively).
    virtual bool ProcessExists(std::string_view name) = 0;
    /// The full paths of the running programs whose executable file lies in `folder` or below it, this
    /// process excepted; paths are compared as the host compares them (without regard to case on Windows).
    virtual std::vector<std::string> ProgramsRunningFrom(std::string_view folder) = 0;
    /// A process with this id still runs.
    virtual bool ProcessIdRunning(uint32_t pid) = 0;
    /// This process's id.
    virtual uint32_t CurrentProcessId() = 0;
    /// Starts a command line (the program path quoted by the caller) as an ordinary program, its window
    /// shown, and waits for it; its exit code, or nothing when it could not be started.
    virtual std::optional<int> RunForExitCode(std::string_view commandLine) = 0;
    /// The file of a running program can be deleted (POSIX unlinks it; Windows refuses while it runs).
    virtual bool CanDeleteRunningProgram() = 0;
    /// Registers an ActiveX control file silently when this process can load it; never reports.
    virtual void RegisterOcx(std::string_view path) = 0;

    // --- readiness, looked at before anything is written -----------------------------------------
    /// Bytes per physical sector of the drive holding `path` (the nearest existing folder of it);
    /// nothing when the host cannot tell (a network path, a file system on no block device).
    virtual std::optional<int64_t> PhysicalSectorSize(std::string_view path) = 0;
    /// The root of the drive the system runs from ("C:\" on Windows, "/" on POSIX).
    virtual std::string SystemDriveRoot() = 0;
    /// The name of the first sign that the system waits for a restart before programs may be installed
    /// (see RestartIndicators.h); empty when there is none.
    virtual std::string PendingRestart() = 0;
    /// The operating system's name, version and architecture, as the setup log records it.
    virtual std::string SystemDescription() = 0;
};

/// The platform in force: the host's, unless a test installed another.
Platform& Current();

/// Installs `p` for the lifetime of the guard (tests), restoring the previous one afterwards.
class ScopedPlatform {
  public:
    explicit ScopedPlatform(Platform& p);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

  private:
    Platform* previous_;
};

/// The host's own implementation.
Platform& HostPlatform();

// Free functions under the names the installation uses; each forwards to Current().
inline bool IsWindows64() {
    return Current().IsWindows64();
}
inline std::string GetSpecialFolder(int csidl) {
    return Current().GetSpecialFolder(csidl);
}
inline void CreateShortcut(std::string_view target, std::string_view link) {
    Current().CreateShortcut(target, link);
}
[[nodiscard]] inline bool DeleteFolder(std::string_view path) {
    return Current().DeleteFolder(path);
}
[[nodiscard]] inline bool RunAndWait(std::string_view file, std::string_view params) {
    return Current().RunAndWait(file, params);
}
inline void RegisterOcx(std::string_view path) {
    Current().RegisterOcx(path);
}
[[nodiscard]] inline bool RunElevated(void* window, std::string_view file, std::string_view params) {
    return Current().RunElevated(window, file, params);
}
inline bool ProcessExists(std::string_view name) {
    return Current().ProcessExists(name);
}
/// Starts the program at `path` hidden, without arguments, through StartHidden with the path in double
/// quotes: unquoted, a path with blanks ("C:\Keplo Files\KeploFonts.exe") would start "C:\Keplo.exe" if
/// one existed.
[[nodiscard]] inline bool StartHiddenProgram(std::string_view path) {
    return Current().StartHidden("\"" + std::string(path) + "\"");
}

}  // namespace keplo::platform
