/*
 * Relays loopback TCP connections to an upstream port, adding a fixed delay and a bandwidth limit
 * in each direction. The constructor starts an accept thread. Each accepted client gets a Relay
 * thread, which connects upstream and runs two Pipes, one per direction, each with a reader thread
 * and a writer thread. A reader stamps each chunk with the time it clears the direction's Link
 * plus the delay, and the writer sleeps until that time before sending. Both pipes of a connection
 * share one dead flag, so a failure in either direction ends both.
 */
#include "LatencyProxy.h"

#include <condition_variable>
#include <deque>
#include <string>

namespace keplo::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadSize = 65536;
// Above 4 MiB queued the reader stops reading until the writer drains some, so a slow direction
// pushes back on the sender instead of growing the queue.
constexpr std::size_t kMaxQueued = std::size_t{4} << 20;  // bounded memory; the sender waits beyond it
constexpr int kPollMs = 50;

// One direction of one connection: a reader that timestamps what arrives, and a writer that passes it on
// when the link and the delay allow.
class Pipe {
  public:
    Pipe(platform::TcpSocket& from, platform::TcpSocket& to, LatencyProxy::Link& link, int delayMs,
         std::atomic<bool>& dead)
        : from_(from), to_(to), link_(link), delay_(delayMs), dead_(dead) {}

    void Read() {
        std::string buffer(kReadSize, '\0');
        for (;;) {
            std::size_t n = 0;
            try {
                n = from_.Receive(buffer.data(), buffer.size(), kPollMs);
            } catch (const platform::SocketError& e) {
                // Only a receive timeout on a live connection reads again; any other error, or a
                // timeout after dead_ is set, ends the reading.
                if (e.Description().find("timed out") != std::string::npos && !dead_)
                    continue;
                dead_ = true;
            }
            if (dead_)
                n = 0;
            // Pass returns when these bytes clear the shared bottleneck. At 100e6 bit/s a
            // 65536-byte read takes about 5.2 ms, so on an idle link it is due about 45.2 ms from
            // now with a 40 ms delay. A zero-byte end marker is due just after everything queued
            // before it.
            const Clock::time_point due = link_.Pass(n) + delay_;
            std::unique_lock lock(mutex_);
            queue_.push_back({due, buffer.substr(0, n)});
            queued_ += n;
            changed_.notify_all();
            if (n == 0)
                return;  // the end of the stream travels like data
            // The wait has a timeout because dead_ is set without notifying this condition
            // variable.
            while (queued_ > kMaxQueued && !dead_)
                changed_.wait_for(lock, std::chrono::milliseconds(kPollMs));
        }
    }

    void Write() {
        for (;;) {
            Chunk c;
            {
                std::unique_lock lock(mutex_);
                while (queue_.empty())
                    changed_.wait(lock);
                c = std::move(queue_.front());
                queue_.pop_front();
                queued_ -= c.bytes.size();
                // Wakes a reader held back by kMaxQueued.
                changed_.notify_all();
            }
            // Sleeping outside the lock lets the reader keep queueing while this chunk waits for
            // its time.
            std::this_thread::sleep_until(c.due);
            if (c.bytes.empty()) {
                to_.ShutdownSend();
                return;
            }
            try {
                to_.SendAll(c.bytes.data(), c.bytes.size());
            } catch (const platform::SocketError&) {
                dead_ = true;  // the reader of this pipe stops on its next look; its end reaches us
            }
        }
    }

  private:
    struct Chunk {
        Clock::time_point due;
        std::string bytes;
    };

    platform::TcpSocket& from_;
    platform::TcpSocket& to_;
    LatencyProxy::Link& link_;
    std::chrono::milliseconds delay_;
    std::atomic<bool>& dead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Chunk> queue_;
    std::size_t queued_ = 0;
};

}  // namespace

Clock::time_point LatencyProxy::Link::Pass(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    const auto busy = std::chrono::duration<double>(static_cast<double>(bytes) * 8 / bitsPerSecond_);
    free_ = std::max(free_, now) + std::chrono::duration_cast<Clock::duration>(busy);
    return free_;
}

LatencyProxy::LatencyProxy(uint16_t upstreamPort, const Options& options)
    : upstreamPort_(upstreamPort),
      options_(options),
      toServer_(options.bitsPerSecond),
      toClient_(options.bitsPerSecond),
      listener_(platform::TcpListener::ListenLoopback(0)) {
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LatencyProxy::~LatencyProxy() {
    stop_ = true;
    acceptor_.join();
    std::lock_guard lock(threadsMutex_);
    for (std::thread& t : relays_)
        t.join();
}

void LatencyProxy::AcceptLoop() {
    while (!stop_) {
        platform::TcpSocket client;
        if (!listener_.Accept(client, kPollMs))
            continue;
        std::lock_guard lock(threadsMutex_);
        relays_.emplace_back([this, c = std::move(client)]() mutable { Relay(std::move(c)); });
    }
}

void LatencyProxy::Relay(platform::TcpSocket client) {
    platform::TcpSocket server;
    try {
        server = platform::TcpSocket::Connect({platform::LoopbackIpv4(), upstreamPort_}, 5000);
    } catch (const platform::SocketError&) {
        return;
    }
    std::atomic<bool> dead{false};
    Pipe up(client, server, toServer_, options_.delayMs, dead);
    Pipe down(server, client, toClient_, options_.delayMs, dead);
    std::thread threads[] = {std::thread([&] { up.Read(); }), std::thread([&] { up.Write(); }),
                             std::thread([&] { down.Read(); }), std::thread([&] { down.Write(); })};
    // Both pipes and the dead flag live on this stack, so all four threads must finish before
    // Relay returns.
    for (std::thread& t : threads)
        t.join();
}

}  // namespace keplo::bench
