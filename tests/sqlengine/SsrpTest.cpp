/*
 * Sends single UDP requests to a responder on loopback and compares the whole reply. Instance
 * look-ups ignore letter case, and enumeration lists every instance in the order added. The
 * dedicated-admin request returns the instance's port. Unknown names, unterminated names, unknown
 * request types and an empty responder get no answer. The engine's own responder advertises the
 * engine's TCP port.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "TestSupport.h"
#include "sqlengine/SsrpResponder.h"

namespace keplo::sqlengine {
namespace {

// One request to 127.0.0.1:port; the whole answer, or nullopt on silence.
std::optional<std::string> Ask(uint16_t port, const std::string& request, int waitMs = 300) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    pollfd p{fd, POLLIN, 0};
    std::optional<std::string> answer;
    if (::poll(&p, 1, waitMs) == 1) {
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // A receive error gives an empty answer rather than none.
        answer = std::string(buf, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    }
    ::close(fd);
    return answer;
}

// A server response: 0x05, the size of the text (little-endian), the text.
std::string Response(const std::string& text) {
    // The size is split into low and high byte; for example, a 300-byte text gives 0x2C then 0x01.
    return std::string{'\x05', static_cast<char>(text.size() & 0xFF), static_cast<char>(text.size() >> 8)} + text;
}

TEST(SsrpResponder, AnswersLookupsAndEnumerationOverLoopback) {
    SsrpResponder responder("VM");
    responder.AddInstance("KEPLO2012", 14331);
    responder.Start(0);
    // Added after Start, this instance is still answered, as the checks below show.
    responder.AddInstance("SQLEXPRESS", 14343);
    const uint16_t port = responder.Port();
    ASSERT_NE(port, 0);

    const std::string keplo = "ServerName;VM;InstanceName;KEPLO2012;IsClustered;No;Version;11.0.2100.60;tcp;14331;;";
    const std::string express = "ServerName;VM;InstanceName;SQLEXPRESS;IsClustered;No;Version;11.0.2100.60;tcp;14343;;";
    // The explicit length keeps the trailing NUL that a plain literal conversion would drop.
    EXPECT_EQ(Ask(port, std::string("\x04KEPLO2012\0", 11)), Response(keplo));
    EXPECT_EQ(Ask(port, std::string("\x04keplo2012\0", 11)), Response(keplo)) << "instance names ignore case";
    EXPECT_EQ(Ask(port, std::string("\x03", 1)), Response(keplo + express)) << "every instance, in order";
    EXPECT_EQ(Ask(port, std::string("\x02", 1)), Response(keplo + express));
    // The dedicated-admin answer's size counts the whole message; 14343 = 0x3807.
    EXPECT_EQ(Ask(port, std::string("\x0f\x01SQLEXPRESS\0", 13)), std::string("\x05\x06\x00\x01\x07\x38", 6));
    EXPECT_EQ(Ask(port, std::string("\x04OTHER\0", 7)), std::nullopt);
    EXPECT_EQ(Ask(port, std::string("\x04KEPLO2012", 10)), std::nullopt) << "no terminator";
    EXPECT_EQ(Ask(port, std::string("\x09", 1)), std::nullopt);
    responder.Stop();
}

TEST(SsrpResponder, EngineAdvertisesItsOwnPortAndAnEmptyResponderStaysSilent) {
    EngineOptions o;
    o.instanceName = "KEPLO2012";
    o.machineName = "VM";
    test::StandIn server(o);
    const auto answer = Ask(server.engine->SsrpPort(), std::string("\x04Keplo2012\0", 11));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->substr(0, 1), "\x05");
    EXPECT_NE(answer->find(";tcp;" + std::to_string(server.Port()) + ";;"), std::string::npos) << *answer;

    SsrpResponder empty("VM");
    // Port 0 lets the system pick the port, which Port() reports.
    empty.Start(0);
    EXPECT_EQ(Ask(empty.Port(), std::string("\x03", 1)), std::nullopt);
}

}  // namespace
}  // namespace keplo::sqlengine
