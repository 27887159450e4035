/*
 * Starts programs with posix_spawn, reaps them on detached watcher threads, and searches /proc for
 * live processes by name, executable folder or id. The /proc searches share IsZombie, which skips
 * ended processes, and ExecutablePath, which reads each process's executable link. SpawnSetup
 * gives every child stdin from /dev/null, an empty signal mask and default handling of common
 * signals.
 */
#include "platform/posix/PosixProcesses.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/MessagePump.h"
#include "platform/Text.h"
#include "platform/posix/PosixFileUtil.h"

// environ passes this process's whole environment to each child.
extern char** environ;

namespace keplo::platform::posix {
namespace {

class SpawnSetup {
  public:
    // Descriptor 0 of the child is reopened on /dev/null, so a child never reads this process's
    // input.
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        ::posix_spawnattr_init(&attr_);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        // These signals get default handling in the child even when this process ignores them; an
        // ignored signal would otherwise carry over into the new program.
        for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            sigaddset(&defaults, sig);
        ::posix_spawnattr_setsigmask(&attr_, &none);
        ::posix_spawnattr_setsigdefault(&attr_, &defaults);
        ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup() {
        ::posix_spawnattr_destroy(&attr_);
        ::posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attr() const { return &attr_; }

  private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attr_;
};

bool IsZombie(const std::string& procDir) {
    const auto stat = ReadWholeFile(procDir + "/stat");
    if (!stat)
        return true;  // gone meanwhile
    // The command name in parentheses may itself hold ')' or spaces, so the state letter is taken
    // after the last ')'. In "42 (a) b) S 1", close + 2 points at 'S'.
    const std::size_t close = stat->rfind(')');
    // A malformed line counts as a live process.
    if (close == std::string::npos || close + 2 >= stat->size())
        return false;
    const char state = (*stat)[close + 2];
    // 'Z' marks a zombie and 'X' a dead process.
    return state == 'Z' || state == 'X';
}

std::string ExecutablePath(const std::string& procDir) {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink((procDir + "/exe").c_str(), buf, sizeof buf);
    // readlink does not terminate the buffer, so only the n bytes it returns are used. A failure
    // gives an empty path.
    if (n <= 0)
        return {};
    std::string exe(buf, static_cast<std::size_t>(n));
    constexpr std::string_view kDeleted = " (deleted)";
    // A process whose executable was deleted shows the suffix " (deleted)". It is stripped so the
    // path compares with the original location.
    if (exe.ends_with(kDeleted))
        exe.resize(exe.size() - kDeleted.size());
    return exe;
}

bool ProcessHasName(const std::string& procDir, std::string_view name) {
    if (auto comm = ReadWholeFile(procDir + "/comm")) {
        if (!comm->empty() && comm->back() == '\n')
            comm->pop_back();
        // comm holds at most 15 characters of the name, so a longer name is matched by the
        // executable checks that follow.
        if (text::AsciiIEquals(*comm, name))
            return true;
    }
    const std::string exe = ExecutablePath(procDir);
    if (exe.empty())
        return false;
    const std::size_t slash = exe.rfind('/');
    // Without a slash, npos + 1 wraps to 0 and the whole path is compared.
    return text::AsciiIEquals(exe.substr(slash + 1), name) || text::AsciiIEquals(exe, name);
}

// Calls fn with "/proc/N" of every process that has not ended.
template <class Fn>
void ForEachLiveProcess(Fn fn) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("/proc"), &::closedir);
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir.get())) {
        const std::string_view id = e->d_name;
        // Only all-digit entries are process folders; /proc also holds entries such as "self".
        if (id.empty() || id.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const std::string procDir = "/proc/" + std::string(id);
        if (!IsZombie(procDir))
            fn(procDir);
    }
}

}  // namespace

pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args) {
    if (program.empty())
        return -1;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    SpawnSetup setup;
    pid_t pid = -1;
    const bool search = program.find('/') == std::string::npos;
    // A name without a slash is searched on PATH by posix_spawnp. A path with a slash, even a
    // relative one, is used as given.
    const int rc = search ? ::posix_spawnp(&pid, program.c_str(), setup.actions(), setup.attr(), argv.data(), environ)
                          : ::posix_spawn(&pid, program.c_str(), setup.actions(), setup.attr(), argv.data(), environ);
    // posix_spawn reports failure through its return value, not errno.
    return rc == 0 ? pid : -1;
}

std::shared_ptr<const ChildExit> WatchChild(pid_t pid, bool wakeUi) {
    auto state = std::make_shared<ChildExit>();
    // The thread holds its own shared_ptr, so the state stays valid even after the caller drops
    // the returned pointer.
    std::thread([pid, wakeUi, state] {
        int status = 0;
        // Only EINTR retries. Any other waitpid failure still marks the child as ended, so a
        // waiter is not left hanging.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        state->ended.store(true, std::memory_order_release);
        if (wakeUi)
            Ui().Wake();
    }).detach();
    return state;
}

bool AnyProcessNamed(std::string_view name) {
    bool found = false;
    // Once a match is found, the || skips further name checks, though the walk goes on to the end.
    ForEachLiveProcess([&](const std::string& procDir) { found = found || ProcessHasName(procDir, name); });
    return found;
}

std::vector<std::string> ProgramsRunningFrom(const std::filesystem::path& folder) {
    std::error_code ec;
    // weakly_canonical resolves links in the part that exists; if it fails, the path is only
    // normalised lexically.
    std::filesystem::path base = std::filesystem::weakly_canonical(folder, ec);
    if (ec)
        base = folder.lexically_normal();
    std::string prefix = base.string();
    // Trailing slashes are trimmed and exactly one is added, so "/opt/app/" and "/opt/app" both
    // give "/opt/app/", and "/opt/application" does not match.
    while (prefix.size() > 1 && prefix.back() == '/')
        prefix.pop_back();
    prefix += '/';
    const std::string self = "/proc/" + std::to_string(::getpid());
    std::vector<std::string> found;
    ForEachLiveProcess([&](const std::string& procDir) {
        // This process is skipped, so the caller never finds itself.
        if (procDir == self)
            return;
        std::string exe = ExecutablePath(procDir);
        if (exe.starts_with(prefix))
            found.push_back(std::move(exe));
    });
    return found;
}

bool ProcessIdRunning(pid_t pid) {
    // Ids of zero or below are refused. A missing /proc entry counts as a zombie, so a process
    // that is gone reads as not running.
    return pid > 0 && !IsZombie("/proc/" + std::to_string(pid));
}

}  // namespace keplo::platform::posix
