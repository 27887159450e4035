/*
 * Implements the Platform interface on POSIX hosts by mapping each Windows-shaped request onto a
 * POSIX counterpart. Registry calls go to a RegistryStore under its default root, profile writes
 * go to the profile writer, and shortcuts become desktop-entry files. Programs start through
 * SpawnProgram, and WatchChild reaps each child on a thread of its own. Calls with no counterpart
 * here return fixed answers. HostPlatform hands out one function-local static instance.
 */
#include "platform/posix/PosixPlatform.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/RestartIndicators.h"
#include "platform/Text.h"
#include "platform/posix/DesktopEntry.h"
#include "platform/posix/PosixFileUtil.h"
#include "platform/posix/PosixProcesses.h"
#include "platform/posix/PosixProfileWriter.h"
#include "platform/posix/PosixReadiness.h"
#include "platform/posix/RegistryStore.h"

namespace keplo::platform {

Platform& HostPlatform() {
    // Built on the first call; the language makes that first construction thread-safe.
    static PosixPlatform instance;
    return instance;
}

bool PosixPlatform::AcquireSingleInstance(std::string_view name) {
    // A lock held on a file in the runtime folder; the kernel releases it when the process dies.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset or empty XDG_RUNTIME_DIR falls back to /tmp, so the lock for the name "setup" is
    // then "/tmp/setup.lock".
    std::string dir = runtime && *runtime ? runtime : "/tmp";
    const std::string path = dir + "/" + std::string(name) + ".lock";
    // O_CREAT makes the lock file on first use. Its content is never read or written; only the
    // lock on it matters.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return true;  // cannot create the guard: run as the only copy
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;  // fd stays open for the life of the process
    // Only EWOULDBLOCK means another process holds the lock. Any other flock error is treated as
    // being the only copy.
    const bool heldElsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return !heldElsewhere;
}

bool PosixPlatform::IsUserAnAdmin() {
    return ::geteuid() == 0;
}

std::string PosixPlatform::GetTempDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : "/tmp";
    // TMPDIR is non-empty here, so back() is valid. The result always ends in a slash:
    // TMPDIR=/var/tmp gives "/var/tmp/".
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

std::string PosixPlatform::GetCurrentDir() {
    std::error_code ec;
    // On failure the error code leaves an empty path, so the result is an empty string.
    return std::filesystem::current_path(ec).string();
}

bool PosixPlatform::SetCurrentDir(std::string_view path) {
    return ::chdir(NativePath(path).c_str()) == 0;
}

std::string PosixPlatform::OwnExecutablePath() {
    std::error_code ec;
    // /proc/self/exe links to the running executable; when it cannot be read, the result is empty.
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

void PosixPlatform::TerminateProcess(int exitCode) {
    ::_exit(exitCode);
}

uint32_t PosixPlatform::TickCount() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // Milliseconds since an arbitrary monotonic start, cut to 32 bits, so the value wraps about
    // every 49.7 days (2^32 ms).
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

std::string PosixPlatform::DefaultInstallRoot() {
    return "/opt/";
}

bool PosixPlatform::GetDiskSpace(std::string_view path, int64_t& freeBytes, int64_t& totalBytes) {
    if (path.empty())
        return false;
    // The nearest existing folder of the path answers for its volume.
    std::filesystem::path p = NativePath(path);
    // A relative path is refused rather than resolved against the current folder.
    if (!p.is_absolute())
        return false;
    std::error_code ec;
    // Climbs until an existing folder is found. For "/data/new/sub" with only "/data" present,
    // statvfs runs on "/data"; if no ancestor is a folder, the result is false.
    while (!std::filesystem::is_directory(p, ec)) {
        if (!p.has_parent_path() || p.parent_path() == p)
            return false;
        p = p.parent_path();
    }
    struct statvfs st {};
    if (::statvfs(p.c_str(), &st) != 0)
        return false;
    // f_bavail counts the blocks an unprivileged user may use, and both counts are in units of
    // f_frsize bytes. For example, 1000 blocks of 4096 bytes report 4096000.
    freeBytes = static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
    totalBytes = static_cast<int64_t>(st.f_blocks) * static_cast<int64_t>(st.f_frsize);
    return true;
}

bool PosixPlatform::IsRemovableDrive(std::string_view path) {
    // Only the floppy letters count; POSIX paths carry no drive.
    if (path.size() >= 2 && path[1] == ':') {
        // OR with 0x20 lowers an ASCII capital letter, so "A:" and "a:" both match.
        const char d = static_cast<char>(path[0] | 0x20);
        return d == 'a' || d == 'b';
    }
    return false;
}

bool PosixPlatform::IsWindows64() {
    // The host is always reported as 64-bit, which is why the registry methods ignore the view.
    return true;
}

bool PosixPlatform::RegistryWriteString(RegistryHive hive, std::string_view key, std::string_view name,
                                        std::string_view data, RegistryView /*one view on a 64-bit host*/) {
    // Each call builds a fresh store on the default root, so no store object lives between calls.
    return RegistryStore(RegistryStore::DefaultRoot()).WriteString(hive, key, name, data);
}

std::optional<std::string> PosixPlatform::RegistryReadString(RegistryHive hive, std::string_view key,
                                                             std::string_view name, RegistryView) {
    return RegistryStore(RegistryStore::DefaultRoot()).ReadString(hive, key, name);
}

bool PosixPlatform::RegistryWriteDword(RegistryHive hive, std::string_view key, std::string_view name, uint32_t data,
                                       RegistryView) {
    return RegistryStore(RegistryStore::DefaultRoot()).WriteDword(hive, key, name, data);
}

std::optional<uint32_t> PosixPlatform::RegistryReadDword(RegistryHive hive, std::string_view key, std::string_view name,
                                                         RegistryView) {
    return RegistryStore(RegistryStore::DefaultRoot()).ReadDword(hive, key, name);
}

bool PosixPlatform::RegistryDeleteKey(RegistryHive hive, std::string_view key, RegistryView) {
    return RegistryStore(RegistryStore::DefaultRoot()).DeleteKey(hive, key);
}

bool PosixPlatform::WriteProfileString(std::string_view file, std::string_view section, std::string_view key,
                                       std::string_view value) {
    return posix::WriteProfileFile(file, section, key, value);
}

std::string PosixPlatform::LookupAccountNameOfSid(std::string_view sid) {
    // Only the syntax can be checked here: "S-", the revision, then at least one numeric part.
    static const std::regex kSid("S-[0-9]+(-[0-9]+)+", std::regex::icase);
    // The match is case-insensitive, so "s-1-5-32-544" passes. "S-1" fails, because at least one
    // part must follow the revision.
    if (!std::regex_match(sid.begin(), sid.end(), kSid))
        throw Error("Cannot convert the security identifier", std::string(sid),
                    "The security ID structure is invalid.");
    // Only the world identifier gets a name. Every other valid identifier is returned unchanged as
    // its own account name.
    return sid == "S-1-1-0" ? "Everyone" : std::string(sid);
}

void PosixPlatform::GrantFullControl(std::string_view /*account: everyone is the only one*/, std::string_view path) {
    const std::string native = NativePath(path).string();
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0)
        return;
    // Read and write are added for everyone, plus execute on a folder so that it can be entered.
    // The existing bits, including setuid, setgid and sticky, are kept.
    const mode_t all = S_ISDIR(st.st_mode) ? 0777 : 0666;
    (void)::chmod(native.c_str(), (st.st_mode & 07777) | all);
}

std::string PosixPlatform::GetSpecialFolder(int csidl) {
    // Only the three desktop identifiers are served; any other folder id gives an empty string.
    if (csidl != kCsidlCommonDesktopDirectory && csidl != kCsidlDesktop && csidl != kCsidlDesktopDirectory)
        return {};
    std::string dir;
    if (const char* xdg = std::getenv("XDG_DESKTOP_DIR"); xdg && *xdg) {
        dir = xdg;
    } else {
        const char* home = std::getenv("HOME");
        // The password database is consulted only when HOME is unset or empty. If that finds no
        // entry either, the result is the bare "/Desktop".
        const passwd* pw = home && *home ? nullptr : ::getpwuid(::geteuid());
        dir = std::string(home && *home ? home : pw ? pw->pw_dir : "") + "/Desktop";
    }
    // The desktop of a Windows machine always exists; make sure the stand-in's does too.
    (void)ForceDirectories(dir);
    return dir;
}

void PosixPlatform::CreateShortcut(std::string_view target, std::string_view link) {
    // The link path maps to its desktop-entry file, and that file's stem becomes the launcher's
    // name. The file is written whole with mode 0755.
    const std::string file = DesktopEntry::FileFor(NativePath(link).string());
    std::string name = std::filesystem::path(file).stem().string();
    // Like a link whose later steps fail, a launcher that cannot be written is left out silently.
    (void)posix::ReplaceFileAtomically(file, DesktopEntry::Text(NativePath(target).string(), name), 0755);
}

bool PosixPlatform::DeleteShortcut(std::string_view link) {
    const std::string file = DesktopEntry::FileFor(NativePath(link).string());
    // A file that is already missing counts as deleted, so deleting twice succeeds.
    return ::unlink(file.c_str()) == 0 || errno == ENOENT;
}

bool PosixPlatform::DeleteFolder(std::string_view path) {
    if (path.empty())
        return false;
    std::error_code ec;
    const auto native = NativePath(path);
    // symlink_status counts a dangling symbolic link as existing, so it is removed rather than
    // reported missing. remove_all deletes the link itself, not what it points to.
    if (!std::filesystem::exists(std::filesystem::symlink_status(native, ec)))
        return false;
    std::filesystem::remove_all(native, ec);
    return !ec;
}

bool PosixPlatform::RunAndWait(std::string_view file, std::string_view parameters) {
    // The parameters are split into separate arguments and started by posix_spawn, not a shell, so
    // shell syntax in them is passed on literally.
    const pid_t pid = posix::SpawnProgram(NativePath(file).string(), SplitArguments(parameters));
    if (pid < 0)
        return false;
    const auto child = posix::WatchChild(pid, /*wakeUi=*/true);
    // wakeUi is true, so the watcher wakes the UI dispatcher once `ended` is set, and this wait
    // can notice the exit.
    PumpUntilEnded([&] { return child->ended.load(std::memory_order_acquire); });
    // True whatever the child's exit status; only a failed start gives false.
    return true;
}

bool PosixPlatform::RunElevated(void* /*window*/, std::string_view file, std::string_view parameters) {
    // Elevation is the caller's own rights here: the setup runs as root or not at all.
    const pid_t pid = posix::SpawnProgram(NativePath(file).string(), SplitArguments(parameters));
    if (pid < 0)
        return false;
    // The returned state is dropped, but the watcher thread still reaps the child so it never
    // lingers as a zombie.
    posix::WatchChild(pid, /*wakeUi=*/false);
    return true;
}

bool PosixPlatform::StartHidden(std::string_view commandLine) {
    std::vector<std::string> parts = SplitCommandLine(commandLine);
    if (parts.empty())
        return false;
    // The first word is the program and the rest are its arguments. SpawnProgram looks up a bare
    // name on PATH.
    const std::string program = NativePath(parts.front()).string();
    parts.erase(parts.begin());
    const pid_t pid = posix::SpawnProgram(program, parts);
    if (pid < 0)
        return false;
    posix::WatchChild(pid, /*wakeUi=*/false);
    return true;
}

void PosixPlatform::HideWindowByTitle(std::string_view /*title: programs started here open no windows*/) {}

bool PosixPlatform::ProcessExists(std::string_view name) {
    return posix::AnyProcessNamed(name);
}

std::vector<std::string> PosixPlatform::ProgramsRunningFrom(std::string_view folder) {
    return posix::ProgramsRunningFrom(NativePath(folder));
}

bool PosixPlatform::ProcessIdRunning(uint32_t pid) {
    return posix::ProcessIdRunning(static_cast<pid_t>(pid));
}

uint32_t PosixPlatform::CurrentProcessId() {
    return static_cast<uint32_t>(::getpid());
}

std::optional<int> PosixPlatform::RunForExitCode(std::string_view commandLine) {
    std::vector<std::string> parts = SplitCommandLine(commandLine);
    if (parts.empty())
        return std::nullopt;
    const std::string program = NativePath(parts.front()).string();
    parts.erase(parts.begin());
    const pid_t pid = posix::SpawnProgram(program, parts);
    if (pid < 0)
        return std::nullopt;
    int status = 0;
    // A wait that a signal interrupts is retried; any other failure gives nothing.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return std::nullopt;
    // A child killed by a signal reports 128 plus the signal number, as shells do: SIGKILL (9)
    // gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool PosixPlatform::CanDeleteRunningProgram() {
    // POSIX lets a file be unlinked while a process runs it; the process keeps its open copy.
    return true;
}

void PosixPlatform::RegisterOcx(std::string_view path) {
    try {
        const std::string native = NativePath(path).string();
        // dlclose runs when `library` leaves scope, on every return and on an exception.
        const std::unique_ptr<void, int (*)(void*)> library(::dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL),
                                                            &::dlclose);
        // A library is handed on for registration only when it loads and exports
        // DllRegisterServer.
        if (!library || !::dlsym(library.get(), "DllRegisterServer"))
            return;
        // This host has no registration program of its own. One is used only when configured by its full
        // path, never found by a search that could run a program planted elsewhere (or an emulator's).
        const char* regsvr32 = std::getenv("KEPLO_REGSVR32");
        // The /s switch and the quoted path form one parameter string, which RunAndWait splits
        // again. This call blocks until that program ends.
        if (regsvr32 && *regsvr32)
            (void)RunAndWait(regsvr32, "/s " + QuoteArgument(native));
    } catch (...) {
        // Registration never reports.
    }
}

std::optional<int64_t> PosixPlatform::PhysicalSectorSize(std::string_view path) {
    return posix::PhysicalBlockSizeOf(path);
}

std::string PosixPlatform::SystemDriveRoot() {
    return "/";
}

std::string PosixPlatform::PendingRestart() {
    return posix::PendingRestartIndicator(std::string(restart::kRebootRequiredFile), RegistryStore::DefaultRoot());
}

std::string PosixPlatform::SystemDescription() {
    return posix::DescribeSystem();
}

}  // namespace keplo::platform
