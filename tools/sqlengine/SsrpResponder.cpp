#include "SsrpResponder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

#include "platform/Text.h"

namespace keplo::sqlengine {
namespace {

// Request type bytes; kServerResponse is the first byte of every reply.
enum : uint8_t { kBroadcastEx = 0x02, kUnicastEx = 0x03, kUnicastInstance = 0x04, kServerResponse = 0x05, kDac = 0x0F };

// Size limits on the record text of a single-instance and an enumeration reply.
constexpr std::size_t kMaxInstanceAnswer = 1024;
constexpr std::size_t kMaxEnumerationAnswer = 65535;

// The NUL-terminated instance name that starts at `from`, or nullopt without a terminator.
std::optional<std::string> NameAt(std::span<const uint8_t> req, std::size_t from) {
    // The name runs up to the first zero byte and may be empty.
    for (std::size_t i = from; i < req.size(); ++i) {
        if (req[i] == 0)
            return std::string(req.begin() + static_cast<std::ptrdiff_t>(from),
                               req.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return std::nullopt;
}

std::vector<uint8_t> Response(const std::string& data) {
    // Reply layout: type byte, then the data length as two little-endian bytes, then the data; 300
    // bytes of data give 0x05 0x2C 0x01. Callers keep the data within 65535 bytes so the length
    // fits.
    std::vector<uint8_t> out(3 + data.size());
    out[0] = kServerResponse;
    out[1] = static_cast<uint8_t>(data.size());
    out[2] = static_cast<uint8_t>(data.size() >> 8);
    std::copy(data.begin(), data.end(), out.begin() + 3);
    return out;
}

}  // namespace

SsrpResponder::SsrpResponder(std::string serverName) : serverName_(std::move(serverName)) {}

SsrpResponder::~SsrpResponder() {
    Stop();
}

void SsrpResponder::AddInstance(const std::string& name, uint16_t tcpPort) {
    std::lock_guard lock(mutex_);
    instances_.push_back({name, tcpPort});
}

void SsrpResponder::Start(uint16_t port) {
    socket_ = Socket::BindUdp(port);
    port_ = socket_.LocalPort();
    thread_ = std::thread([this] { Loop(); });
}

void SsrpResponder::Stop() {
    // Calling Stop before Start, or a second time, returns at once because the thread is not
    // joinable.
    if (!thread_.joinable())
        return;
    wake_.Wake();
    thread_.join();
    // The socket is closed only after the join, so Loop never uses a closed descriptor.
    socket_.Close();
}

std::string SsrpResponder::Record(const Instance& inst) const {
    // Fields are separated by ";" and each record ends with ";;", so records can be concatenated.
    return "ServerName;" + serverName_ + ";InstanceName;" + inst.name + ";IsClustered;No;Version;11.0.2100.60;tcp;" +
           std::to_string(inst.tcpPort) + ";;";
}

std::optional<std::vector<uint8_t>> SsrpResponder::Answer(std::span<const uint8_t> req) const {
    if (req.empty())
        return std::nullopt;
    // The lock covers the whole answer, so an enumeration sees a consistent instance list.
    std::lock_guard lock(mutex_);
    if (req[0] == kBroadcastEx || req[0] == kUnicastEx) {
        std::string data;
        for (const auto& inst : instances_) {
            const std::string rec = Record(inst);
            // Only whole records are sent; the first record that would pass the limit ends the
            // list, even when later ones are smaller.
            if (data.size() + rec.size() > kMaxEnumerationAnswer)
                break;
            data += rec;
        }
        // With no instances, an enumeration gets silence rather than an empty reply.
        if (data.empty())
            return std::nullopt;
        return Response(data);
    }
    // A dedicated-admin request needs 0x01 as its second byte; its name then starts at offset 2.
    const bool dac = req[0] == kDac && req.size() > 1 && req[1] == 0x01;
    if (req[0] != kUnicastInstance && !dac)
        return std::nullopt;
    const auto name = NameAt(req, dac ? 2 : 1);
    if (!name)
        return std::nullopt;
    for (const auto& inst : instances_) {
        // Names match ASCII case-insensitively, and the first matching instance answers.
        if (!text::AsciiIEquals(inst.name, *name))
            continue;
        if (dac)
            return std::vector<uint8_t>{kServerResponse,
                                        0x06,
                                        0x00,
                                        0x01,
                                        static_cast<uint8_t>(inst.tcpPort),
                                        static_cast<uint8_t>(inst.tcpPort >> 8)};
        const std::string rec = Record(inst);
        // A record longer than 1024 bytes gets silence instead of a reply.
        if (rec.size() > kMaxInstanceAnswer)
            return std::nullopt;
        return Response(rec);
    }
    return std::nullopt;
}

void SsrpResponder::Loop() {
    // A datagram longer than 2048 bytes is truncated by recvfrom to this buffer.
    std::vector<uint8_t> buf(2048);
    // The loop ends once WaitReadable reports false, which Stop brings about through wake_.
    while (wake_.WaitReadable(socket_.Fd())) {
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        // MSG_DONTWAIT keeps a wake-up with no datagram from blocking; n <= 0 is skipped.
        const ssize_t n = ::recvfrom(socket_.Fd(), buf.data(), buf.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n <= 0 || from.sin_family != AF_INET || from.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
            continue;
        // Answer sees only the n bytes received, not the whole buffer.
        const auto answer = Answer(std::span<const uint8_t>(buf.data(), static_cast<std::size_t>(n)));
        if (!answer)
            continue;
        ::sendto(socket_.Fd(), answer->data(), answer->size(), 0, reinterpret_cast<const sockaddr*>(&from), fromLen);
    }
}

}  // namespace keplo::sqlengine
