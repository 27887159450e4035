/*
 * Builds the one-byte-coded SSRP requests and parses answers into instance records. An answer is
 * the response code, a little-endian 16-bit length and that many bytes of text. The text is cut at
 * each ';' into tokens taken as key/value pairs, an empty key ends a record, and records without a
 * server name are dropped.
 */
#include "sqlprov/SsrpProtocol.h"

#include <charconv>

#include "platform/Text.h"

namespace keplo::sqlprov {
namespace {

constexpr uint8_t kBroadcastEnumeration = 0x02;
constexpr uint8_t kUnicastEnumeration = 0x03;
constexpr uint8_t kUnicastInstance = 0x04;
constexpr uint8_t kServerResponse = 0x05;

std::optional<uint16_t> ParsePort(std::string_view text) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text, zero and values above 65535 are all rejected, so "1433x" or "0" leave the
    // port absent.
    if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

// Takes the text up to the next ";" (or the end) off `rest`.
std::string_view NextToken(std::string_view& rest) {
    const auto semi = rest.find(';');
    const std::string_view token = rest.substr(0, semi);
    // With no ';' left the whole rest is the token and rest becomes empty, which ends the caller's
    // loop.
    rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
    return token;
}

void SetField(SsrpInstance& r, std::string_view key, std::string_view value) {
    // Keys match case-insensitively; unknown keys are ignored, and a repeated key overwrites the
    // earlier value.
    if (text::AsciiIEquals(key, "ServerName"))
        r.serverName = value;
    else if (text::AsciiIEquals(key, "InstanceName"))
        r.instanceName = value;
    else if (text::AsciiIEquals(key, "Version"))
        r.version = value;
    else if (text::AsciiIEquals(key, "tcp"))
        r.tcpPort = ParsePort(value);
}

}  // namespace

std::string SsrpInstance::DisplayName() const {
    if (instanceName.empty() || text::AsciiIEquals(instanceName, "MSSQLSERVER"))
        return serverName;
    return serverName + "\\" + instanceName;
}

std::vector<uint8_t> SsrpInstanceRequest(std::string_view instanceName) {
    std::vector<uint8_t> r;
    r.reserve(instanceName.size() + 2);
    r.push_back(kUnicastInstance);
    for (const char c : instanceName)
        r.push_back(static_cast<uint8_t>(c));
    r.push_back(0);
    return r;
}

std::vector<uint8_t> SsrpEnumerationRequest(bool broadcast) {
    return {broadcast ? kBroadcastEnumeration : kUnicastEnumeration};
}

std::optional<std::vector<SsrpInstance>> ParseSsrpResponse(std::span<const uint8_t> datagram) {
    if (datagram.size() < 3 || datagram[0] != kServerResponse)
        return std::nullopt;
    // Bytes 1 and 2 hold the length, low byte first: 0x10 0x01 gives 16 + 256 = 272.
    const std::size_t size = datagram[1] | (static_cast<std::size_t>(datagram[2]) << 8);
    // Compared by subtracting from the size, which is at least 3 here, so nothing overflows; bytes
    // past the stated length are ignored.
    if (size > datagram.size() - 3)
        return std::nullopt;
    std::string_view rest(reinterpret_cast<const char*>(datagram.data() + 3), size);
    // Trailing zero bytes are dropped so they cannot form a final empty key.
    while (!rest.empty() && rest.back() == '\0')
        rest.remove_suffix(1);
    std::vector<SsrpInstance> records;
    SsrpInstance current;
    bool open = false;
    while (!rest.empty()) {
        const std::string_view key = NextToken(rest);
        if (key.empty()) {  // ";;" closes a record
            if (open && !current.serverName.empty())
                records.push_back(std::move(current));
            current = {};
            open = false;
            continue;
        }
        // The value is the next token; a key with nothing after it gets an empty value.
        SetField(current, key, NextToken(rest));
        open = true;
    }
    if (open && !current.serverName.empty())
        records.push_back(std::move(current));
    return records;
}

}  // namespace keplo::sqlprov
