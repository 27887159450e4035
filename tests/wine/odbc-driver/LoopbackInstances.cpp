#include "LoopbackInstances.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

#include "platform/Text.h"
#include "sqlprov/SsrpProtocol.h"

namespace keplo::winetest {
namespace {

// One instance request to 127.0.0.1 and one answer within two seconds.
std::optional<uint16_t> LookUpPort(const std::string& instance, uint16_t ssrpPort) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(ssrpPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto request = sqlprov::SsrpInstanceRequest(instance);
    std::optional<uint16_t> port;
    std::array<uint8_t, 2048> answer{};
    pollfd p{fd, POLLIN, 0};
    // One datagram goes out and one read follows only if poll reports data within 2000 ms; a
    // failed send or silence leaves the port empty.
    if (::sendto(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) > 0 &&
        ::poll(&p, 1, 2000) == 1) {
        const ssize_t n = ::recv(fd, answer.data(), answer.size(), 0);
        const auto records =
            n > 0 ? sqlprov::ParseSsrpResponse(std::span(answer.data(), std::size_t(n))) : std::nullopt;
        // An answer that does not parse gives no records; otherwise the last record whose name
        // matches the instance, letter case aside, gives the port.
        for (const auto& r : records.value_or(std::vector<sqlprov::SsrpInstance>{}))
            if (text::AsciiIEquals(r.instanceName, instance))
                port = r.tcpPort;
    }
    ::close(fd);
    return port;
}

}  // namespace

bool IsThisMachine(std::string_view host, std::string_view machineName) {
    if (host == "127.0.0.1" || text::AsciiIEquals(host, "localhost"))
        return true;
    // Without a dot, find gives npos and the label is the whole name: keplo-vm.lan gives keplo-vm,
    // and keplo-vm stays keplo-vm.
    const std::string_view firstLabel = machineName.substr(0, machineName.find('.'));
    return !host.empty() && (text::AsciiIEquals(host, machineName) || text::AsciiIEquals(host, firstLabel));
}

std::optional<sqlprov::OdbcServer> ResolveOnLoopback(const sqlprov::DataSourceAddress& address,
                                                     std::string_view machineName, uint16_t ssrpPort) {
    if (!IsThisMachine(address.host, machineName))
        return std::nullopt;
    // An explicit port is used as written with no look-up; a host with neither instance nor port
    // gets 1433.
    if (address.port || address.instance.empty())
        return sqlprov::OdbcServer{"127.0.0.1", address.port.value_or(1433)};
    const auto port = LookUpPort(address.instance, ssrpPort);
    if (!port)
        return std::nullopt;
    return sqlprov::OdbcServer{"127.0.0.1", port};
}

}  // namespace keplo::winetest
