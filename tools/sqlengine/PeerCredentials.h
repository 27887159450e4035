#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Who is on the other end of a loopback TCP connection, as the kernel records it (Linux only).
namespace keplo::sqlengine::peer {

/// The owner uid of the client's socket in a /proc/net/tcp listing: the ESTABLISHED row whose local
/// address is 127.0.0.1:clientPort and whose remote address is 127.0.0.1:serverPort. Rows with inode
/// 0 (closing sockets that report uid 0) are ignored.
std::optional<uint32_t> FindSocketOwner(std::string_view procNetTcp, uint16_t clientPort, uint16_t serverPort);

/// The owner uid of the client's end of the loopback connection clientPort -> serverPort: asked of the
/// kernel's socket diagnostics (one exact look-up), or read from /proc/net/tcp when that is refused.
std::optional<uint32_t> LoopbackPeerUid(uint16_t clientPort, uint16_t serverPort);

/// The two sources of LoopbackPeerUid on their own.
std::optional<uint32_t> SocketDiagPeerUid(uint16_t clientPort, uint16_t serverPort);
std::optional<uint32_t> ProcNetTcpPeerUid(uint16_t clientPort, uint16_t serverPort);

/// The account name of a uid; nullopt when the uid has none.
std::optional<std::string> AccountName(uint32_t uid);

/// This machine's name in upper case (the domain of its local accounts).
std::string MachineName();

}  // namespace keplo::sqlengine::peer
