/*
 * Decodes a TDS remote procedure call payload into a procedure name or number plus named parameter
 * values, kept as text. Parse reads the header and then calls ReadValue once per parameter.
 * ReadValue handles integers, fixed and variable character types, and the "max" types through
 * ReadPlp. SkipAllHeaders must be applied to the raw payload first, and Value looks a decoded
 * parameter up afterwards.
 */
#include "RpcRequest.h"

#include "ByteReader.h"
#include "platform/Text.h"

namespace keplo::sqlengine {
namespace {

// The only parameter type codes ReadValue accepts; any other code throws.
enum : uint8_t { kIntN = 0x26, kBigVarChar = 0xA7, kBigChar = 0xAF, kNVarChar = 0xE7, kNChar = 0xEF };

// Partially length-prefixed value (the "max" types): total length, then chunks up to a zero chunk.
std::optional<std::vector<uint8_t>> ReadPlp(ByteReader& r) {
    // The 64-bit total is sent as two little-endian words, low word first. All ones means NULL.
    const uint64_t total = static_cast<uint64_t>(r.U32()) | (static_cast<uint64_t>(r.U32()) << 32);
    if (total == ~0ull)
        return std::nullopt;
    std::vector<uint8_t> data;
    for (;;) {
        const uint32_t chunk = r.U32();
        // A zero chunk ends the value; if it comes first, the result is an empty, non-NULL value.
        if (chunk == 0)
            return data;
        const auto bytes = r.Take(chunk);
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
}

std::optional<std::string> ReadValue(ByteReader& r) {
    const uint8_t type = r.U8();
    if (type == kIntN) {
        r.U8();  // max length
        // A maximum length byte comes first, then the actual length; an actual length of 0 means
        // NULL.
        const auto bytes = r.Take(r.U8());
        int64_t v = 0;
        // Bytes are little-endian, so it builds from the last byte down. Example: 2A 01 gives
        // 0x012A = 298.
        for (std::size_t i = bytes.size(); i-- > 0;)
            v = (v << 8) | bytes[i];
        if (bytes.empty())
            return std::nullopt;
        return std::to_string(v);
    }
    if (type != kBigVarChar && type != kBigChar && type != kNVarChar && type != kNChar) {
        // Session::Run catches this ProtocolError and ends the connection.
        throw ProtocolError("unsupported RPC parameter type");
    }
    const bool wide = type == kNVarChar || type == kNChar;
    const uint16_t maxLength = r.U16();
    r.Skip(5);  // collation
    std::optional<std::vector<uint8_t>> data;
    // A maximum length of 0xFFFF marks a "max" type sent in chunks. Otherwise a 16-bit length
    // follows, where 0xFFFF means NULL and leaves `data` empty.
    if (maxLength == 0xFFFF) {
        data = ReadPlp(r);
    } else if (const uint16_t len = r.U16(); len != 0xFFFF) {
        const auto bytes = r.Take(len);
        data.emplace(bytes.begin(), bytes.end());
    }
    if (!data)
        return std::nullopt;
    return wide ? Utf16LeToUtf8(*data) : std::string(data->begin(), data->end());
}

}  // namespace

std::span<const uint8_t> SkipAllHeaders(std::span<const uint8_t> payload) {
    ByteReader r(payload);
    // The first word is the byte length of the whole header block, itself included, so it is at
    // least 4. A value of 22 makes the body start at byte 22.
    const uint32_t total = r.U32();
    if (total < 4 || total > payload.size())
        throw ProtocolError("malformed ALL_HEADERS");
    return payload.subspan(total);
}

RpcRequest RpcRequest::Parse(std::span<const uint8_t> body) {
    ByteReader r(body);
    RpcRequest req;
    const uint16_t nameLength = r.U16();
    // A name length of 0xFFFF means the call names a procedure number instead, and `procedure`
    // stays empty.
    if (nameLength == 0xFFFF) {
        req.procedureId = r.U16();
    } else {
        req.procedure = r.Utf16(nameLength);
    }
    r.Skip(2);  // option flags
    while (!r.AtEnd()) {
        // This byte is the parameter name's length, so 0 gives an unnamed parameter.
        const uint8_t first = r.U8();
        if (first == 0x80 || first == 0xFF)
            break;  // a further call in the same message is not served
        Parameter p;
        p.name = r.Utf16(first);
        r.Skip(1);  // status flags
        p.value = ReadValue(r);
        req.params.push_back(std::move(p));
    }
    return req;
}

// With duplicate names the first one wins. A NULL value also gives nullopt, just as a missing name
// does.
std::optional<std::string> RpcRequest::Value(const std::string& name) const {
    for (const auto& p : params) {
        if (text::AsciiIEquals(p.name, name))
            return p.value;
    }
    return std::nullopt;
}

}  // namespace keplo::sqlengine
