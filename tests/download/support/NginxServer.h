#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/ChildProcess.h"

namespace keplo::test {

/// nginx serving a folder on 127.0.0.1 from a generated configuration under a temporary prefix.
/// Runs as a single foreground process started by this object and stopped by its PID.
class NginxServer {
  public:
    struct Options {
        std::filesystem::path root;  ///< the served folder
        /// Extra directives for the http block (log formats).
        std::string httpDirectives;
        /// Extra directives for the server block ("keepalive_timeout 0;" for Connection: close).
        std::string serverDirectives;
    };

    explicit NginxServer(const Options& options);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    uint16_t Port() const { return port_; }
    std::string Url(const std::string& path) const;
    /// The access log so far.
    std::string AccessLog() const;

    static bool Available();

  private:
    bool TryStart(const Options& options);

    std::filesystem::path prefix_;
    uint16_t port_ = 0;
    platform::ChildProcess process_;
};

}  // namespace keplo::test
