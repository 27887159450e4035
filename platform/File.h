#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace keplo::platform {

enum class FileMode {
    OpenRead,        ///< existing file, read only
    OpenReadWrite,   ///< existing file, read and write, not truncated
    OpenOrCreate,    ///< read and write, created when missing, never truncated
    CreateTruncate,  ///< read and write, created or truncated to 0
};

/// What other handles may do with the file while it is open (Windows sharing; advisory elsewhere).
enum class FileShare { Exclusive, DenyWrite, DenyNone };

enum class SeekOrigin { Begin, Current, End };

/// An open file owned by this object; closed by the destructor. Every failure throws keplo::Error
/// naming the path and the system's message, except Write, which reports a short write by its count.
class File {
  public:
    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    static File Open(std::string_view path, FileMode mode, FileShare share = FileShare::DenyNone);

    bool IsOpen() const;
    const std::string& Path() const { return path_; }

    /// Reads up to n bytes at the position and advances it; 0 at the end of the file.
    std::size_t Read(void* buf, std::size_t n);
    /// Reads exactly n bytes or throws (a short file is an error).
    void ReadExact(void* buf, std::size_t n);
    /// Reads up to n bytes at an absolute offset without moving the position; safe from several threads.
    std::size_t ReadAt(uint64_t offset, void* buf, std::size_t n) const;
    /// Writes at the position and advances it; returns the bytes stored (fewer than n: the disk is full).
    std::size_t Write(const void* buf, std::size_t n);
    /// Writes all n bytes or throws.
    void WriteAll(const void* buf, std::size_t n);

    int64_t Seek(int64_t offset, SeekOrigin origin = SeekOrigin::Begin);
    int64_t Position() const;
    int64_t Size() const;
    void SetSize(int64_t size);
    /// Forces written data to the device.
    void Flush();
    void Close();

    /// The host's descriptor or handle, for platform code that needs a system call the class does not wrap.
    intptr_t NativeHandle() const;

  private:
#ifdef _WIN32
    void* handle_ = nullptr;
    // Every transfer names its offset, so reads at an offset never disturb this position.
    int64_t position_ = 0;
#else
    int fd_ = -1;
#endif
    std::string path_;
};

}  // namespace keplo::platform
