/*
 * Implements File on a POSIX file descriptor, where fd_ of -1 means closed and path_ names the
 * file in error messages. Open maps FileMode to open flags and refuses directories. The read and
 * write loops retry EINTR and short transfers until n bytes are done or the end is reached.
 * Failures throw Error with the strerror text, except that Write reports a full disk as a short
 * count.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Error.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace keplo::platform {
namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, int err) {
    throw Error(what, path, std::strerror(err));
}

}  // namespace

// The source is left with -1, so its destructor closes nothing.
File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

File::~File() {
    if (fd_ >= 0)
        ::close(fd_);
}

File File::Open(std::string_view path, FileMode mode, FileShare /*share: advisory only on POSIX*/) {
    // O_CLOEXEC keeps the descriptor out of processes spawned later. New files get 0666, reduced
    // by the process umask.
    int flags = O_CLOEXEC;
    switch (mode) {
        case FileMode::OpenRead:
            flags |= O_RDONLY;
            break;
        case FileMode::OpenReadWrite:
            flags |= O_RDWR;
            break;
        case FileMode::OpenOrCreate:
            flags |= O_RDWR | O_CREAT;
            break;
        case FileMode::CreateTruncate:
            flags |= O_RDWR | O_CREAT | O_TRUNC;
            break;
    }
    const auto native = NativePath(path);
    const int fd = ::open(native.c_str(), flags, 0666);
    if (fd < 0)
        Fail("Cannot open file", std::string(path), errno);
    struct stat st {};
    // Opening a directory read-only succeeds, so fstat catches it and it is reported as EISDIR.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        Fail("Cannot open file", std::string(path), EISDIR);
    }
    File f;
    f.fd_ = fd;
    f.path_ = std::string(path);
    return f;
}

bool File::IsOpen() const {
    return fd_ >= 0;
}

intptr_t File::NativeHandle() const {
    return fd_;
}

// Returns fewer than n bytes only at end of file; 0 means the position was already at the end.
std::size_t File::Read(void* buf, std::size_t n) {
    auto* p = static_cast<char*>(buf);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::read(fd_, p + done, n - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot read file", path_, errno);
        }
        if (r == 0)
            break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

// Throws when the end of file comes before n bytes.
void File::ReadExact(void* buf, std::size_t n) {
    if (Read(buf, n) != n)
        throw Error("Read past the end of file", path_, "");
}

// pread leaves the file position unchanged, which lets this be const.
std::size_t File::ReadAt(uint64_t offset, void* buf, std::size_t n) const {
    auto* p = static_cast<char*>(buf);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot read file", path_, errno);
        }
        if (r == 0)
            break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

std::size_t File::Write(const void* buf, std::size_t n) {
    const auto* p = static_cast<const char*>(buf);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::write(fd_, p + done, n - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            // Disk full, quota or size limit ends the loop with a short count instead of throwing.
            // WriteAll turns that short count into an ENOSPC error.
            if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)
                break;
            Fail("Cannot write file", path_, errno);
        }
        if (r == 0)
            break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

void File::WriteAll(const void* buf, std::size_t n) {
    if (Write(buf, n) != n)
        Fail("Cannot write file", path_, ENOSPC);
}

int64_t File::Seek(int64_t offset, SeekOrigin origin) {
    // Begin, Current and End map to SEEK_SET, SEEK_CUR and SEEK_END; the result is the new offset
    // from the start.
    const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    const off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (r < 0)
        Fail("Cannot seek in file", path_, errno);
    return r;
}

int64_t File::Position() const {
    const off_t r = ::lseek(fd_, 0, SEEK_CUR);
    if (r < 0)
        Fail("Cannot seek in file", path_, errno);
    return r;
}

int64_t File::Size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        Fail("Cannot query file", path_, errno);
    return st.st_size;
}

// ftruncate cuts the file or extends it with zero bytes.
void File::SetSize(int64_t size) {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        Fail("Cannot resize file", path_, errno);
}

// fsync pushes the data to storage, not just out of a user buffer.
void File::Flush() {
    if (::fsync(fd_) != 0)
        Fail("Cannot flush file", path_, errno);
}

void File::Close() {
    if (fd_ >= 0) {
        // fd_ is reset before close, so a failed close is not retried and the destructor cannot
        // close the descriptor again. EINTR is treated as closed.
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && errno != EINTR)
            Fail("Cannot close file", path_, errno);
    }
}

}  // namespace keplo::platform
