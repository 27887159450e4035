/*
 * Finds which local account owns the client end of a loopback TCP connection, so that a login can
 * be tied to a real user. LoopbackPeerUid asks the kernel's socket diagnostics for the one
 * matching socket. When that gives no answer, it scans the /proc/net/tcp listing with
 * FindSocketOwner. AccountName turns the uid into an account name, and MachineName supplies the
 * host part of the name.
 */
#include "PeerCredentials.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstring>
#include <vector>

#include "platform/File.h"
#include "platform/Text.h"

namespace keplo::sqlengine::peer {
namespace {

constexpr uint32_t kLoopback = 0x7F000001;
// The kernel's ESTABLISHED state number. It is compared with the /proc state column and also used
// as a bit position in the diagnostics state mask.
constexpr unsigned kEstablished = 1;

// The whole view must be hexadecimal; an empty or partly numeric field gives nullopt.
std::optional<uint64_t> Hex(std::string_view s) {
    uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

// "0100007F:1F90": the address is the in-memory (network order) word printed as a host integer.
bool IsLoopbackPort(std::string_view field, uint16_t port) {
    const auto colon = field.find(':');
    if (colon == std::string_view::npos)
        return false;
    const auto addr = Hex(field.substr(0, colon));
    const auto p = Hex(field.substr(colon + 1));
    if (!addr || !p || *p != port)
        return false;
    const uint32_t a = static_cast<uint32_t>(*addr);
    // Undo the host-order printing: on little-endian hosts 127.0.0.1 prints as 0100007F.
    const uint32_t swapped = ((a & 0xFF) << 24) | ((a & 0xFF00) << 8) | ((a >> 8) & 0xFF00) | (a >> 24);
    // The byte order is detected at run time. On big-endian hosts the printed word already equals
    // kLoopback. Example: "0100007F" reads as 0x0100007F and swaps to 0x7F000001.
    const uint16_t probe = 1;
    const bool littleEndian = *reinterpret_cast<const uint8_t*>(&probe) == 1;
    return (littleEndian ? swapped : a) == kLoopback;
}

// The first fields of a line separated by blanks; returns how many were found.
std::size_t SplitFields(std::string_view line, std::array<std::string_view, 10>& out) {
    std::size_t n = 0;
    std::size_t i = 0;
    while (n < out.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i == line.size())
            break;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        out[n++] = line.substr(start, i - start);
    }
    return n;
}

// Any failure to open or read gives an empty string, which FindSocketOwner treats as having no
// rows.
std::string ReadAll(const char* path) {
    std::string out;
    try {
        auto f = platform::File::Open(path, platform::FileMode::OpenRead);
        char buf[8192];
        while (const std::size_t n = f.Read(buf, sizeof buf))
            out.append(buf, n);
    } catch (const std::exception&) {
        out.clear();
    }
    return out;
}

}  // namespace

std::optional<uint32_t> FindSocketOwner(std::string_view procNetTcp, uint16_t clientPort, uint16_t serverPort) {
    // The listing can hold many thousands of rows; split it in place without copying.
    std::size_t pos = procNetTcp.find('\n');  // skip the column titles
    // `pos` always points at the newline before the current line. The first row that matches wins.
    while (pos != std::string_view::npos && pos < procNetTcp.size()) {
        const std::size_t eol = procNetTcp.find('\n', pos + 1);
        // On the last line with no newline, npos takes the rest of the text. A trailing newline
        // yields one empty line, which the field-count check skips.
        const std::string_view line = procNetTcp.substr(pos + 1, eol == std::string_view::npos ? eol : eol - pos - 1);
        pos = eol;
        std::array<std::string_view, 10> f;
        // Needs fields 0 through 9: 1 is local, 2 remote, 3 state, 7 uid, 9 inode. Shorter rows
        // are skipped.
        if (SplitFields(line, f) < f.size())
            continue;
        const auto state = Hex(f[3]);
        if (!state || *state != kEstablished || f[9] == "0")
            continue;
        if (!IsLoopbackPort(f[1], clientPort) || !IsLoopbackPort(f[2], serverPort))
            continue;
        uint32_t uid = 0;  // the uid column is decimal
        const auto [end, ec] = std::from_chars(f[7].data(), f[7].data() + f[7].size(), uid, 10);
        if (ec != std::errc() || end != f[7].data() + f[7].size())
            continue;
        return uid;
    }
    return std::nullopt;
}

std::optional<uint32_t> ProcNetTcpPeerUid(uint16_t clientPort, uint16_t serverPort) {
    return FindSocketOwner(ReadAll("/proc/net/tcp"), clientPort, serverPort);
}

std::optional<uint32_t> SocketDiagPeerUid(uint16_t clientPort, uint16_t serverPort) {
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return std::nullopt;
    // One-second receive limit so that a kernel that never answers cannot stall the login. On
    // timeout recv returns -1, this function gives nullopt, and LoopbackPeerUid falls back to
    // /proc.
    const timeval wait{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } msg{};
    msg.header.nlmsg_len = sizeof msg;
    msg.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    msg.header.nlmsg_flags = NLM_F_REQUEST;  // one socket by its exact addresses, not a dump
    msg.request.sdiag_family = AF_INET;
    msg.request.sdiag_protocol = IPPROTO_TCP;
    msg.request.idiag_states = 1u << kEstablished;
    // Seen from the client's socket: the client port is the source and the server port the
    // destination. Ports and addresses are in network order.
    msg.request.id.idiag_sport = htons(clientPort);
    msg.request.id.idiag_dport = htons(serverPort);
    msg.request.id.idiag_src[0] = htonl(kLoopback);
    msg.request.id.idiag_dst[0] = htonl(kLoopback);
    // No cookie is known, so the kernel matches on addresses and ports alone.
    msg.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    msg.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    char buf[8192];
    ssize_t n = -1;
    // recv runs only when the whole request went out; otherwise `n` stays -1 and the walk below
    // sees no data.
    if (::sendto(fd, &msg, sizeof msg, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) == sizeof msg)
        n = ::recv(fd, buf, sizeof buf, 0);
    ::close(fd);
    // Walk the reply's messages (each aligned to 4 bytes), copying every header out before use.
    constexpr std::size_t kAlign = 4;
    const std::size_t total = n > 0 ? static_cast<std::size_t>(n) : 0;
    // The netlink header rounded up to 4 bytes; at 16 bytes it is already aligned, so the payload
    // starts at 16.
    const std::size_t headerLength = (sizeof(nlmsghdr) + kAlign - 1) & ~(kAlign - 1);
    for (std::size_t at = 0; total - at >= sizeof(nlmsghdr);) {
        nlmsghdr h{};
        std::memcpy(&h, buf + at, sizeof h);
        // A length below the header size or past the received data ends the walk. This also stops
        // a zero length from looping forever.
        if (h.nlmsg_len < sizeof h || h.nlmsg_len > total - at)
            break;
        // Replies of any other type, such as a netlink error for a refused request, are skipped,
        // so the result is nullopt.
        if (h.nlmsg_type == SOCK_DIAG_BY_FAMILY && h.nlmsg_len >= headerLength + sizeof(inet_diag_msg)) {
            inet_diag_msg m{};
            std::memcpy(&m, buf + at + headerLength, sizeof m);
            // Excludes inode 0, as the /proc path does, and checks the source port again so the
            // answer belongs to the client end.
            if (m.idiag_state == kEstablished && m.idiag_inode != 0 && m.id.idiag_sport == htons(clientPort))
                return m.idiag_uid;
        }
        // Moves to the next message at a 4-byte boundary; a length of 90 advances by 92.
        at += (h.nlmsg_len + kAlign - 1) & ~(kAlign - 1);
        if (at > total)
            break;
    }
    return std::nullopt;
}

std::optional<uint32_t> LoopbackPeerUid(uint16_t clientPort, uint16_t serverPort) {
    if (const auto uid = SocketDiagPeerUid(clientPort, serverPort))
        return uid;
    return ProcNetTcpPeerUid(clientPort, serverPort);
}

std::optional<std::string> AccountName(uint32_t uid) {
    passwd pw{};
    passwd* found = nullptr;
    std::vector<char> buf(16384);
    // A non-zero return covers a buffer too small for the entry; a null `found` means the uid has
    // no entry. Both give nullopt.
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) != 0 || !found)
        return std::nullopt;
    return std::string(found->pw_name);
}

std::string MachineName() {
    char name[256] = {};
    // The array is zeroed and one byte is held back, so the name is always terminated even when it
    // was cut short.
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == 0)
        return "LOCALHOST";
    std::string s(name);
    // Keeps only the part before the first dot: "box.lan" becomes "BOX".
    if (const auto dot = s.find('.'); dot != std::string::npos)
        s.resize(dot);
    return text::AsciiUpper(s);
}

}  // namespace keplo::sqlengine::peer
