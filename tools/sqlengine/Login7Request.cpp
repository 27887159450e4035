#include "Login7Request.h"

#include "ByteReader.h"

namespace keplo::sqlengine {
namespace {

constexpr std::size_t kFixedPart = 94;
constexpr uint8_t kIntegratedSecurity = 0x80;  // OptionFlags2

// The (offset, character count) pair at `at` of the fixed part, as raw UTF-16LE bytes.
std::span<const uint8_t> Field(const ByteReader& r, std::size_t at) {
    // Example: pair bytes 5E 00 04 00 give offset 94 and 4 characters, so 8 bytes are read at
    // offset 94. At throws ProtocolError when they lie outside the message.
    const auto pair = r.At(at, 4);
    const std::size_t offset = pair[0] | (pair[1] << 8);
    const std::size_t chars = pair[2] | (pair[3] << 8);
    return r.At(offset, chars * 2);
}

std::string Text(const ByteReader& r, std::size_t at) {
    return Utf16LeToUtf8(Field(r, at));
}

}  // namespace

std::vector<uint8_t> DecodeLoginPassword(std::span<const uint8_t> obfuscated) {
    std::vector<uint8_t> out(obfuscated.begin(), obfuscated.end());
    for (auto& b : out) {
        // The two steps run per byte in this order, and the result is still UTF-16LE bytes.
        b ^= 0xA5;
        b = static_cast<uint8_t>((b << 4) | (b >> 4));
    }
    return out;
}

Login7Request Login7Request::Parse(std::span<const uint8_t> payload) {
    ByteReader r(payload);
    // The size is checked first, so the fixed-offset reads below cannot fail on a short message.
    if (payload.size() < kFixedPart)
        throw ProtocolError("LOGIN7 shorter than its fixed part");
    Login7Request req;
    r.Skip(4);  // total length
    req.tdsVersion = r.U32();
    req.packetSize = r.U32();
    r.Seek(0x19);
    req.integratedSecurity = (r.U8() & kIntegratedSecurity) != 0;
    req.hostName = Text(r, 0x24);
    req.userName = Text(r, 0x28);
    req.password = Utf16LeToUtf8(DecodeLoginPassword(Field(r, 0x2C)));
    req.appName = Text(r, 0x30);
    req.serverName = Text(r, 0x34);
    req.language = Text(r, 0x40);
    req.database = Text(r, 0x44);
    r.Seek(0x4E);
    const std::size_t sspiOffset = r.U16();
    std::size_t sspiLength = r.U16();
    // In that case the real length is read as 32 bits at 0x5A and replaces the 16-bit one.
    if (sspiLength == 0xFFFF) {
        r.Seek(0x5A);
        sspiLength = r.U32();
    }
    const auto sspi = r.At(sspiOffset, sspiLength);
    req.sspi.assign(sspi.begin(), sspi.end());
    return req;
}

}  // namespace keplo::sqlengine
