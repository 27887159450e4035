#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sqlengine/Socket.h"

#include "sqlengine/PeerCredentials.h"

namespace keplo::sqlengine {
namespace {

// Client port 0xC350 (50000) talking to server port 0x1F90 (8080), seen from both ends, with a
// closing socket of an earlier connection on the same ports that reports uid 0 and inode 0.
constexpr const char* kTable =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 1111 1 0\n"
    "   1: 0100007F:C350 0100007F:1F90 06 00000000:00000000 03:00000000 00000000     0        0 0 3 0\n"
    "   2: 0100007F:1F90 0100007F:C350 01 00000000:00000000 00:00000000 00000000     0        0 2222 1 0\n"
    "   3: 0100007F:C350 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1000        0 3333 1 0\n"
    "   4: 0200007F:C351 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1001        0 4444 1 0\n";

TEST(PeerCredentials, FindsTheOwnerOfTheClientsEndOnly) {
    struct Case {
        uint16_t client, server;
        std::optional<uint32_t> uid;
    } cases[] = {
        {50000, 8080, 1000u},         // not the server's own row (uid 0), not the TIME_WAIT row
        {50001, 8080, std::nullopt},  // only from 127.0.0.2
        {8080, 50000, 0u},            // the server's end, asked the other way round
        {50000, 8081, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.client);
        EXPECT_EQ(peer::FindSocketOwner(kTable, c.client, c.server), c.uid);
    }
    EXPECT_EQ(peer::FindSocketOwner("garbage\n0: x y z\n", 1, 2), std::nullopt);
}

TEST(PeerCredentials, BothSourcesNameThisProcessForItsOwnConnection) {
    Socket listener = Socket::ListenTcp(0);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(listener.LocalPort());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    Socket client(fd);
    auto accepted = listener.Accept();
    ASSERT_TRUE(accepted);
    const auto me = static_cast<uint32_t>(::geteuid());
    EXPECT_EQ(peer::ProcNetTcpPeerUid(client.LocalPort(), listener.LocalPort()), me);
    EXPECT_EQ(peer::LoopbackPeerUid(accepted->PeerPort(), accepted->LocalPort()), me);
    // Where the kernel answers socket diagnostics at all, it must agree.
    if (const auto diag = peer::SocketDiagPeerUid(client.LocalPort(), listener.LocalPort())) {
        EXPECT_EQ(*diag, me);
    }
    EXPECT_EQ(peer::LoopbackPeerUid(client.LocalPort(), static_cast<uint16_t>(listener.LocalPort() + 1)), std::nullopt);
}

}  // namespace
}  // namespace keplo::sqlengine
