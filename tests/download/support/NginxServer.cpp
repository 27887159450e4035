/*
 * Runs a real nginx for tests from a configuration written under a fresh temporary prefix, so its
 * pid file, logs and temp folders all stay inside that folder. The constructor picks a free
 * loopback port, writes the configuration, starts nginx and polls until the port accepts or the
 * process exits, retrying with a new port up to five times. The destructor stops the process and
 * deletes the prefix, and AccessLog reads what nginx has logged there.
 */
#include "NginxServer.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "TempDir.h"
#include "platform/Socket.h"

namespace keplo::test {
namespace {

const char* const kNginx = "/usr/sbin/nginx";

// daemon off and master_process off keep nginx as the one child process that was started, so
// terminating that child stops the server; the option strings are pasted in verbatim.
std::string Config(const std::filesystem::path& prefix, uint16_t port, const NginxServer::Options& o) {
    const std::string p = prefix.string();
    std::ostringstream c;
    c << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
      << "pid " << p << "/nginx.pid;\nerror_log " << p << "/error.log;\n"
      << "events { worker_connections 256; }\n"
      << "http {\n  access_log " << p << "/access.log;\n"
      << "  client_body_temp_path " << p << "/t1;\n  proxy_temp_path " << p << "/t2;\n"
      << "  fastcgi_temp_path " << p << "/t3;\n  uwsgi_temp_path " << p << "/t4;\n  scgi_temp_path " << p << "/t5;\n"
      << "  default_type application/octet-stream;\n  sendfile on;\n  " << o.httpDirectives << "\n"
      << "  server {\n    listen 127.0.0.1:" << port << ";\n    root " << o.root.string() << ";\n"
      << "    " << o.serverDirectives << "\n  }\n}\n";
    return c.str();
}

bool Accepts(uint16_t port) {
    try {
        // The connected socket is dropped at once; only whether the connect succeeds matters.
        platform::TcpSocket::Connect({platform::LoopbackIpv4(), port}, 200);
        return true;
    } catch (const platform::SocketError&) {
        return false;
    }
}

}  // namespace

bool NginxServer::Available() {
    return std::filesystem::exists(kNginx);
}

NginxServer::NginxServer(const Options& options) : prefix_(MakeTempDir("keplo-nginx")) {
    // A port found free can be taken by someone else before nginx binds it: try a few.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (TryStart(options))
            return;
    }
    // Because the constructor throws, no destructor runs, so the prefix and its error log stay
    // behind to be read.
    throw std::runtime_error("nginx did not start; see " + (prefix_ / "error.log").string());
}

bool NginxServer::TryStart(const Options& options) {
    port_ = platform::FindFreeLoopbackPort();
    const auto conf = prefix_ / "nginx.conf";
    std::ofstream(conf) << Config(prefix_, port_, options);
    process_ = platform::ChildProcess::Start(
        {kNginx, "-p", prefix_.string(), "-e", (prefix_ / "error.log").string(), "-c", conf.string()});
    for (int i = 0; i < 200; ++i) {
        platform::ChildProcess::Exit exit;
        // nginx exiting, for example because the port was taken in the meantime, ends this attempt
        // so the constructor can try another port.
        if (process_.WaitFor(10, exit))
            return false;
        if (Accepts(port_))
            return true;
    }
    return false;
}

NginxServer::~NginxServer() {
    process_.Terminate();
    platform::ChildProcess::Exit exit;
    if (!process_.WaitFor(5000, exit))
        process_.Kill();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(prefix_, ec);
}

std::string NginxServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string NginxServer::AccessLog() const {
    std::ifstream in(prefix_ / "access.log");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace keplo::test
