#include "sqlprov/SsrpClient.h"

#include <algorithm>
#include <chrono>

#include "platform/Text.h"

namespace keplo::sqlprov {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRetryInterval = std::chrono::milliseconds(1000);

// Rounded up: a wait cut short by rounding would end with the deadline not yet reached, and the
// caller would ask again at once, over and over, in the last millisecond.
int MillisecondsUntil(Clock::time_point t) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(t - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool Send(platform::UdpSocket& socket, const platform::Ipv4Endpoint& to, const std::vector<uint8_t>& request) {
    return socket.SendTo(to, request.data(), request.size());
}

// The answers of one enumeration, kept per target so that the result does not depend on arrival order
// between targets.
class AnswerCollector {
  public:
    // A target named twice is one machine: it is asked once, at its first place.
    explicit AnswerCollector(const std::vector<platform::Ipv4Endpoint>& targets) {
        for (const auto& t : targets)
            if (std::find(targets_.begin(), targets_.end(), t) == targets_.end())
                targets_.push_back(t);
        records_.resize(targets_.size());
        answered_.resize(targets_.size(), false);
    }

    bool HasBroadcast() const { return BroadcastIndex() < targets_.size(); }

    // A broadcast target never counts as answered: any number of machines may still reply.
    bool Pending() const {
        for (std::size_t i = 0; i < targets_.size(); ++i)
            if (!answered_[i] || IsBroadcast(i))
                return true;
        return false;
    }

    void AskUnanswered(platform::UdpSocket& socket) const {
        for (std::size_t i = 0; i < targets_.size(); ++i)
            if (!answered_[i])
                (void)Send(socket, targets_[i], SsrpEnumerationRequest(IsBroadcast(i)));
    }

    void Take(const platform::Datagram& datagram) {
        const auto records = ParseSsrpResponse(datagram.bytes);
        if (!records)
            return;
        std::size_t i = std::find(targets_.begin(), targets_.end(), datagram.from) - targets_.begin();
        if (i == targets_.size())
            i = BroadcastIndex();
        if (i == targets_.size())
            return;  // from nobody we asked
        if (answered_[i] && !IsBroadcast(i))
            return;  // a repeated answer to a repeated question
        answered_[i] = true;
        records_[i].insert(records_[i].end(), records->begin(), records->end());
    }

    std::vector<SsrpInstance> Records() const {
        std::vector<SsrpInstance> all;
        for (const auto& group : records_)
            all.insert(all.end(), group.begin(), group.end());
        return all;
    }

  private:
    bool IsBroadcast(std::size_t i) const { return targets_[i].address == platform::kIpv4Broadcast; }
    std::size_t BroadcastIndex() const {
        std::size_t i = 0;
        while (i < targets_.size() && !IsBroadcast(i))
            ++i;
        return i;
    }

    std::vector<platform::Ipv4Endpoint> targets_;
    std::vector<std::vector<SsrpInstance>> records_;
    std::vector<bool> answered_;
};

}  // namespace

std::optional<uint16_t> LookupInstancePort(const platform::Ipv4Endpoint& resolver, std::string_view instanceName,
                                           int budgetMs) {
    platform::UdpSocket socket;
    const auto request = SsrpInstanceRequest(instanceName);
    const auto deadline = Clock::now() + std::chrono::milliseconds(budgetMs);
    while (Clock::now() < deadline) {
        (void)Send(socket, resolver, request);
        const auto retryAt = std::min(deadline, Clock::now() + kRetryInterval);
        while (auto datagram = socket.Receive(MillisecondsUntil(retryAt))) {
            if (datagram->from != resolver)
                continue;  // answers come from where the question went
            const auto records = ParseSsrpResponse(datagram->bytes);
            if (!records)
                continue;
            const auto match = std::find_if(records->begin(), records->end(), [&](const SsrpInstance& r) {
                return text::AsciiIEquals(r.instanceName, instanceName);
            });
            if (match != records->end())
                return match->tcpPort;  // absent: the instance has no TCP
        }
    }
    return std::nullopt;
}

std::vector<SsrpInstance> EnumerateInstances(const std::vector<platform::Ipv4Endpoint>& targets, int waitMs) {
    platform::UdpSocket socket;
    AnswerCollector collector(targets);
    if (collector.HasBroadcast())
        socket.EnableBroadcast();
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    while (collector.Pending() && Clock::now() < deadline) {
        collector.AskUnanswered(socket);
        const auto retryAt = std::min(deadline, Clock::now() + kRetryInterval);
        while (collector.Pending()) {
            const auto datagram = socket.Receive(MillisecondsUntil(retryAt));
            if (!datagram)
                break;
            collector.Take(*datagram);
        }
    }
    return collector.Records();
}

}  // namespace keplo::sqlprov
