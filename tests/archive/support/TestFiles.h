#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "tests/support/HostShell.h"

/// Files and folders for archive tests: a scratch folder removed at the end, whole-file reads and writes,
/// and the external archivers that write the fixtures.
/// The fixture archivers (7zz, bsdtar, zip) are host programs of Linux; a Windows build reaches them only
/// under Wine (RunHostShell), and elsewhere the tests that need them are skipped. Use at the top of a test body.
#define KEPLO_REQUIRE_ARCHIVERS()            \
    if (keplo::test::HostShellAvailable()) { \
    } else                                   \
        GTEST_SKIP() << "the fixture archivers are host programs, reachable only on Linux or under Wine"

namespace keplo::archive::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    /// Path of a name inside the folder, as a string.
    /// UTF-8 in and out, also where the host's narrow paths are not UTF-8 (Windows).
    std::string operator/(const std::string& name) const {
        return platform::FromNativePath(path_ / platform::NativePath(name));
    }

  private:
    std::filesystem::path path_;
};

void WriteFile(const std::string& path, const std::vector<uint8_t>& data);
void WriteFile(const std::string& path, const std::string& text);
std::vector<uint8_t> ReadFile(const std::string& path);
std::string ReadText(const std::string& path);

/// Runs a shell command in `dir`, output discarded; returns its exit status.
int RunIn(const std::string& dir, const std::string& command);
/// Single-quotes an argument for the shell.
std::string Quote(const std::string& s);

/// Sets a file's modification time (seconds since the epoch).
void SetMTime(const std::string& path, int64_t seconds);
int64_t MTime(const std::string& path);

}  // namespace keplo::archive::test
