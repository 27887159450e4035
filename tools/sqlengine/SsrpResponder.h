#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "Socket.h"
#include "WakePipe.h"

namespace keplo::sqlengine {

/// The instance-resolution service on UDP 127.0.0.1: answers an instance look-up (0x04 name) with
/// that instance's record, an enumeration (0x02 or 0x03) with the records of every instance it
/// serves, and a dedicated-admin look-up (0x0F 0x01 name) with the TCP port. Unknown instances and
/// datagrams from any address but 127.0.0.1 get no answer; nothing is ever sent unasked.
class SsrpResponder {
  public:
    struct Instance {
        std::string name;
        uint16_t tcpPort = 0;
    };

    /// `serverName` is the machine name advertised in every record.
    explicit SsrpResponder(std::string serverName);
    SsrpResponder(const SsrpResponder&) = delete;
    SsrpResponder& operator=(const SsrpResponder&) = delete;
    ~SsrpResponder();

    /// Instances may be added before or after Start.
    void AddInstance(const std::string& name, uint16_t tcpPort);
    /// Binds 127.0.0.1:port (0 picks a free port) and starts answering on a thread. Throws keplo::Error.
    void Start(uint16_t port);
    void Stop();
    uint16_t Port() const { return port_; }

    /// The answer to one request datagram; nullopt for silence.
    std::optional<std::vector<uint8_t>> Answer(std::span<const uint8_t> request) const;

  private:
    void Loop();
    std::string Record(const Instance& inst) const;

    std::string serverName_;
    mutable std::mutex mutex_;
    std::vector<Instance> instances_;
    Socket socket_;
    WakePipe wake_;
    std::thread thread_;
    uint16_t port_ = 0;
};

}  // namespace keplo::sqlengine
