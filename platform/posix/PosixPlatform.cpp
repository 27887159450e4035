#include "platform/posix/PosixPlatform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace keplo::platform {

Platform& HostPlatform() {
    static PosixPlatform instance;
    return instance;
}

bool PosixPlatform::AcquireSingleInstance(std::string_view name) {
    // A lock held on a file in the runtime folder; the kernel releases it when the process dies.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string dir = runtime && *runtime ? runtime : "/tmp";
    const std::string path = dir + "/" + std::string(name) + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return true;  // cannot create the guard: run as the only copy
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;  // fd stays open for the life of the process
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
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

std::string PosixPlatform::GetCurrentDir() {
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
}

bool PosixPlatform::SetCurrentDir(std::string_view path) {
    return ::chdir(NativePath(path).c_str()) == 0;
}

std::string PosixPlatform::OwnExecutablePath() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

void PosixPlatform::TerminateProcess(int exitCode) {
    ::_exit(exitCode);
}

uint32_t PosixPlatform::TickCount() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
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
    if (!p.is_absolute())
        return false;
    std::error_code ec;
    while (!std::filesystem::is_directory(p, ec)) {
        if (!p.has_parent_path() || p.parent_path() == p)
            return false;
        p = p.parent_path();
    }
    struct statvfs st {};
    if (::statvfs(p.c_str(), &st) != 0)
        return false;
    freeBytes = static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
    totalBytes = static_cast<int64_t>(st.f_blocks) * static_cast<int64_t>(st.f_frsize);
    return true;
}

bool PosixPlatform::IsRemovableDrive(std::string_view path) {
    // Only the floppy letters count; POSIX paths carry no drive.
    if (path.size() >= 2 && path[1] == ':') {
        const char d = static_cast<char>(path[0] | 0x20);
        return d == 'a' || d == 'b';
    }
    return false;
}

bool PosixPlatform::IsWindows64() {
    return true;
}

// The services below are completed by the platform layer's own work; until then they do nothing.
bool PosixPlatform::RegistryWriteString(RegistryHive, std::string_view, std::string_view, std::string_view,
                                        RegistryView) {
    return false;
}
std::optional<std::string> PosixPlatform::RegistryReadString(RegistryHive, std::string_view, std::string_view,
                                                             RegistryView) {
    return std::nullopt;
}
bool PosixPlatform::WriteProfileString(std::string_view, std::string_view, std::string_view, std::string_view) {
    return false;
}
std::string PosixPlatform::LookupAccountNameOfSid(std::string_view) {
    return "Everyone";
}
void PosixPlatform::GrantFullControl(std::string_view, std::string_view) {}
std::string PosixPlatform::GetSpecialFolder(int) {
    return {};
}
void PosixPlatform::CreateShortcut(std::string_view, std::string_view) {}
bool PosixPlatform::DeleteFolder(std::string_view) {
    return false;
}
bool PosixPlatform::RunAndWait(std::string_view, std::string_view) {
    return false;
}
bool PosixPlatform::RunElevated(void*, std::string_view, std::string_view) {
    return false;
}
bool PosixPlatform::StartHidden(std::string_view) {
    return false;
}
void PosixPlatform::HideWindowByTitle(std::string_view) {}
bool PosixPlatform::ProcessExists(std::string_view) {
    return false;
}
void PosixPlatform::RegisterOcx(std::string_view) {}

}  // namespace keplo::platform
