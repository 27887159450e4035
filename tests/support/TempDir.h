/*
 * Gives a test its own folder under the system's temporary folder, named from two random_device
 * draws and removed with its contents when the TempDir leaves scope. Free helpers read, write and
 * generate byte buffers for fixture files.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace keplo::test {

/// A fresh folder under the system's temporary folder, removed with everything in it at scope end.
class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("keplo-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload keeps the destructor from throwing when the folder is already
        // gone or cannot be removed.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Copying is disabled so two objects never remove the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline std::vector<char> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::filesystem::path& p, const std::vector<char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same seed always gives the same bytes, so a failing fixture can be rebuilt; each byte is the
// low byte of one mt19937 draw.
inline std::vector<char> RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<char> v(n);
    for (auto& c : v)
        c = static_cast<char>(gen());
    return v;
}

}  // namespace keplo::test
