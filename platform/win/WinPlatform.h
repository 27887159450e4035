/*
 * Declares the Windows implementation of the Platform interface; every member is an override of a
 * Platform virtual, so callers can reach these services through Platform. The members cover
 * process identity and lifetime, disk queries, registry and profile writes, account security,
 * shell folders and shortcuts, starting and finding programs, and the readiness checks defined in
 * WinReadiness.cpp. No data members are declared, so an object holds no state of its own.
 */
#pragma once

#include "platform/Platform.h"

namespace keplo::platform {

/// The Windows services of the setup, called as the installation specifies them (wide-character APIs).
class WinPlatform : public Platform {
  public:
    bool AcquireSingleInstance(std::string_view name) override;
    bool IsUserAnAdmin() override;
    std::string GetTempDirectory() override;
    std::string GetCurrentDir() override;
    bool SetCurrentDir(std::string_view path) override;
    std::string OwnExecutablePath() override;
    // Declared [[noreturn]], so callers may treat code after the call as unreachable; an
    // implementation must end the process rather than return.
    [[noreturn]] void TerminateProcess(int exitCode) override;
    uint32_t TickCount() override;

    std::string DefaultInstallRoot() override;
    bool GetDiskSpace(std::string_view path, int64_t& freeBytes, int64_t& totalBytes) override;
    bool IsRemovableDrive(std::string_view path) override;

    bool RegistryWriteString(RegistryHive hive, std::string_view key, std::string_view name, std::string_view data,
                             RegistryView view) override;
    std::optional<std::string> RegistryReadString(RegistryHive hive, std::string_view key, std::string_view name,
                                                  RegistryView view) override;
    bool RegistryWriteDword(RegistryHive hive, std::string_view key, std::string_view name, uint32_t data,
                            RegistryView view) override;
    std::optional<uint32_t> RegistryReadDword(RegistryHive hive, std::string_view key, std::string_view name,
                                              RegistryView view) override;
    bool RegistryDeleteKey(RegistryHive hive, std::string_view key, RegistryView view) override;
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

    // Readiness (WinReadiness.cpp).
    std::optional<int64_t> PhysicalSectorSize(std::string_view path) override;
    // The drive root of the Windows folder, such as "C:\" for "C:\Windows"; "C:\" also when
    // GetSystemWindowsDirectoryW fails or reports no drive letter.
    std::string SystemDriveRoot() override;
    // The name of the first restart indicator found, checked in order: pending file renames that
    // hold data, the servicing key, then the update key, all in the 64-bit machine view. Empty
    // when none is present.
    std::string PendingRestart() override;
    // Major.minor.build from RtlGetVersion plus the bitness, such as "Windows 6.1.7601 (32-bit)";
    // only the bitness when RtlGetVersion cannot be found or fails.
    std::string SystemDescription() override;
};

}  // namespace keplo::platform
