#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Socket.h"

namespace keplo::bench {

/// A TCP relay on 127.0.0.1 that makes loopback look like an ordinary link: every byte is held for
/// `delayMs` in each direction, and each direction passes at most `bitsPerSecond` (a bottleneck shared
/// by all connections, as one line would be). It relays to a server on 127.0.0.1 only. Each connection
/// runs on threads of its own; the destructor stops everything.
class LatencyProxy {
  public:
    struct Options {
        int delayMs = 40;
        double bitsPerSecond = 100e6;
    };

    /// One direction's bottleneck: bytes leave it at the link's rate, in the order they came.
    class Link {
      public:
        explicit Link(double bitsPerSecond) : bitsPerSecond_(bitsPerSecond) {}
        /// When the last of `bytes` arriving now has passed the bottleneck.
        std::chrono::steady_clock::time_point Pass(std::size_t bytes);

      private:
        std::mutex mutex_;
        double bitsPerSecond_;
        std::chrono::steady_clock::time_point free_{};
    };

    LatencyProxy(uint16_t upstreamPort, const Options& options);
    ~LatencyProxy();
    LatencyProxy(const LatencyProxy&) = delete;
    LatencyProxy& operator=(const LatencyProxy&) = delete;

    uint16_t Port() const { return listener_.Port(); }

  private:
    void AcceptLoop();
    void Relay(platform::TcpSocket client);

    uint16_t upstreamPort_;
    Options options_;
    Link toServer_, toClient_;
    platform::TcpListener listener_;
    std::atomic<bool> stop_{false};
    std::mutex threadsMutex_;
    std::vector<std::thread> relays_;
    std::thread acceptor_;
};

}  // namespace keplo::bench
