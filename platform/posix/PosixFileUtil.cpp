/*
 * Implements the owned descriptor and the whole-file read, write and replace helpers. Each read or
 * write loop retries a call that a signal interrupted.
 */
#include "platform/posix/PosixFileUtil.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/FileSystem.h"

namespace keplo::platform::posix {

Fd::Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

// The self-check keeps self-assignment from closing the descriptor it is meant to keep.
Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<std::string> ReadWholeFile(int fd) {
    std::string out;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        // A read of zero bytes is end of file, so an empty file yields an empty string, not
        // nothing.
        if (n == 0)
            return out;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    return ReadWholeFile(fd.get());
}

bool WriteWhole(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes while bytes remain counts as failure, which keeps the loop from
        // spinning forever.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& content, unsigned mode) {
    const std::string tmp = TempNameBeside(path);
    bool ok = false;
    {
        // O_EXCL refuses an existing file, so a colliding or leftover temporary name fails instead
        // of being overwritten.
        Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (!fd)
            return false;
        // fsync before the rename gets the new bytes to disk before they take over the name, so a
        // crash cannot leave an empty file under `path`.
        ok = WriteWhole(fd.get(), content) && ::fsync(fd.get()) == 0;
    }
    // After any failure once the temporary exists, it is unlinked so nothing is left beside
    // `path`.
    if (ok && ::rename(tmp.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(tmp.c_str());
    return false;
}

}  // namespace keplo::platform::posix
