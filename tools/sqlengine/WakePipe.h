#pragma once

namespace keplo::sqlengine {

/// A pipe whose read end a poll() loop watches next to its socket, so that another thread can wake
/// the loop to stop it (POSIX; see Socket.h).
class WakePipe {
  public:
    WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;
    ~WakePipe();

    int ReadFd() const { return fds_[0]; }
    void Wake() const;

    /// Waits until `fd` is readable or the pipe was woken; true when `fd` is readable and no wake came.
    [[nodiscard]] bool WaitReadable(int fd) const;

  private:
    int fds_[2] = {-1, -1};
};

}  // namespace keplo::sqlengine
