#include "PeerCredentials.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <vector>

#include "platform/File.h"
#include "platform/Text.h"

namespace keplo::sqlengine::peer {
namespace {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr unsigned kEstablished = 1;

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
    while (pos != std::string_view::npos && pos < procNetTcp.size()) {
        const std::size_t eol = procNetTcp.find('\n', pos + 1);
        const std::string_view line = procNetTcp.substr(pos + 1, eol == std::string_view::npos ? eol : eol - pos - 1);
        pos = eol;
        std::array<std::string_view, 10> f;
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

std::optional<uint32_t> LoopbackPeerUid(uint16_t clientPort, uint16_t serverPort) {
    return FindSocketOwner(ReadAll("/proc/net/tcp"), clientPort, serverPort);
}

std::optional<std::string> AccountName(uint32_t uid) {
    passwd pw{};
    passwd* found = nullptr;
    std::vector<char> buf(16384);
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) != 0 || !found)
        return std::nullopt;
    return std::string(found->pw_name);
}

std::string MachineName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == 0)
        return "LOCALHOST";
    std::string s(name);
    if (const auto dot = s.find('.'); dot != std::string::npos)
        s.resize(dot);
    return text::AsciiUpper(s);
}

}  // namespace keplo::sqlengine::peer
