/*
 * Starts the engine as a background process in its own session and tells when it is ready.
 * AlreadyRunning sends a request naming the instance to the engine's UDP port on loopback and
 * waits for an answer. Start makes the state folder, spawns the engine with its output going to
 * the log file, waits for the ready lines there and writes the process id only after they appear.
 */
#include "EngineLauncher.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/FileSystem.h"

extern char** environ;

namespace keplo::demosetup {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

bool EngineLauncher::AlreadyRunning() const {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // If no socket can be made, the engine is taken as not running.
    if (fd < 0)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(plan_.ssrpPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The NUL is appended as its own string because a literal containing it would be cut there.
    const std::string request = "\x04" + plan_.instance + std::string(1, '\0');
    bool answered = false;
    if (::sendto(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) > 0) {
        pollfd p{fd, POLLIN, 0};
        char buf[1100];
        // The wait lasts half a second, and only a reply longer than three bytes whose first byte
        // is 0x05 counts as running.
        answered = ::poll(&p, 1, 500) == 1 && ::recv(fd, buf, sizeof buf, 0) > 3 && buf[0] == 0x05;
    }
    ::close(fd);
    return answered;
}

std::string EngineLauncher::Start(std::chrono::milliseconds timeout) {
    if (!platform::ForceDirectories(plan_.stateFolder))
        return "cannot create " + plan_.stateFolder;
    const pid_t pid = Spawn();
    // Spawn leaves posix_spawn's error code in errno for this message.
    if (pid < 0)
        return std::string("cannot start ") + plan_.engineProgram + ": " + std::strerror(errno);
    const std::string failure = WaitReady(pid, timeout);
    if (!failure.empty())
        return failure;
    // Reached only after readiness, so a failed start writes no pid.
    std::ofstream(PidPath()) << pid << "\n";
    return {};
}

pid_t EngineLauncher::Spawn() const {
    std::vector<std::string> args = {
        plan_.engineProgram,           "--instance", plan_.instance, "--state", plan_.stateFolder, "--ssrp-port",
        std::to_string(plan_.ssrpPort)};
    if (!plan_.saPassword.empty())
        args.insert(args.end(), {"--sa-password", plan_.saPassword});
    for (uint32_t uid : plan_.adminUids)
        args.insert(args.end(), {"--admin-uid", std::to_string(uid)});
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The log is truncated at each start, so WaitReady cannot see ready lines left by an earlier
    // run; stderr goes to the same file.
    posix_spawn_file_actions_addopen(&actions, 1, LogPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // Descriptors from 3 up are closed in the child, so none of this program's files or sockets
    // pass to the engine.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // A session of its own: the service outlives this program and its terminal.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // The child gets an empty signal mask and default handling for these signals, whatever this
    // program blocks or ignores.
    for (int s : {SIGHUP, SIGINT, SIGTERM, SIGPIPE})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, plan_.engineProgram.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return pid;
}

// Polls the log for the engine's ready lines; fails when it exits first or the time runs out.
std::string EngineLauncher::WaitReady(pid_t pid, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::string log = ReadFile(LogPath());
        if (log.find("listening on 127.0.0.1:") != std::string::npos && log.find("ssrp on ") != std::string::npos) {
            return {};
        }
        int status = 0;
        // Ready lines are checked before this, so an engine that logged both and then quit still
        // counts as started; waitpid here also reaps an engine that ended.
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return "the engine ended at start: " + log;
        // On timeout the engine gets SIGTERM but is not waited for.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGTERM);
            return "the engine did not become ready: " + log;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace keplo::demosetup
