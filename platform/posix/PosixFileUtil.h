#pragma once

#include <optional>
#include <string>

/// Small whole-file helpers of the POSIX implementation; every descriptor is closed on every path.
namespace keplo::platform::posix {

/// An owned file descriptor.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept;
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_;
};

/// The whole content of the file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(int fd);
std::optional<std::string> ReadWholeFile(const std::string& path);

/// Writes all bytes; false on any failure.
[[nodiscard]] bool WriteWhole(int fd, const std::string& content);

/// Writes `content` to a temporary file beside `path`, flushes it and renames it over `path`, so that a
/// reader sees either the old or the new file, never a part.
[[nodiscard]] bool ReplaceFileAtomically(const std::string& path, const std::string& content, unsigned mode);

}  // namespace keplo::platform::posix
