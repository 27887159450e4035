#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/CommandLine.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "tests/support/TempDir.h"

#ifdef _WIN32
#include "platform/win/WinApi.h"
#else
#include <unistd.h>
#endif

/// Helpers of the platform layer's own tests, which run the host implementation for real (on Windows
/// also under Wine) and start the probe program beside the test executable for cross-process cases.
namespace keplo::test {

/// A project (UTF-8) path of a file beside the running test executable.
inline std::string BesideTest(const std::string& name) {
    const auto exe = platform::NativePath(platform::HostPlatform().OwnExecutablePath());
    return platform::FromNativePath(exe.parent_path() / platform::NativePath(name));
}

inline std::string ProbePath() {
    return BesideTest(KEPLO_PROBE_NAME);
}

/// The arguments as one command line, each quoted as needed.
inline std::string JoinArguments(std::initializer_list<std::string> args) {
    std::string line;
    for (const auto& a : args)
        line += (line.empty() ? "" : " ") + platform::QuoteArgument(a);
    return line;
}

/// Runs the probe with the arguments and waits for it to end.
[[nodiscard]] inline bool RunProbe(std::initializer_list<std::string> args) {
    return platform::HostPlatform().RunAndWait(ProbePath(), JoinArguments(args));
}

/// Starts the probe (or a copy of it at `program`) hidden without waiting.
[[nodiscard]] inline bool StartProbe(std::initializer_list<std::string> args, const std::string& program = "") {
    const std::string exe = program.empty() ? ProbePath() : program;
    return platform::HostPlatform().StartHidden("\"" + exe + "\" " + JoinArguments(args));
}

inline unsigned long ProcessId() {
#ifdef _WIN32
    return ::GetCurrentProcessId();
#else
    return static_cast<unsigned long>(::getpid());
#endif
}

/// A project path under a temporary folder.
inline std::string PathIn(const TempDir& dir, const std::string& name) {
    return platform::FromNativePath(dir.path() / platform::NativePath(name));
}

/// Copies the probe to `path` (a program of another name, or in another folder); returns the path.
inline std::string CopyProbe(const std::string& path) {
    std::filesystem::copy_file(platform::NativePath(ProbePath()), platform::NativePath(path),
                               std::filesystem::copy_options::overwrite_existing);
    return path;
}

/// Wine answers some calls with fixed values (every user an administrator, no access control).
inline bool RunningUnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

/// Polls until the condition holds or the time-out passes; the condition's last answer.
template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline std::optional<std::string> ReadText(const std::string& path) {
    if (!platform::FileExists(path))
        return std::nullopt;
    const auto bytes = ReadAll(platform::NativePath(path));
    return std::string(bytes.begin(), bytes.end());
}

inline void WriteText(const std::string& path, const std::string& content) {
    WriteAll(platform::NativePath(path), std::vector<char>(content.begin(), content.end()));
}

/// Sets an environment variable for the test's lifetime (children started meanwhile inherit it).
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        Set(value.c_str());
    }
    ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void Set(const char* value) {
#ifdef _WIN32
        ::_putenv_s(name_.c_str(), value ? value : "");
#else
        if (value)
            ::setenv(name_.c_str(), value, 1);
        else
            ::unsetenv(name_.c_str());
#endif
    }
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace keplo::test
