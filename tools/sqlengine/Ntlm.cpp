/*
 * Builds the server's NTLM CHALLENGE message and reads the names out of a client's AUTHENTICATE
 * message; nothing here checks a response or derives a key. BuildChallenge lays out the fixed
 * header and puts the UTF-16 target name and a target-information list after it. TargetInfo builds
 * that list from AvPair entries. ParseAuthenticate first confirms the signature and message type
 * through HasType, then decodes three field descriptors with Field.
 */
#include "Ntlm.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "ByteReader.h"
#include "TokenWriter.h"

namespace keplo::sqlengine::ntlm {
namespace {

constexpr uint8_t kSignature[8] = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0};
constexpr uint32_t kUnicode = 0x00000001;
// UNICODE, REQUEST_TARGET, NTLM, TARGET_TYPE_DOMAIN, EXTENDED_SESSIONSECURITY, TARGET_INFO
constexpr uint32_t kChallengeFlags = 0x00890205;
// Size of the fixed CHALLENGE header: 8 signature + 4 type + 8 name descriptor + 4 flags + 8
// challenge + 8 reserved + 8 info descriptor + 8 version = 56. The target name starts right after
// it.
constexpr std::size_t kChallengeHeader = 56;

// Needs 12 bytes, for the signature and the type word, before it reads anything.
bool HasType(std::span<const uint8_t> blob, uint32_t type) {
    if (blob.size() < 12 || std::memcmp(blob.data(), kSignature, sizeof kSignature) != 0)
        return false;
    ByteReader r(blob);
    r.Seek(8);
    return r.U32() == type;
}

// Each pair is a 16-bit id, a 16-bit byte length, then the value in UTF-16LE.
void AvPair(TokenWriter& w, uint16_t id, const std::string& value) {
    TokenWriter text;
    text.Utf16(value);
    w.U16(id);
    w.U16(static_cast<uint16_t>(text.Bytes().size()));
    w.Raw(text.Bytes().data(), text.Bytes().size());
}

std::vector<uint8_t> TargetInfo(const std::string& target) {
    TokenWriter w;
    AvPair(w, 2, target);  // NetBIOS domain
    AvPair(w, 1, target);  // NetBIOS computer
    AvPair(w, 4, target);  // DNS domain
    AvPair(w, 3, target);  // DNS computer
    // Timestamp: 100 ns ticks since 1601-01-01.
    const auto unixTicks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count() /
        100;
    w.U16(7);
    w.U16(8);
    // Adds the fixed offset between the Unix epoch and the epoch the comment above names, counted
    // in the same 100 ns ticks.
    w.U64(static_cast<uint64_t>(unixTicks) + 116444736000000000ull);
    // A pair with id 0 and length 0 ends the list, as NTLM requires.
    w.U16(0);
    w.U16(0);
    return w.Bytes();
}

// A (length, max length, offset) descriptor read as a text of the message.
std::string Field(ByteReader& r, std::span<const uint8_t> blob, bool unicode) {
    const std::size_t length = r.U16();
    r.Skip(2);
    const std::size_t offset = r.U32();
    // A fresh reader over the whole blob resolves the offset, so `r` stays positioned at the next
    // descriptor.
    const auto bytes = ByteReader(blob).At(offset, length);
    if (unicode)
        return Utf16LeToUtf8(bytes);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

bool IsNegotiate(std::span<const uint8_t> blob) {
    return HasType(blob, 1);
}

std::vector<uint8_t> BuildChallenge(const std::string& target, const std::array<uint8_t, 8>& serverChallenge) {
    TokenWriter name;
    name.Utf16(target);
    const std::vector<uint8_t> info = TargetInfo(target);
    const auto nameLen = static_cast<uint16_t>(name.Bytes().size());
    const auto infoLen = static_cast<uint16_t>(info.size());

    TokenWriter w;
    w.Raw(kSignature, sizeof kSignature);
    w.U32(2);
    w.U16(nameLen);
    w.U16(nameLen);
    w.U32(kChallengeHeader);
    w.U32(kChallengeFlags);
    w.Raw(serverChallenge.data(), serverChallenge.size());
    w.U64(0);  // reserved
    w.U16(infoLen);
    w.U16(infoLen);
    // The target information follows the name, so its offset is 56 plus the name's byte length.
    w.U32(static_cast<uint32_t>(kChallengeHeader + nameLen));
    const uint8_t version[8] = {0x06, 0x01, 0xB1, 0x1D, 0x00, 0x00, 0x00, 0x0F};
    w.Raw(version, sizeof version);
    w.Raw(name.Bytes().data(), name.Bytes().size());
    w.Raw(info.data(), info.size());
    return w.Bytes();
}

Identity ParseAuthenticate(std::span<const uint8_t> blob) {
    if (!HasType(blob, 3))
        throw ProtocolError("not an NTLM AUTHENTICATE message");
    ByteReader r(blob);
    // Offset 60 holds the flags of an AUTHENTICATE message: 8 signature + 4 type + six 8-byte
    // descriptors.
    r.Seek(60);
    const bool unicode = (r.U32() & kUnicode) != 0;
    Identity id;
    // The domain descriptor is at 28, after the LM and NT response descriptors. The user and
    // workstation descriptors follow it in order, which is why the three Field calls must stay in
    // this sequence.
    r.Seek(28);
    id.domain = Field(r, blob, unicode);
    id.user = Field(r, blob, unicode);
    id.workstation = Field(r, blob, unicode);
    return id;
}

}  // namespace keplo::sqlengine::ntlm
