/*
 * Starts child programs with posix_spawnp, optionally sending stdout and stderr to files, and
 * reaps them with wait4 to collect the exit code, terminating signal and peak resident size. pid_
 * of 0 marks no child. Every wait path sets it to 0 once the child is reaped or can no longer be
 * waited for. Moving, move-assigning and destroying an object that still holds a running child
 * kill and reap that child first, so no child is left unreaped by its owner.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/ChildProcess.h"
#include "platform/Error.h"

// Passed to posix_spawnp so the child inherits this process's environment.
extern char** environ;

namespace keplo::platform {
namespace {

ChildProcess::Exit Decode(int status, const rusage& usage) {
    ChildProcess::Exit e;
    // Exited and signalled are exclusive, so only one of code and signal is filled in.
    if (WIFEXITED(status))
        e.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        e.signal = WTERMSIG(status);
    e.maxRssKb = usage.ru_maxrss;
    return e;
}

// Closes the file actions object whatever happens while the child is being set up.
class FileActions {
  public:
    FileActions() { ::posix_spawn_file_actions_init(&fa_); }
    ~FileActions() { ::posix_spawn_file_actions_destroy(&fa_); }
    // An empty path leaves the descriptor inherited from this process. A given file is created
    // with mode 0644 or truncated.
    void Redirect(int fd, const std::string& path) {
        if (!path.empty())
            ::posix_spawn_file_actions_addopen(&fa_, fd, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_t* Get() { return &fa_; }

  private:
    posix_spawn_file_actions_t fa_{};
};

}  // namespace

// The moved-from object keeps pid 0, so its destructor neither kills nor waits.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(std::exchange(other.pid_, 0)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The child currently held is killed and reaped before the other object's pid is taken
        // over.
        if (Running()) {
            Kill();
            (void)Wait();
        }
        pid_ = std::exchange(other.pid_, 0);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    if (Running()) {
        Kill();
        (void)Wait();
    }
}

ChildProcess ChildProcess::Start(const std::vector<std::string>& argv, const std::string& stdoutPath,
                                 const std::string& stderrPath) {
    if (argv.empty())
        throw Error("Cannot start a process without a program");
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    FileActions fa;
    fa.Redirect(STDOUT_FILENO, stdoutPath);
    fa.Redirect(STDERR_FILENO, stderrPath);
    pid_t pid = 0;
    // The program is searched on PATH when its name has no slash. posix_spawnp returns the error
    // number instead of setting errno, hence strerror(r).
    const int r = ::posix_spawnp(&pid, args[0], fa.Get(), nullptr, args.data(), environ);
    if (r != 0)
        throw Error("Cannot start process", argv[0], std::strerror(r));
    ChildProcess c;
    c.pid_ = pid;
    return c;
}

void ChildProcess::Terminate() {
    if (Running())
        ::kill(static_cast<pid_t>(pid_), SIGTERM);
}

void ChildProcess::Kill() {
    if (Running())
        ::kill(static_cast<pid_t>(pid_), SIGKILL);
}

ChildProcess::Exit ChildProcess::Wait() {
    if (!Running())
        return {};
    int status = 0;
    rusage usage{};
    // Retries on EINTR. Any other error forgets the pid and returns a default Exit.
    while (::wait4(static_cast<pid_t>(pid_), &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            pid_ = 0;
            return {};
        }
    }
    pid_ = 0;
    return Decode(status, usage);
}

bool ChildProcess::WaitFor(int timeoutMs, Exit& out) {
    // A zero or negative timeout still polls once before giving up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (!Running())
            return true;
        int status = 0;
        rusage usage{};
        const pid_t r = ::wait4(static_cast<pid_t>(pid_), &status, WNOHANG, &usage);
        // wait4 with WNOHANG returns 0 while the child is still running.
        if (r == static_cast<pid_t>(pid_)) {
            pid_ = 0;
            out = Decode(status, usage);
            return true;
        }
        // The pid is dropped and true is returned, but out is left untouched.
        if (r < 0 && errno != EINTR) {
            pid_ = 0;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace keplo::platform
