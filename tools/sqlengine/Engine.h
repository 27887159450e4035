#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "Catalog.h"
#include "EngineContext.h"
#include "Socket.h"
#include "SsrpResponder.h"
#include "WakePipe.h"

namespace keplo::sqlengine {

/// How to run one stand-in instance.
struct EngineOptions {
    std::string instanceName = "MSSQLSERVER";
    std::string stateFolder;  ///< created when missing; holds state.txt
    uint16_t port = 0;        ///< TCP port on 127.0.0.1; 0 picks a free one
    /// UDP port of the instance-resolution responder on 127.0.0.1 (0 picks a free one);
    /// nullopt runs none (tests may serve several instances from one SsrpResponder instead).
    std::optional<uint16_t> ssrpPort = 0;
    std::string saPassword;              ///< empty: "sa" cannot log in
    std::set<uint32_t> adminUids = {0};  ///< owners whose Windows logins are admitted, as sysadmin
    std::string machineName;             ///< empty: this host's name in upper case
    std::string winePrefix;              ///< whose drives paths with a drive letter name (DataFileResolver)
    /// Who owns the client's end of a connection (client port, server port); empty: /proc/net/tcp.
    std::function<std::optional<uint32_t>(uint16_t, uint16_t)> peerUid;
    /// Runs on the connection's thread before each SQL batch is executed (tests make the engine stall
    /// here); empty: nothing.
    std::function<void(const std::string& sql)> beforeBatch;
};

/// A stand-in database engine instance: TDS 7.4 on 127.0.0.1, one thread per connection, plus the
/// instance-resolution responder. Usable in-process (tests) and by the keplo-sqlengine executable.
class Engine {
  public:
    explicit Engine(EngineOptions options);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    /// Loads the state, binds the sockets and starts serving. Throws keplo::Error.
    void Start();
    /// Stops accepting, ends every connection and waits for their threads.
    void Stop();

    uint16_t Port() const { return port_; }
    /// 0 when no responder runs.
    uint16_t SsrpPort() const { return ssrp_ ? ssrp_->Port() : 0; }
    const std::string& ServerName() const { return ctx_.serverName; }
    Catalog& GetCatalog() { return catalog_; }

  private:
    struct Connection;

    void AcceptLoop();
    void Reap(bool all);

    EngineOptions options_;
    Catalog catalog_;
    EngineContext ctx_;
    Socket listener_;
    uint16_t port_ = 0;
    std::unique_ptr<SsrpResponder> ssrp_;
    WakePipe wake_;
    std::thread acceptThread_;
    std::mutex connectionsMutex_;
    std::list<std::unique_ptr<Connection>> connections_;
};

}  // namespace keplo::sqlengine
