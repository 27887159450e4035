// A small program the platform tests start in a second process: it holds the single-instance guard,
// writes and reads registry values, waits for files, and on POSIX stands in for regsvr32 and measures a
// private tmpfs. Results go to files named on the command line; the exit code is 0 unless misused.
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/Text.h"

#ifdef _WIN32
#include "platform/win/WinApi.h"
#else
#include <dlfcn.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#endif

namespace {

using keplo::platform::HostPlatform;
using keplo::platform::RegistryHive;
using keplo::platform::RegistryView;
using Args = std::vector<std::string>;

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(keplo::platform::NativePath(path), std::ios::binary | std::ios::trunc);
    out << content;
}

unsigned long OwnProcessId() {
#ifdef _WIN32
    return ::GetCurrentProcessId();
#else
    return static_cast<unsigned long>(::getpid());
#endif
}

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Waits until `path` exists, at most two minutes (a forgotten probe ends by itself).
void WaitForFile(const std::string& path) {
    for (int i = 0; i < 6000 && !keplo::platform::FileExists(path); ++i)
        SleepMs(20);
}

RegistryHive Hive(const std::string& s) {
    return s == "HKLM" ? RegistryHive::LocalMachine : RegistryHive::CurrentUser;
}

RegistryView View(const std::string& s) {
    return s == "64" ? RegistryView::Force64 : RegistryView::Default;
}

int TmpfsSpace(const Args& a) {
#ifdef _WIN32
    (void)a;
    return 2;
#else
    // A private mount namespace: the tmpfs vanishes with this process, whatever happens.
    char dir[] = "/tmp/keplo-tmpfs-XXXXXX";
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        !::mkdtemp(dir)) {
        WriteFile(a[0], std::string("unsupported ") + std::strerror(errno));
        return 0;
    }
    std::string result;
    if (::mount("tmpfs", dir, "tmpfs", 0, "size=4m") != 0) {
        result = std::string("unsupported ") + std::strerror(errno);
    } else {
        int64_t freeBytes = -1, totalBytes = -1;
        // A path below the mount that does not exist yet: its nearest existing folder answers.
        const bool ok = HostPlatform().GetDiskSpace(std::string(dir) + "/KeploSystem/Data", freeBytes, totalBytes);
        result = (ok ? "ok " : "failed ") + std::to_string(freeBytes) + " " + std::to_string(totalBytes);
        ::umount(dir);
    }
    ::rmdir(dir);
    WriteFile(a[0], result);
    return 0;
#endif
}

// Stands in for the system's registration program: "/s PATH" loads the control and calls its entry.
int Regsvr32(const Args& a) {
#ifdef _WIN32
    (void)a;
    return 2;
#else
    if (a.size() != 2 || a[0] != "/s")
        return 2;
    void* library = ::dlopen(a[1].c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return 3;
    int rc = 4;
    if (auto* entry = reinterpret_cast<long (*)()>(::dlsym(library, "DllRegisterServer")))
        rc = entry() == 0 ? 0 : 5;
    ::dlclose(library);
    return rc;
#endif
}

const std::map<std::string, std::pair<std::size_t, std::function<int(const Args&)>>> kCommands = {
    {"sleep", {1, [](const Args& a) { return SleepMs(std::stoi(a[0])), 0; }}},
    {"touch-after", {2, [](const Args& a) { return SleepMs(std::stoi(a[1])), WriteFile(a[0], "done"), 0; }}},
    {"wait-file", {1, [](const Args& a) { return WaitForFile(a[0]), 0; }}},
    {"write-pid", {1, [](const Args& a) { return WriteFile(a[0], std::to_string(OwnProcessId())), 0; }}},
    {"try-mutex",
     {2,
      [](const Args& a) {
          return WriteFile(a[1], HostPlatform().AcquireSingleInstance(a[0]) ? "acquired" : "busy"), 0;
      }}},
    {"hold-mutex",
     {3,
      [](const Args& a) {
          WriteFile(a[1], HostPlatform().AcquireSingleInstance(a[0]) ? "acquired" : "busy");
          return WaitForFile(a[2]), 0;
      }}},
    {"reg-write",
     {5,
      [](const Args& a) {
          return HostPlatform().RegistryWriteString(Hive(a[0]), a[1], a[2], a[3], View(a[4])) ? 0 : 1;
      }}},
    {"reg-read",
     {5,
      [](const Args& a) {
          const auto v = HostPlatform().RegistryReadString(Hive(a[0]), a[1], a[2], View(a[3]));
          return WriteFile(a[4], v ? "=" + *v : "missing"), 0;
      }}},
    {"tmpfs-space", {1, TmpfsSpace}},
};

}  // namespace

int main(int argc, char** argv) {
    Args args(argv + 1, argv + argc);
    std::string self = argv[0];
    self = self.substr(self.find_last_of("/\\") + 1);
    if (keplo::text::AsciiLower(self).starts_with("regsvr32"))
        return Regsvr32(args);
    if (args.empty())
        return 2;
    const auto it = kCommands.find(args[0]);
    args.erase(args.begin());
    if (it == kCommands.end() || args.size() != it->second.first)
        return 2;
    return it->second.second(args);
}
