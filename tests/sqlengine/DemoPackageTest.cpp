/*
 * Unpacks the demo engine package and runs its setup program with the installer's arguments and
 * configuration file. It then checks that the started engine runs from the instance's state
 * folder, answers an instance look-up on a private UDP port and accepts the sa login. RunProgram
 * spawns with the extra variables ahead of the inherited environment. FreeUdpPort picks the
 * look-up port, ResolveInstance reads the advertised TCP port, and StopEngine ends the engine
 * through its recorded pid.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "OdbcClient.h"
#include "TestSupport.h"

extern char** environ;

namespace keplo::sqlengine::test {
namespace {

// Runs a program with extra environment variables and returns its exit status.
int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] must be a full path. A spawn failure returns
    // -1, the same as a child that did not exit normally.
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Binding to port 0 makes the kernel choose a free loopback port, which is read back before the
// socket closes. The port is only likely to stay free until the engine binds it.
uint16_t FreeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// The TCP port an instance look-up on 127.0.0.1:ssrpPort reports, or 0.
int ResolveInstance(uint16_t ssrpPort, const std::string& instance) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(ssrpPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // std::string(1, '\0') is needed for the terminator, because appending a literal "\0" would
    // add nothing.
    const std::string req = "\x04" + instance + std::string(1, '\0');
    ::sendto(fd, req.data(), req.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    pollfd p{fd, POLLIN, 0};
    char buf[1100] = {};
    // Waits at most one second; on silence n is 0, and on a receive error it is -1.
    const ssize_t n = ::poll(&p, 1, 1000) == 1 ? ::recv(fd, buf, sizeof buf - 1, 0) : 0;
    ::close(fd);
    // Skips the three header bytes, 0x05 and the two-byte size. A short or missing answer leaves
    // the text empty, so the result is 0.
    const std::string text(buf + (n > 3 ? 3 : 0), n > 3 ? static_cast<std::size_t>(n - 3) : 0);
    const auto tcp = text.find(";tcp;");
    // std::stoi reads the digits after ";tcp;" and stops at the following ';'.
    return tcp == std::string::npos ? 0 : std::stoi(text.substr(tcp + 5));
}

// Ends the background engine the setup program started, by the pid it recorded.
void StopEngine(const std::string& pidFile) {
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    ASSERT_GT(pid, 1);
    ::kill(pid, SIGTERM);
    // Waits up to 250 × 20 ms = 5 s; signal 0 only tests whether the pid still exists, which a
    // zombie still does.
    for (int i = 0; i < 250 && ::kill(pid, 0) == 0; ++i) {
        // In /proc/<pid>/stat the third field is the state letter, following the pid and the
        // command name.
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string id, comm, state;
        stat >> id >> comm >> state;
        if (state == "Z")
            break;  // ended; waiting for whoever adopted it to reap it
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(DemoEnginePackage, SetupStartsAnInstanceThatTheInstallerCanReach) {
    TempFolder folder;
    // KEPLO_DEMO_ENGINE_ZIP is a string literal joined into the command by the preprocessor.
    ASSERT_EQ(std::system(("unzip -q " KEPLO_DEMO_ENGINE_ZIP " -d " + folder.Path() + "/SQL").c_str()), 0);
    folder.MakeFile("tmp/rtmp.ini",
                    ";SQL Server 2012 Configuration File\r\n[OPTIONS]\r\n\r\n; the instance\r\n\r\n"
                    "INSTANCENAME=\"KEPLO2012\"\r\n\r\nSECURITYMODE=\"SQL\"");
    const uint16_t ssrp = FreeUdpPort();
    const std::vector<std::string> env = {"KEPLO_SQLENGINE_STATE_ROOT=" + folder.Path() + "/state",
                                          "KEPLO_SQLENGINE_SSRP_PORT=" + std::to_string(ssrp)};
    // The arguments as the installer's text splits them; its configuration path has a backslash.
    const std::vector<std::string> args = {folder.Path() + "/SQL/setup.exe", "/Q", "/SAPWD=PkLmZ4747$%&",
                                           "/ConfigurationFile=" + folder.Path() + "/tmp/\\rtmp.ini"};
    ASSERT_EQ(RunProgram(args, env), 0);
    const std::string pidFile = folder.Path() + "/state/KEPLO2012/engine.pid";
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    // The engine runs from the instance folder: the installer deletes the package folder afterwards.
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe").string(),
              folder.Path() + "/state/KEPLO2012/keplo-sqlengine");
    // The engine must keep running after the package folder is gone.
    std::filesystem::remove_all(folder.Path() + "/SQL");

    // The name is asked in a different letter case than the configuration's "KEPLO2012".
    const int port = ResolveInstance(ssrp, "Keplo2012");
    EXPECT_NE(port, 0);
    OdbcClient sa;
    EXPECT_TRUE(sa.Connect(ConnectionString(port, "sa", "PkLmZ4747$%&")).ok);
    // A freshly set up instance lists exactly four databases.
    EXPECT_EQ(sa.Exec("SELECT name FROM sys.databases").rows.size(), 4u);
    // The package is unpacked again because it was removed above; the second setup must then
    // succeed against the instance already running.
    ASSERT_EQ(std::system(("unzip -q " KEPLO_DEMO_ENGINE_ZIP " -d " + folder.Path() + "/SQL").c_str()), 0);
    EXPECT_EQ(RunProgram(args, env), 0) << "a second run finds the instance running";
    // The engine was started in the background and would otherwise outlive the test.
    StopEngine(pidFile);
}

}  // namespace
}  // namespace keplo::sqlengine::test
