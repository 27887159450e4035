/*
 * Filesystem helpers for tests: uniquely named temporary folders, an owner that deletes its
 * folder, reproducible byte content, and whole-file reads and writes in binary mode.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace keplo::test {

/// A fresh folder under the system's temporary folder.
inline std::filesystem::path MakeTempDir(const std::string& stem) {
    std::random_device rd;
    for (;;) {
        auto p = std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(rd()));
        // create_directory returns false when the name already exists, so another random number is
        // drawn; any other failure throws.
        if (std::filesystem::create_directory(p))
            return p;
    }
}

/// A temporary folder removed with everything in it when the object goes.
class TempDir {
  public:
    explicit TempDir(const std::string& stem = "keplo-test") : path_(MakeTempDir(stem)) {}
    ~TempDir() {
        std::error_code ec;
        // Errors go into ec rather than being thrown, because this runs in a destructor.
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

/// Deterministic pseudo-random content of n bytes.
inline std::string RandomBytes(std::size_t n, uint32_t seed) {
    // A given seed and length always produce the same bytes, so a test can rebuild the expected
    // content.
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(gen() & 0xff);
    return s;
}

inline std::string ReadWholeFile(const std::string& path) {
    // Binary mode keeps the bytes unchanged; a file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteWholeFile(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

}  // namespace keplo::test
