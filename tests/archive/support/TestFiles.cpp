/*
 * Helpers for archive tests: a uniquely named scratch folder that is deleted with its contents on
 * destruction, whole-file binary reads and writes through UTF-8 paths, running shell commands
 * inside a folder, and reading and setting modification times to the second. Every path goes
 * through NativePath before it reaches the file system.
 */
#include "TestFiles.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/FileSystem.h"
#include "tests/support/HostShell.h"

namespace keplo::archive::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // The random value keeps separate processes apart. The static counter keeps two TempDirs in
    // one process apart even if the random device repeats a value.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    path_ =
        fs::temp_directory_path() / ("keplo-archive-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Read-only files and folders must not keep the tree alive.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

// Paths are UTF-8; NativePath hands them to the host as such (wide on Windows, not the ANSI code page).
void WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
    const fs::path native = platform::NativePath(path);
    // Creates any missing parent folders first, so callers can write deep paths into an empty
    // scratch folder.
    fs::create_directories(native.parent_path());
    std::ofstream f(native, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // One check after the write catches both a failure to open and a failure to write.
    if (!f)
        throw std::runtime_error("cannot write " + path);
}

void WriteFile(const std::string& path, const std::string& text) {
    WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(platform::NativePath(path), std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot read " + path);
    // Reads to end of file; an empty file yields an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::string ReadText(const std::string& path) {
    const auto b = ReadFile(path);
    return std::string(b.begin(), b.end());
}

// Closes the quote, inserts an escaped quote and reopens it. For example, it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

int RunIn(const std::string& dir, const std::string& command) {
#ifdef _WIN32
    // On Windows the function returns here, so the POSIX path below is never reached there.
    return keplo::test::RunHostShell(dir, command);  // the writers are the host's programs (under Wine)
#endif
    // Only dir is quoted; command is passed to the shell as written, and its output and errors are
    // discarded.
    const std::string line = "cd " + Quote(dir) + " && " + command + " >/dev/null 2>&1";
    const int status = std::system(line.c_str());
    // std::system returns a wait status on POSIX; shifting right by 8 and masking with 0xFF
    // extracts the exit code. A status of -1 means the shell could not be started.
    return status == -1 ? -1 : (status >> 8) & 0xFF;
}

void SetMTime(const std::string& path, int64_t seconds) {
    const std::chrono::sys_seconds t{std::chrono::seconds(seconds)};
    fs::last_write_time(platform::NativePath(path), std::chrono::file_clock::from_sys(t));
}

int64_t MTime(const std::string& path) {
    const auto ft = fs::last_write_time(platform::NativePath(path));
    const auto sys = std::chrono::file_clock::to_sys(ft);
    // duration_cast truncates, so any fraction of a second is dropped.
    return std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
}

}  // namespace keplo::archive::test
